/*
 * Turns a test's chosen event into the matching signal and counts the connections on the four
 * signals.
 */
#include "support/fake_workspace_session_events.h"

namespace qm::test {

void FakeWorkspaceSessionEvents::post(Event event)
{
    switch (event) {
    case Event::screensDidSleep:
        emit screensDidSleep();
        break;
    case Event::sessionDidResignActive:
        emit sessionDidResignActive();
        break;
    case Event::screensDidWake:
        emit screensDidWake();
        break;
    case Event::sessionDidBecomeActive:
        emit sessionDidBecomeActive();
        break;
    }
}

int FakeWorkspaceSessionEvents::observerCount() const
{
    // Counts connections, not objects: one listener connected once to each of the four signals
    // adds 4.
    return receivers(SIGNAL(screensDidSleep())) + receivers(SIGNAL(sessionDidResignActive()))
        + receivers(SIGNAL(screensDidWake())) + receivers(SIGNAL(sessionDidBecomeActive()));
}

} // namespace qm::test
