#pragma once

#include <functional>

namespace qm {

// The quit's steps for a process that something inside its event loop ends with
// exit(): Qt's X11 platform does, as soon as the connection to the X server breaks
// (the server died, or the display went away). main()'s objects then never go out of
// scope and exec() never returns; only the handlers registered with atexit() still run.
//
// Armed while the event loop runs: the steps run once, from that exit() on the main
// thread, before the objects that exist when this is made are torn down (handlers run in
// the reverse order of registration). Not for exit() from another thread, whose steps
// would race the main thread still using what they touch; not after disarm(), which
// the normal quit calls as exec() returns, nor from a second exit() called by the steps.
// What the process makes after this object (on first use, during the loop) may be gone
// by then: the steps must touch nothing of that kind, run no event loop (the broken
// connection would end the process again, mid-step) and stay clear of the display.
//
// One at a time, made on the main thread once the application is set up.
class ProcessExitShutdown {
public:
    explicit ProcessExitShutdown(std::function<void()> steps);
    ~ProcessExitShutdown();
    ProcessExitShutdown(const ProcessExitShutdown &) = delete;
    ProcessExitShutdown &operator=(const ProcessExitShutdown &) = delete;

    void disarm();

private:
    static void runArmedSteps();
    std::function<void()> m_steps;
};

} // namespace qm
