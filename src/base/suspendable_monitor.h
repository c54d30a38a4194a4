#pragma once

namespace qm {

// A background monitor that can be switched off and on again, so that nothing polls
// while the machine sleeps or the user's session is inactive. start() must work after
// stop() and bring the monitor back to full operation; stop() must leave no timer
// running. Both are called on the main thread, possibly more than once in a row.
class SuspendableMonitor {
public:
    virtual ~SuspendableMonitor() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

} // namespace qm
