/*
 * Configures the generic desktop focus service for Claude Desktop: it supplies the application id,
 * the status and reason texts, and a resolver that asks the session store for its ranking and
 * returns the context of the first candidate. The foreground handling and polling are left to the
 * base class, which gets all of this through its constructor.
 */
#include "desktop/claudedesktop/claude_desktop_focus_service.h"

namespace qm {

DesktopFocusProfile ClaudeDesktopFocusService::defaultProfile()
{
    return {applicationID,
            QStringLiteral("Waiting for Claude desktop foreground"),
            QStringLiteral("Claude desktop context ready"),
            QStringLiteral("Claude desktop frontmost; no Claude Code session found"),
            QStringLiteral("claude_desktop_foreground"),
            QStringLiteral("claude_desktop_poll"),
            QStringLiteral("claude_desktop_backgrounded"),
            QStringLiteral("claude_desktop_not_running"),
            QStringLiteral("claude_desktop_terminated"),
            std::chrono::seconds(1)};
}

ClaudeDesktopFocusService::ClaudeDesktopFocusService(std::unique_ptr<DesktopFocusSink<ClaudeDesktopWindowContext>> sink,
                                                     ApplicationWorkspace &workspace,
                                                     std::shared_ptr<ClaudeDesktopSessionStore> sessionStore,
                                                     std::chrono::milliseconds refreshInterval, QObject *parent)
    : DesktopFocusService(
          std::move(sink), workspace,
          [&] {
              // Runs at once, while the base arguments are being built, so capturing by reference
              // is fine. Only the interval differs from the default profile.
              DesktopFocusProfile profile = defaultProfile();
              profile.refreshInterval = refreshInterval;
              return profile;
          }(),
          [sessions = sessionStore ? std::move(sessionStore) : std::make_shared<ClaudeDesktopSessionStore>()]()
              -> std::optional<ClaudeDesktopWindowContext> {
              // The session the window most likely shows: the best-ranked one.
              const QList<ClaudeDesktopSessionCandidate> ranked = sessions->rankedSessionCandidates();
              // No candidate means no context, and first() must not be called on an empty list.
              if (ranked.isEmpty())
                  return std::nullopt;
              return ranked.first().context;
          },
          parent)
{
}

} // namespace qm
