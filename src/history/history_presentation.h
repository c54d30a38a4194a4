#pragma once

// Short texts and colour roles that the History window's rows, detail column and exports
// share, derived from a span or an action event on every read.

#include "history/history_action_event.h"
#include "models/focus_activity.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct HistoryTimelineEntry;

// Colour roles: the window maps them to the theme's colours (codexBlue is the one fixed
// colour, #7A91FB).
enum class HistoryTint { text2, green, orange, red, codexBlue };

struct HistorySummaryToken {
    QString label;       // "2 commits", "1 tool call", "Focus span"
    QString systemImage; // symbol name
    HistoryTint tint = HistoryTint::text2;
    bool operator==(const HistorySummaryToken &) const = default;
};

// The last component of a non-empty project path, else "Unknown Project".
QString historyProjectName(const std::optional<QString> &projectPath);
// "Claude Desktop", "Codex App", "T3 Code", "tmux".
QString sourceLabel(FocusSourceKind source);
// The span's source: the label of its source, except that a tmux span running Claude
// or Codex reads "Claude Code" or "Codex CLI".
QString sourceLine(const HistoryTimelineEntry &entry);
HistoryTint sourceTint(const HistoryTimelineEntry &entry);
// "main:2.1" when session, window and pane index are known (empty texts count), else
// the focus title when not empty, else nothing.
std::optional<QString> focusDescriptionLine(const HistoryTimelineEntry &entry);
// One token per positive counter; "Focus span" when there is none.
QList<HistorySummaryToken> summaryTokens(const HistoryTimelineEntry &entry);
// The span's length up to its end, or `now` while open; never negative.
double focusedSeconds(const HistoryTimelineEntry &entry, Date now);

// "Added", "Deleted", "Renamed", "Untracked" ("?" or "??"), "Staged", else "Modified".
QString statusLabel(const FocusGitActivity &activity);
// When a changed file's change happened, as far as the record knows: the file's own
// time for an untracked, added, modified or staged file that has one; nothing otherwise.
std::optional<Date> fileChangeTime(const FocusGitActivity &activity);
// The new name of a rename, else the stored name.
QString displayedFileName(const FocusGitActivity &activity);

HistoryTint kindTint(HistoryActionKind kind);
// Project name (unless the view is scoped to one project), source line and second line,
// trimmed, the empty ones dropped, joined by " · "; nothing when none is left.
std::optional<QString> timelineDetailLine(const HistoryActionEvent &event, bool isProjectScoped);

// "0m", "45m", "2h", "1h 5m": whole minutes of the seconds rounded to the nearest second.
QString historyDurationText(double seconds);

} // namespace qm
