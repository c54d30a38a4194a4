#pragma once

// The dashboard's texts and tiles: the four status tiles, the relative sync text and
// the focus status texts of the three desktop agent applications.

#include "models/claude_desktop_window_context.h"
#include "models/codex_window_context.h"
#include "models/sidebar_dashboard_models.h"
#include "models/t3_code_window_context.h"
#include "models/tmux_models.h"

#include <QtCore/QList>

namespace qm {

// "Just now" under a minute (also for a date in the future), then "7m ago", "2h ago".
QString relativeSyncText(Date lastSyncDate, Date now);

QString claudeDesktopFocusStatus(bool frontmost, const std::optional<ClaudeDesktopWindowContext> &context);
QString codexFocusStatus(bool frontmost, const std::optional<CodexWindowContext> &context);
QString t3CodeFocusStatus(bool frontmost, const std::optional<T3CodeWindowContext> &context);

struct StatusTileInputs {
    qsizetype openTaskCount = 0;
    QString syncText;
    QString quickNote;
    std::optional<TmuxPaneContext> focusedPane;
    bool hasGitRoot = false;
};

// The Tasks, Sync, Context and Tmux tiles, each with a fresh id.
QList<StatusItem> buildStatusTiles(const StatusTileInputs &inputs);

// Equal counts and, pairwise, equal title, detail, icon and level: tiles that draw the
// same, whatever their ids.
bool haveSameStatusSignatures(const QList<StatusItem> &a, const QList<StatusItem> &b);

} // namespace qm
