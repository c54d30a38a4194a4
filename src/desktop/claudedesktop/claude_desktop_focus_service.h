#pragma once

#include "desktop/claudedesktop/claude_desktop_session_store.h"
#include "desktop/desktop_focus_service.h"
#include "models/claude_desktop_window_context.h"

#include <memory>

namespace qm {

// Claude Desktop as a focus source: while it is frontmost, the session store ranks its
// sessions every second and the best one goes to the store as the Claude Desktop
// context ("claude_desktop_foreground", "claude_desktop_poll"; "..._backgrounded",
// "..._not_running", "..._terminated" when it goes).
class ClaudeDesktopFocusService : public DesktopFocusService<ClaudeDesktopWindowContext> {
public:
    static inline const QString applicationID = QStringLiteral("com.anthropic.claudefordesktop");

    // A session store on Claude Desktop's default folder when none is given.
    ClaudeDesktopFocusService(std::unique_ptr<DesktopFocusSink<ClaudeDesktopWindowContext>> sink,
                              ApplicationWorkspace &workspace,
                              std::shared_ptr<ClaudeDesktopSessionStore> sessionStore = nullptr,
                              std::chrono::milliseconds refreshInterval = std::chrono::seconds(1),
                              QObject *parent = nullptr);

    static DesktopFocusProfile defaultProfile();
};

} // namespace qm
