#pragma once

#include "base/suspendable_monitor.h"

#include <memory>
#include <vector>

namespace qm {

class ApplicationWorkspace;
class ClaudeDesktopFocusService;
class CodexFocusService;
class SidebarStore;
class T3CodeFocusService;

// The desktop agent applications' focus services, as the application builds them at
// start-up and the headless service on request: each on its application's default
// folder or database, over the desktop's frontmost-application layer (Codex also over
// the pointer and the accessibility bus). The application shell creates them after
// the tmux monitor, starts and stops them after it (in the order of monitors()) and
// hands monitors() to its suspension coordinator.
struct DesktopFocusServices {
    std::shared_ptr<ClaudeDesktopFocusService> claudeDesktop;
    std::shared_ptr<CodexFocusService> codex;
    std::shared_ptr<T3CodeFocusService> t3Code;

    static DesktopFocusServices make(SidebarStore &store, ApplicationWorkspace &workspace);

    // In the order they start and stop: Claude Desktop, Codex, T3 Code.
    std::vector<std::shared_ptr<SuspendableMonitor>> monitors() const;
    void start() const;
    void stop() const;
};

} // namespace qm
