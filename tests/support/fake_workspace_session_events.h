#pragma once

#include "platform/workspace_session_events.h"

namespace qm::test {

// Session events posted by the test, and the number of listeners on them.
class FakeWorkspaceSessionEvents : public WorkspaceSessionEvents {
public:
    enum class Event { screensDidSleep, sessionDidResignActive, screensDidWake, sessionDidBecomeActive };

    FakeWorkspaceSessionEvents() = default;
    void post(Event event);
    // Connections across the four signals.
    int observerCount() const;
};

} // namespace qm::test
