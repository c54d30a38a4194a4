/*
 * Turns focus summaries and history entries into the plain values the card draws: texts, heights,
 * cells, activity groups and menu items. The functions keep no state; what they return depends on
 * their arguments and, for relative times, on the `now` passed in. Popovers and recent-focus
 * details go through the same small group builders, which cut rows by kind, and differ in what
 * they do with empty lists: a popover gets a sentence, the details leave the group out. Choosing a
 * baseline, showing it and checking that it still exists are separate steps that share one span id
 * comparison.
 */
#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include "base/icu_date_text.h"
#include "base/sidebar_display_texts.h"
#include "base/standardized_path.h"
#include "history/since_last_focus_texts.h"

#include <algorithm>
#include <cmath>

namespace qm::SinceLastFocus {

namespace {

// Relies on QList::mid: a length of -1 runs to the end and a length beyond the list is cut to what
// is there, so short lists come back whole.
template <typename T>
QList<T> firstRows(const QList<T> &values, ActivityGroup::Kind kind)
{
    return values.mid(0, rowLimit(kind));
}

// The lines are taken over uncut and the tint stays at the struct's default; the kind tells a
// reader of the group which of its lists is filled.
ActivityGroup highlightGroup(const QString &title, const QStringList &values)
{
    ActivityGroup group;
    group.kind = ActivityGroup::Kind::highlights;
    group.title = title;
    group.highlights = values;
    return group;
}

ActivityGroup toolGroup(const QList<FocusToolActivity> &values)
{
    // The kind is set before the rows because firstRows takes its limit from it; with the default
    // kind, highlights, nothing would be cut. The other builders follow the same order.
    ActivityGroup group;
    group.kind = ActivityGroup::Kind::tools;
    group.title = QStringLiteral("Tool Calls");
    group.tools = firstRows(values, group.kind);
    return group;
}

ActivityGroup fileGroup(const QString &title, const QList<FocusGitActivity> &values)
{
    ActivityGroup group;
    group.kind = ActivityGroup::Kind::files;
    group.title = title;
    group.files = firstRows(values, group.kind);
    return group;
}

ActivityGroup commitGroup(const QList<FocusCommitActivity> &values)
{
    ActivityGroup group;
    group.kind = ActivityGroup::Kind::commits;
    group.title = QStringLiteral("Commits");
    group.commits = firstRows(values, group.kind);
    return group;
}

ActivityGroup processGroup(const QString &title, const QList<FocusProcessActivity> &values, ThemeColorRole tint)
{
    ActivityGroup group;
    group.kind = ActivityGroup::Kind::processes;
    group.title = title;
    group.tint = tint;
    group.processes = firstRows(values, group.kind);
    return group;
}

// Tool calls, else their highlight lines; nothing when both are empty.
std::optional<ActivityGroup> toolsOrHighlights(const FocusActivityDeltas &deltas)
{
    if (!deltas.toolActivities.isEmpty())
        return toolGroup(deltas.toolActivities);
    if (!deltas.toolHighlights.isEmpty())
        return highlightGroup(QStringLiteral("Tool Calls"), deltas.toolHighlights);
    return std::nullopt;
}

// Same precedence as for tools: as soon as one record exists the highlight lines are dropped, not
// added below it.
std::optional<ActivityGroup> filesOrHighlights(const FocusActivityDeltas &deltas)
{
    if (!deltas.gitActivities.isEmpty())
        return fileGroup(QStringLiteral("File Changes"), deltas.gitActivities);
    if (!deltas.gitHighlights.isEmpty())
        return highlightGroup(QStringLiteral("File Changes"), deltas.gitHighlights);
    return std::nullopt;
}

// Span ids are UUID texts, whatever the case they were written in.
bool sameSpan(const std::optional<QString> &id, const QString &other)
{
    // An absent id matches no span, not even one with an empty id.
    return id && id->compare(other, Qt::CaseInsensitive) == 0;
}

// A path contains another when it equals it or is a folder above it.
bool pathContains(const QString &folder, const QString &path)
{
    // The added slash keeps siblings apart: "/w/app" contains "/w/app/src" but not "/w/app2". A
    // folder that already ends in a slash, such as the root "/", does not get a second one.
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

// Adds up the whole list with no row limit, so the sums can cover more files than a group of ten
// rows shows. Two files with 3 added and none recorded, and none recorded and 2 removed, give 3
// and 2.
LineSums lineSums(const QList<FocusGitActivity> &files)
{
    LineSums sums;
    for (const FocusGitActivity &file : files) {
        sums.additions += file.additions.value_or(0);
        sums.deletions += file.deletions.value_or(0);
    }
    return sums;
}

DisplayedSummary displayedSummary(const std::optional<QString> &chosenSpanID,
                                  const std::optional<SinceLastFocusSummary> &chosenSummary,
                                  const std::optional<SinceLastFocusSummary> &automaticSummary)
{
    // Both parts are needed. A chosen span without a summary falls back to the automatic one and
    // drops the span id too, so that the baseline named matches the numbers shown.
    if (chosenSpanID && chosenSummary)
        return {chosenSummary, chosenSpanID};
    return {automaticSummary, std::nullopt};
}

QString subtitle(const QString &lastTime, const std::optional<QString> &currentTime, bool breaksLine)
{
    // The line break belongs to the "Current" part: without a current time breaksLine has no
    // effect.
    QString text = QStringLiteral("Last ") + lastTime;
    if (currentTime)
        text += (breaksLine ? QStringLiteral("\nCurrent ") : QStringLiteral(" \u00B7 Current ")) + *currentTime;
    return text;
}

bool subtitleBreaksLine(SidebarEdge edge, double sidebarWidth)
{
    // The comparison is strict: a side panel exactly 360 wide keeps one line.
    return edge != SidebarEdge::bottom && sidebarWidth < subtitleOneLineWidth;
}

// Takes 60 percent of the usable height, held between 300 and 640: 400 gives 240 and so 300, 900
// gives 540, 1200 gives 720 and so 640. The lower bound wins even when the usable height is itself
// below 300.
double maxHeight(double usableHeight)
{
    if (usableHeight < 260)
        return 300;
    return std::min(std::max(0.6 * usableHeight, 300.0), 640.0);
}

// Adds up the parts of the body in fixed steps. With activity, three history entries and the list
// expanded it is 96 + 122 + 3 * 52 + 8 = 382; idle with no history it is 36 + 62 + 8 = 106. From
// the sixth history entry on the height no longer grows.
double defaultHeight(bool idle, qsizetype historyCount, bool recentFocusesCollapsed, double maxHeight)
{
    double height = idle ? 36 : 96;
    height += historyCount == 0 ? 62 : 122;
    if (!recentFocusesCollapsed)
        height += 52 * double(std::min<qsizetype>(shownRecentFocuses, historyCount));
    height += 8;
    height = std::max(height, idle ? 96.0 : 148.0);
    // The upper bound is applied last, so it wins over the content: 382 becomes 300 on a screen
    // that allows only 300.
    return std::min(height, maxHeight);
}

// Two history entries with activity, collapsed, font controls showing and 900 usable give a
// maximum of 540, a default of 56 + 226 = 282, a minimum of 56 + 132 = 188 and a cap of 282
// without scrolling.
BodyHeights bodyHeights(bool idle, qsizetype historyCount, bool recentFocusesCollapsed, bool editingFontControls,
                        double usableHeight)
{
    const double controls = editingFontControls ? fontControlsHeight : 0;
    const double most = maxHeight(usableHeight);
    BodyHeights heights;
    // The controls are added after defaultHeight has applied its limit, so the limit bounds the
    // content alone.
    heights.defaultHeight = controls + defaultHeight(idle, historyCount, recentFocusesCollapsed, most);
    heights.minHeight = controls + (idle ? 84 : 132);
    heights.maxHeight = most;
    if (recentFocusesCollapsed)
        heights.cap = controls + defaultHeight(idle, historyCount, true, most);
    heights.scrolls = !recentFocusesCollapsed;
    heights.contentBuffer = controls;
    return heights;
}

// The range includes 0 and excludes 60. A focus time later than now gives a negative span and
// counts as outside, which leaves it to the usual wording.
bool idleAgoCountsSeconds(Date lastFocusedAt, Date now)
{
    const double seconds = now.secondsSince(lastFocusedAt);
    return seconds >= 0 && seconds < 60;
}

QString idleAgoText(Date lastFocusedAt, Date now)
{
    // Within the first minute the seconds count; after it, the sidebar's usual wording.
    if (idleAgoCountsSeconds(lastFocusedAt, now)) {
        const double seconds = now.secondsSince(lastFocusedAt);
        // A negative amount means the past, and rounding down keeps 59.9 seconds at 59 instead of
        // 60. If no text comes back, control falls through to the usual wording below.
        if (auto text = IcuDateText::relative(-std::floor(seconds), IcuDateText::RelativeUnit::second))
            return *text;
    }
    return relativeDateText(lastFocusedAt, now);
}

ThemeColorRole countColor(qint64 value)
{
    return value >= 1 ? ThemeColorRole::green : ThemeColorRole::text3;
}

QList<HeroCell> heroFirstRowCounts(const SinceLastFocusSummary &summary)
{
    return {{QStringLiteral("Tools"), summary.toolCallDelta, SinceLastFocusPopoverKind::tools},
            {QStringLiteral("Commits"), summary.commitDelta, SinceLastFocusPopoverKind::commits}};
}

// Title and popover kind are separate keys: "Files" carries git and "Proc" carries processes, and
// toggledPopover works on the kind, not on the title.
QList<HeroCell> heroSecondRowCounts(const SinceLastFocusSummary &summary)
{
    return {{QStringLiteral("Files"), summary.gitStatusDelta, SinceLastFocusPopoverKind::git},
            {QStringLiteral("Proc"), summary.processChangeDelta, SinceLastFocusPopoverKind::processes}};
}

// An empty optional equals no kind, so one comparison covers all three cases: with tools open,
// tools gives none and git gives git; with none open, git gives git.
std::optional<SinceLastFocusPopoverKind> toggledPopover(std::optional<SinceLastFocusPopoverKind> open,
                                                        SinceLastFocusPopoverKind kind)
{
    if (open == kind)
        return std::nullopt;
    return kind;
}

// A dismissal can be reported when another popover has already taken over. With git open, a late
// report for tools leaves git in place instead of clearing it.
std::optional<SinceLastFocusPopoverKind> popoverAfterDismissal(std::optional<SinceLastFocusPopoverKind> open,
                                                               SinceLastFocusPopoverKind kind)
{
    return open == kind ? std::nullopt : open;
}

// These titles also serve as a comparison value: the popover hides a group's heading when it
// equals the popover's title. Changing "File Changes" here but not in the group builders would
// show the heading twice.
QString popoverTitle(SinceLastFocusPopoverKind kind)
{
    switch (kind) {
    case SinceLastFocusPopoverKind::tools: return QStringLiteral("Tool Calls");
    case SinceLastFocusPopoverKind::todo: return QStringLiteral("Todo Changes");
    case SinceLastFocusPopoverKind::git: return QStringLiteral("File Changes");
    case SinceLastFocusPopoverKind::lines: return QStringLiteral("Line Changes");
    case SinceLastFocusPopoverKind::commits: return QStringLiteral("Commits");
    case SinceLastFocusPopoverKind::processes: return QStringLiteral("Process Changes");
    }
    return QString();
}

qsizetype rowLimit(ActivityGroup::Kind kind)
{
    switch (kind) {
    case ActivityGroup::Kind::highlights: break;
    case ActivityGroup::Kind::tools: return 8;
    case ActivityGroup::Kind::files: return 10;
    case ActivityGroup::Kind::commits: return 8;
    case ActivityGroup::Kind::processes: return 6;
    }
    // Highlights break out of the switch to reach this value, which firstRows passes to QList::mid
    // as "no limit".
    return -1;
}

QList<FocusGitActivity> lineChangedFiles(const QList<FocusGitActivity> &files)
{
    QList<FocusGitActivity> changed;
    for (const FocusGitActivity &file : files) {
        // A file with neither count recorded is left out, like one with two zeros; a single added
        // or removed line is enough to keep it.
        if (file.additions.value_or(0) >= 1 || file.deletions.value_or(0) >= 1)
            changed.append(file);
    }
    return changed;
}

// Fills either the groups or the empty message for a known kind, not both, so a view can show
// whichever is there.
PopoverBody popoverBody(const FocusActivityDeltas &summary, SinceLastFocusPopoverKind kind)
{
    // Wraps the kinds that have at most one group; processes can have two and are put together by
    // hand below.
    const auto either = [](std::optional<ActivityGroup> group, const QString &empty) -> PopoverBody {
        if (group)
            return {{*group}, std::nullopt};
        return {{}, empty};
    };
    switch (kind) {
    case SinceLastFocusPopoverKind::tools:
        return either(toolsOrHighlights(summary), QStringLiteral("No tracked tool calls since the previous focus."));
    case SinceLastFocusPopoverKind::todo:
        return either(summary.todoHighlights.isEmpty()
                          ? std::nullopt
                          : std::optional(highlightGroup(QStringLiteral("Todo Changes"), summary.todoHighlights)),
                      QStringLiteral("No todo changes since the previous focus."));
    case SinceLastFocusPopoverKind::git:
        return either(filesOrHighlights(summary), QStringLiteral("No tracked file changes since the previous focus."));
    case SinceLastFocusPopoverKind::lines: {
        // The filter runs before fileGroup cuts to ten rows. Of twelve files whose first five have
        // no line counts, seven are listed; cutting first would leave only five.
        const QList<FocusGitActivity> changed = lineChangedFiles(summary.gitActivities);
        return either(changed.isEmpty() ? std::nullopt
                                        : std::optional(fileGroup(QStringLiteral("Line Changes"), changed)),
                      QStringLiteral("No tracked line additions or deletions since the previous focus."));
    }
    case SinceLastFocusPopoverKind::commits:
        return either(summary.commitActivities.isEmpty() ? std::nullopt
                                                         : std::optional(commitGroup(summary.commitActivities)),
                      QStringLiteral("No commits since the previous focus."));
    // Started and stopped processes are cut separately, six rows each, so up to twelve can show.
    // The message appears only when both lists are empty.
    case SinceLastFocusPopoverKind::processes: {
        PopoverBody body;
        if (!summary.processStarted.isEmpty())
            body.groups.append(processGroup(QStringLiteral("Processes Started"), summary.processStarted,
                                            ThemeColorRole::orange));
        if (!summary.processStopped.isEmpty())
            body.groups.append(
                processGroup(QStringLiteral("Processes Stopped"), summary.processStopped, ThemeColorRole::red));
        if (body.groups.isEmpty())
            body.emptyMessage = QStringLiteral("No tracked process changes since the previous focus.");
        return body;
    }
    }
    return {};
}

// Counts and lists are tested independently, because a count can be above 0 with no records or
// highlights behind it. Such an entry has details although detailGroups returns no group for it.
bool entryHasDetails(const FocusActivityDeltas &entry)
{
    return entry.toolCallDelta > 0 || entry.agentTodoDelta > 0 || entry.gitStatusDelta > 0 || entry.commitDelta > 0
        || entry.processChangeDelta > 0 || !entry.toolHighlights.isEmpty() || !entry.todoHighlights.isEmpty()
        || !entry.gitHighlights.isEmpty() || !entry.toolActivities.isEmpty() || !entry.gitActivities.isEmpty()
        || !entry.commitActivities.isEmpty() || !entry.processStarted.isEmpty() || !entry.processStopped.isEmpty();
}

QList<ActivityGroup> detailGroups(const FocusActivityDeltas &entry)
{
    QList<ActivityGroup> groups;
    if (auto tools = toolsOrHighlights(entry))
        groups.append(*tools);
    if (!entry.todoHighlights.isEmpty())
        groups.append(highlightGroup(QStringLiteral("Todo Changes"), entry.todoHighlights));
    if (auto files = filesOrHighlights(entry))
        groups.append(*files);
    if (!entry.commitActivities.isEmpty())
        groups.append(commitGroup(entry.commitActivities));
    if (!entry.processStarted.isEmpty())
        groups.append(processGroup(QStringLiteral("Processes Started"), entry.processStarted, ThemeColorRole::orange));
    if (!entry.processStopped.isEmpty())
        groups.append(processGroup(QStringLiteral("Processes Stopped"), entry.processStopped, ThemeColorRole::red));
    return groups;
}

GitStatusEntry gitStatusEntry(const FocusGitActivity &file)
{
    GitStatusEntry entry;
    entry.fileName = file.fileName;
    // Trimming and upper-casing come before the lookup, so " a " is looked up as "A".
    entry.status = gitFileStatusFromRawValue(file.status.trimmed().toUpper()).value_or(GitFileStatus::modified);
    entry.diff = file.diffPreview.value_or(QString());
    return entry;
}

QString displayedFileName(const FocusGitActivity &file)
{
    const auto rename = file.renameComponents();
    return rename ? rename->to : file.fileName;
}

std::optional<QString> renamedFrom(const FocusGitActivity &file)
{
    const auto rename = file.renameComponents();
    return rename ? std::optional(rename->from) : std::nullopt;
}

// Sets at most one of the two fields. With the focused root "/w/app", the folder "/w/app/src"
// gives that root, while "/w/lib" gives itself as the folder whose repository still has to be
// found. A missing or blank folder gives neither, even when a focused root is known.
FileDiffSource fileDiffSource(const std::optional<QString> &focusedGitRoot, const std::optional<QString> &folder)
{
    if (!folder || folder->trimmed().isEmpty())
        return {};
    // Both paths are standardized for the comparison, so that different spellings of one folder
    // match. The root is returned as it was given, the folder in its standardized form.
    const QString path = standardizedPath(*folder);
    if (focusedGitRoot && !focusedGitRoot->isEmpty() && pathContains(standardizedPath(*focusedGitRoot), path))
        return {focusedGitRoot, std::nullopt};
    return {std::nullopt, path};
}

QString baselineLabelPrefix(bool chosenBaseline)
{
    return chosenBaseline ? QStringLiteral("Since focus at") : QStringLiteral("Since last focus at");
}

// Compares with the baseline shown, not with the choice made. If that baseline is no longer in the
// history, no item is checked, since the automatic one is checked only when there is no baseline
// id.
QList<BaselineMenuItem> baselineMenuItems(const QList<SinceLastFocusHistoryEntry> &history,
                                          const std::optional<QString> &shownBaselineSpanID,
                                          const std::function<QString(Date)> &timeText)
{
    QList<BaselineMenuItem> items;
    items.append({automaticBaselineTitle, std::nullopt, !shownBaselineSpanID});
    for (const SinceLastFocusHistoryEntry &entry : history) {
        items.append({QStringLiteral("Since focus at ") + timeText(entry.focusedAt) + QStringLiteral(" \u00B7 ")
                          + sinceLastFocusCurrentLabel(entry),
                      entry.id, sameSpan(shownBaselineSpanID, entry.id)});
    }
    return items;
}

// No choice means the automatic baseline, which needs no history entry and so survives an empty
// history. A chosen id does not, because any_of over an empty list is false.
bool choiceSurvives(const std::optional<QString> &chosenSpanID, const QList<SinceLastFocusHistoryEntry> &history)
{
    if (!chosenSpanID)
        return true;
    return std::any_of(history.begin(), history.end(),
                       [&](const SinceLastFocusHistoryEntry &entry) { return sameSpan(chosenSpanID, entry.id); });
}

} // namespace qm::SinceLastFocus
