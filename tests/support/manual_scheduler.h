#pragma once

#include "base/scheduler.h"

#include <QtCore/QList>

namespace qm::test {

// A clock that moves only when the test says: calls that come due run in the order of
// their time (then of their scheduling), each with the clock at its time.
class ManualScheduler : public Scheduler {
public:
    double now() const override { return m_now; }
    CallID callAfter(std::chrono::milliseconds delay, std::function<void()> call) override;
    void cancel(CallID id) override;

    // Moves the clock to `time` (seconds), running what comes due on the way.
    void advanceTo(double time);
    void advanceBy(double seconds) { advanceTo(m_now + seconds); }

    int pendingCount() const { return int(m_calls.size()); }
    // When the next call comes due; none when nothing waits.
    std::optional<double> nextDueTime() const;

private:
    struct Call {
        CallID id;
        double due;
        std::function<void()> call;
    };
    double m_now = 0;
    CallID m_lastID = 0;
    QList<Call> m_calls;
};

} // namespace qm::test
