#pragma once

// What the Since Last Focus card shows, as pure values: which summary it compares
// against (the automatic one or a chosen earlier focus) and how the picker names that
// baseline, its subtitle and heights, the hero cells, the popovers' and the recent
// focuses' activity groups with their row limits, and where a changed file's diff is
// looked up.

#include "models/focus_activity_deltas.h"
#include "models/global_project_choices.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"
#include "models/sidebar_edge.h"
#include "models/tmux_models.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

namespace SinceLastFocus {

inline const QString emptyText = QStringLiteral("No prior focus span recorded for this project yet.");
inline const QString metricsKey = QStringLiteral("sinceLastFocus.metrics");
inline const QString recentFocusesKey = QStringLiteral("sinceLastFocus.recentFocuses");
inline const QString baselineTooltip = QStringLiteral("Choose which previous focus to compare against");
inline const QString automaticBaselineTitle = QStringLiteral("Since last focus (automatic)");
inline const QString idleText = QStringLiteral("No activity since last focus");

// Recent Focuses lists this many of the history's entries (the picker offers all).
inline constexpr qsizetype shownRecentFocuses = 5;
// The font-size rows add this much to every height while they show.
inline constexpr double fontControlsHeight = 56;
// Side panels narrower than this put "Current" on a second subtitle line.
inline constexpr double subtitleOneLineWidth = 360;

// The added and removed lines over the changed files, a missing count taken as 0.
struct LineSums {
    qint64 additions = 0;
    qint64 deletions = 0;
    bool operator==(const LineSums &) const = default;
};
LineSums lineSums(const QList<FocusGitActivity> &files);

// The summary the card shows and the earlier focus it was compared with: the chosen
// span's summary when the focus history could make one, else the automatic summary
// with no chosen span. The picker names this baseline, not merely the choice.
struct DisplayedSummary {
    std::optional<SinceLastFocusSummary> summary;
    std::optional<QString> baselineSpanID;
    bool operator==(const DisplayedSummary &) const = default;
};
DisplayedSummary displayedSummary(const std::optional<QString> &chosenSpanID,
                                  const std::optional<SinceLastFocusSummary> &chosenSummary,
                                  const std::optional<SinceLastFocusSummary> &automaticSummary);

// "Last 9:05 AM", "Last 9:05 AM · Current 10:30 AM", or the same with "\nCurrent ".
QString subtitle(const QString &lastTime, const std::optional<QString> &currentTime, bool breaksLine);
// Side panels below 360 wide; never the bottom edge.
bool subtitleBreaksLine(SidebarEdge edge, double sidebarWidth);

// The card's body heights; `usableHeight` is the panels' screen's visible height less
// the edge's insets.
double maxHeight(double usableHeight);
double defaultHeight(bool idle, qsizetype historyCount, bool recentFocusesCollapsed, double maxHeight);
struct BodyHeights {
    double defaultHeight = 0;
    double minHeight = 0;
    double maxHeight = 0;
    // While Recent Focuses is collapsed the body is exactly its collapsed default.
    std::optional<double> cap;
    bool scrolls = true;
    double contentBuffer = 0;
    bool operator==(const BodyHeights &) const = default;
};
BodyHeights bodyHeights(bool idle, qsizetype historyCount, bool recentFocusesCollapsed, bool editingFontControls,
                        double usableHeight);

// How long ago the earlier focus began, in the short relative style: "30 sec. ago",
// "5 min. ago", "2 hr. ago".
QString idleAgoText(Date lastFocusedAt, Date now);
// The idle text counts seconds, so it changes within the minute.
bool idleAgoCountsSeconds(Date lastFocusedAt, Date now);

// A hero count in green from 1, else faint.
ThemeColorRole countColor(qint64 value);

struct HeroCell {
    QString title;
    qint64 value = 0;
    SinceLastFocusPopoverKind kind = SinceLastFocusPopoverKind::tools;
    bool operator==(const HeroCell &) const = default;
};
// "Tools", "Commits" (row one, before the lines cell) and "Files", "Proc" (row two).
QList<HeroCell> heroFirstRowCounts(const SinceLastFocusSummary &summary);
QList<HeroCell> heroSecondRowCounts(const SinceLastFocusSummary &summary);

// The open popover after a click on a cell of `kind`: it opens, switches, or closes.
std::optional<SinceLastFocusPopoverKind> toggledPopover(std::optional<SinceLastFocusPopoverKind> open,
                                                        SinceLastFocusPopoverKind kind);
// After the popover of `kind` was dismissed: cleared only if it still is the open one.
std::optional<SinceLastFocusPopoverKind> popoverAfterDismissal(std::optional<SinceLastFocusPopoverKind> open,
                                                               SinceLastFocusPopoverKind kind);
// "Tool Calls", "Todo Changes", "File Changes", "Line Changes", "Commits", "Process Changes".
QString popoverTitle(SinceLastFocusPopoverKind kind);

// One titled list of the popovers and entry details: highlight lines, tool calls,
// changed files, commits, or processes, with its tint; `values` are already cut to the
// group's row limit (none for highlights, 8, 10, 8, 6).
struct ActivityGroup {
    enum class Kind { highlights, tools, files, commits, processes };
    Kind kind = Kind::highlights;
    QString title;
    ThemeColorRole tint = ThemeColorRole::green;
    QStringList highlights;
    QList<FocusToolActivity> tools;
    QList<FocusGitActivity> files;
    QList<FocusCommitActivity> commits;
    QList<FocusProcessActivity> processes;
    bool operator==(const ActivityGroup &) const = default;
};
qsizetype rowLimit(ActivityGroup::Kind kind);

// The changed files with an added or removed line, in their order.
QList<FocusGitActivity> lineChangedFiles(const QList<FocusGitActivity> &files);

// A popover's body: its groups, or the sentence that says nothing happened.
struct PopoverBody {
    QList<ActivityGroup> groups;
    std::optional<QString> emptyMessage;
    bool operator==(const PopoverBody &) const = default;
};
PopoverBody popoverBody(const FocusActivityDeltas &summary, SinceLastFocusPopoverKind kind);

// A recent focus entry has details when a count is above 0 or a list is not empty.
bool entryHasDetails(const FocusActivityDeltas &entry);
// The expanded entry's groups, in order (its path line is the view's).
QList<ActivityGroup> detailGroups(const FocusActivityDeltas &entry);

// The git status entry a changed-file record stands for: the whole file name (a
// rename's both sides), the trimmed upper-cased letter (unknown: modified), the diff
// preview or nothing.
GitStatusEntry gitStatusEntry(const FocusGitActivity &file);
// The name a changed-file row shows (a rename's new side) and its "from" line.
QString displayedFileName(const FocusGitActivity &file);
std::optional<QString> renamedFrom(const FocusGitActivity &file);

// Where a changed file of a focus is diffed: the focused pane's repository when the
// focus's folder lies inside it, else the repository holding that folder (found when
// the viewer loads), else none.
struct FileDiffSource {
    std::optional<QString> gitRoot;
    std::optional<QString> repositoryFolder;
    bool operator==(const FileDiffSource &) const = default;
};
FileDiffSource fileDiffSource(const std::optional<QString> &focusedGitRoot, const std::optional<QString> &folder);

// The picker's label begins "Since last focus at" for the automatic baseline, else
// "Since focus at".
QString baselineLabelPrefix(bool chosenBaseline);

struct BaselineMenuItem {
    QString title;
    // None for the automatic item.
    std::optional<QString> spanID;
    bool checked = false;
    bool operator==(const BaselineMenuItem &) const = default;
};
// The automatic item, then one item per history entry ("Since focus at <time> ·
// <label>"); the checkmark goes to the baseline shown.
QList<BaselineMenuItem> baselineMenuItems(const QList<SinceLastFocusHistoryEntry> &history,
                                          const std::optional<QString> &shownBaselineSpanID,
                                          const std::function<QString(Date)> &timeText);

// Whether a chosen span may stay chosen once the history holds `ids`.
bool choiceSurvives(const std::optional<QString> &chosenSpanID, const QList<SinceLastFocusHistoryEntry> &history);

} // namespace SinceLastFocus

} // namespace qm
