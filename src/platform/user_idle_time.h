#pragma once

namespace qm {

// Seconds since the user last touched keyboard or pointer. Idle detection asks it
// every 30 seconds on the main thread; answers must come at once.
class UserIdleTime {
public:
    virtual ~UserIdleTime() = default;
    virtual double secondsSinceLastInput() = 0;

    // The process-wide source: the X server's screen-saver extension when a display can
    // be reached, else one that always answers 0 (never idle). Nothing is opened before
    // the first question, so a process that never asks needs no display.
    static UserIdleTime &shared();
};

} // namespace qm
