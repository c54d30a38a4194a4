#pragma once

#include <chrono>
#include <functional>

#include <QtCore/QtGlobal>

namespace qm {

// Time and delayed calls for the state machines whose timing matters (debounces,
// throttles, retries): a monotonic clock and timers on the owner's thread in the
// program (TimerScheduler), a clock the test moves by hand in tests.
class Scheduler {
public:
    using CallID = quint64;

    virtual ~Scheduler();

    // Seconds on a monotonic clock with an arbitrary start.
    virtual double now() const = 0;
    // Calls `call` once, `delay` from now, on the scheduler's thread, unless cancelled
    // before. IDs are never 0 and never reused.
    virtual CallID callAfter(std::chrono::milliseconds delay, std::function<void()> call) = 0;
    // Nothing happens for an ID that already ran or was cancelled.
    virtual void cancel(CallID id) = 0;
};

} // namespace qm
