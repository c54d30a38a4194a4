/*
 * Turns activity data into the texts, colours and fractions that the card's widgets show, without
 * touching a widget itself. The functions keep no state and take the current time as an argument
 * where they need it, so equal input gives equal output for a given time. A caller first finds the
 * longest focus time in its list and passes it to the row model, which scales its bar by it; the
 * details of a project are a separate model, so they can be built apart from the row.
 */
#include "ui/modules/git_activity/git_activity_model.h"

#include "base/sidebar_display_texts.h"
#include "history/since_last_focus_texts.h"

#include <algorithm>

namespace qm {

namespace {

constexpr ThemeColor text1{ThemeColorRole::text1, 1};
constexpr ThemeColor text2{ThemeColorRole::text2, 1};
constexpr ThemeColor text3{ThemeColorRole::text3, 1};
constexpr ThemeColor green{ThemeColorRole::green, 1};
constexpr ThemeColor red{ThemeColorRole::red, 1};
constexpr ThemeColor orange{ThemeColorRole::orange, 1};

const QString bullet = QStringLiteral(" \u2022 ");
const QString emDash = QStringLiteral("\u2014");

// With dimZeros a zero side turns faint: 0 added and 5 removed give a faint "+0" and a red "-5".
// Without it both sides keep their colours, even at zero.
QList<ColoredText> lineCounts(qint64 added, qint64 removed, bool dimZeros)
{
    return {{u'+' + QString::number(added), dimZeros && added < 1 ? text3 : green},
            {QStringLiteral("/"), text3},
            {u'-' + QString::number(removed), dimZeros && removed < 1 ? text3 : red}};
}

QString dirtyText(qint64 count)
{
    return QString::number(count) + QStringLiteral(" dirty");
}

} // namespace

// The number after each text differs from cell to cell; the cell with two line counts has the
// smallest. Commits, lines and focus time turn faint at zero, while the project count does not.
QList<GlobalActivityHeroCell> globalActivityHeroCells(const GlobalActivityHeroTotals &totals)
{
    return {
        {QStringLiteral("COMMITS"), {{QString::number(totals.commits), totals.commits < 1 ? text3 : text1}}, 23},
        {QStringLiteral("PROJECTS"), {{QString::number(totals.projects), text1}}, 23},
        {QStringLiteral("LINES"), lineCounts(totals.linesAdded, totals.linesRemoved, true), 16},
        {QStringLiteral("FOCUSED"), {{focusDurationText(totals.focusSeconds), totals.focusSeconds > 0 ? text1 : text3}},
         21},
    };
}

// Opacity grows with the share of the busiest bucket, from just above 0.25 up to 0.95. With a
// maximum of 8, a count of 4 gives 0.5 * 0.7 + 0.25 = 0.6. Empty buckets get a barely visible
// neutral tone, and the check on maxCount also prevents a division by zero.
ThemeColor globalActivityHeatColor(qint64 count, qint64 maxCount)
{
    if (count < 1 || maxCount < 1)
        return {ThemeColorRole::text1, 0.06};
    return {ThemeColorRole::green, double(count) / double(maxCount) * 0.7 + 0.25};
}

// Returns nothing when there are no buckets or all are zero, so the caller can hide the strip. The
// total is given separately and is not summed from the buckets.
std::optional<GlobalActivityHeatStripModel> globalActivityHeatStrip(const QList<qint64> &buckets, qint64 totalCommits)
{
    const qint64 maximum = buckets.isEmpty() ? 0 : *std::max_element(buckets.cbegin(), buckets.cend());
    if (maximum <= 0)
        return std::nullopt;
    GlobalActivityHeatStripModel strip;
    // The number of buckets is the only sign of the period: 24 means hours of a day, and other
    // sizes are labelled as days ending today.
    const bool hourly = buckets.size() == 24;
    strip.title = hourly ? QStringLiteral("Commits by hour") : QStringLiteral("Commits by day");
    strip.total = QStringLiteral(" · ") + QString::number(totalCommits) + QStringLiteral(" total");
    for (qint64 count : buckets)
        strip.bars.append(globalActivityHeatColor(count, maximum));
    strip.axis = hourly ? QStringList{"12 AM", "12 PM", "11 PM"} : QStringList{"6d ago", "today"};
    return strip;
}

// Gives a value from 0 to 1: 1800 of 3600 seconds is 0.5, and 90 of 60 is cut to 1. The divisor is
// at least one second, so a maximum of 0 does not divide by zero.
double globalFocusBarFraction(double seconds, double maxSeconds)
{
    const double fraction = seconds / std::max(maxSeconds, 1.0);
    // Written as a negation so that a value that is not a number also gives 0, as negative times
    // do.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

// The longest focus time must come from the same list of rows, or the bars cannot be compared with
// each other.
GlobalProjectRowModel globalProjectRowModel(const GlobalProjectActivitySummary &project, double maxFocusSeconds,
                                            GlobalProjectFilterMode filter, Date now)
{
    GlobalProjectRowModel row;
    row.projectPath = project.projectPath;
    row.projectName = project.projectName;
    row.dirtyHeader = filter == GlobalProjectFilterMode::dirtyOnly;
    row.lastFocusText = QStringLiteral("last ")
                        + (project.lastFocusedAt ? focusEventTimeText(*project.lastFocusedAt, now) : emDash);
    row.dirtyText = dirtyText(project.dirtyFileCount);
    row.branchText = project.branchName.value_or(QStringLiteral("no branch"));
    row.fileCountText = QString::number(project.recentFileChanges.size()) + QStringLiteral(" files");
    row.focusedText = QStringLiteral("focused ") + focusDurationText(project.focusSecondsToday);
    row.commitText = {countedNoun(project.commitsToday, QStringLiteral("commit")), project.commitsToday >= 1 ? green : text3};
    // Changed lines come first, then the dirty count, then "clean". No changed lines and 3 dirty
    // files give "3 dirty" in orange; 4 added lines give "+4/-0" whatever the dirty count.
    if (project.linesAdded + project.linesRemoved >= 1)
        row.changeLine = lineCounts(project.linesAdded, project.linesRemoved, false);
    else if (project.dirtyFileCount >= 1)
        row.changeLine = {{row.dirtyText, orange}};
    else
        row.changeLine = {{QStringLiteral("clean"), text3}};
    // When no row in the list has focus time, the pill and the bar fraction stay unset. Otherwise
    // a row without focus time still gets a pill, with its flag off.
    if (maxFocusSeconds > 0) {
        row.pill = GlobalProjectRowModel::Pill{focusDurationText(project.focusSecondsToday),
                                               project.focusSecondsToday > 0};
        row.focusFraction = globalFocusBarFraction(project.focusSecondsToday, maxFocusSeconds);
    }
    row.hideTitle = QStringLiteral("Hide ") + project.projectName + QStringLiteral(" project");
    return row;
}

// Missing values become readable text: a dash for a project never focused, "no branch" without a
// branch name.
GlobalProjectDetailModel globalProjectDetailModel(const GlobalProjectActivitySummary &project, Date now)
{
    GlobalProjectDetailModel detail;
    detail.focusValue = focusDurationText(project.focusSecondsToday) + QStringLiteral(" across ")
                        + countedNoun(project.focusSpanCount, QStringLiteral("span"));
    detail.lastValue = project.lastFocusedAt ? focusEventTimeText(*project.lastFocusedAt, now) : emDash;
    // The latest session's label is added only beside a live count, so a leftover label does not
    // appear next to "No live sessions".
    if (project.liveSessionCount != 0) {
        detail.liveValue = QString::number(project.liveSessionCount) + QStringLiteral(" live");
        if (project.latestSessionLabel)
            detail.liveValue += bullet + *project.latestSessionLabel;
    } else {
        detail.liveValue = QStringLiteral("No live sessions");
    }
    detail.gitValue = project.branchName.value_or(QStringLiteral("no branch")) + bullet
                      + (project.dirtyFileCount != 0 ? dirtyText(project.dirtyFileCount) : QStringLiteral("clean"))
                      + bullet + QString::number(project.commitsToday) + QStringLiteral(" commits • +")
                      + QString::number(project.linesAdded) + QStringLiteral("/-")
                      + QString::number(project.linesRemoved) + bullet
                      + QString::number(project.recentFileChanges.size()) + QStringLiteral(" files");
    detail.path = project.projectPath;
    detail.githubRepo = project.githubRepo;

    // mid() copes with shorter lists, so no length check is needed. The first entries are taken in
    // the order given; nothing is sorted here.
    for (const SinceLastFocusHistoryEntry &entry : project.recentFocuses.mid(0, GlobalProjectDetailModel::focusLimit))
        detail.focuses.append({entry.id, sinceLastFocusCurrentLabel(entry), focusEventTimeText(entry.focusedAt, now),
                               sinceLastFocusRollup(entry.toolCallDelta, entry.agentTodoDelta, entry.gitStatusDelta,
                                                    entry.commitDelta, entry.processChangeDelta)});
    for (const GlobalGitCommitActivity &commit : project.recentCommits.mid(0, GlobalProjectDetailModel::commitLimit))
        detail.commits.append({commit.id(), commit.subject,
                               shortCommitHash(commit.commitHash) + QStringLiteral(" · ")
                                   + focusEventTimeText(commit.authoredAt, now)});
    for (const FocusGitActivity &change : project.recentFileChanges.mid(0, GlobalProjectDetailModel::fileChangeLimit)) {
        GlobalProjectDetailModel::FileChange file{change.id, change.status, change.fileName, std::nullopt};
        // A rename shows the new name with the old one as its note; other changes show their line
        // counts there instead.
        if (const auto rename = change.renameComponents()) {
            file.name = rename->to;
            file.note = QStringLiteral("from ") + rename->from;
        } else {
            file.note = change.lineDeltaSummary();
        }
        detail.fileChanges.append(file);
    }
    return detail;
}

// Keeps the first commits up to the limit in the order received, so the list must arrive in the
// order it is to be shown.
QList<GlobalRecentCommitModel> globalRecentCommitModels(const QList<GlobalGitCommitActivity> &commits, Date now)
{
    QList<GlobalRecentCommitModel> models;
    for (const GlobalGitCommitActivity &commit : commits.mid(0, GlobalRecentCommitModel::limit))
        models.append({commit.id(), commit.repoName, relativeDateText(commit.authoredAt, now),
                       shortCommitHash(commit.commitHash), commit.subject});
    return models;
}

// A hash shorter than seven characters comes back whole, and an empty one stays empty.
QString shortCommitHash(const QString &hash)
{
    return hash.left(7);
}

} // namespace qm
