#pragma once

namespace qm {

// Seconds since the user last touched keyboard or pointer. Idle detection asks it
// every 30 seconds on the main thread; answers must come at once.
class UserIdleTime {
public:
    virtual ~UserIdleTime() = default;
    virtual double secondsSinceLastInput() = 0;
    // Lets go of the display for good, when the program ends: from then on it answers 0.
    // The application calls it before main() returns, so that nothing of its own meets
    // the display again while exit() destroys static objects.
    virtual void close() {}

    // The process-wide source: the X server's screen-saver extension when a display can
    // be reached, else one that always answers 0 (never idle). Nothing is opened before
    // the first question, so a process that never asks needs no display.
    static UserIdleTime &shared();
};

} // namespace qm
