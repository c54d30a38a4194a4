/*
 * Turns the store's fields into the cross-project view: the folders to scan, a status line, merged
 * daily records and one row per project. The rows come from a join by path. Git projects open the
 * list of row paths, focus records outside them add paths of their own, and live sessions are then
 * attached to the paths already there. The lookup maps hold pointers into the state's lists, so
 * those lists must stay unchanged until the call returns.
 */
#include "store/global_project_activities.h"

#include "base/last_path_component.h"
#include "base/localized_compare.h"
#include "base/standardized_path.h"
#include "store/focus_arbitration.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

namespace qm {

namespace {

// Pairs a list, which keeps the order, with a set, which answers the duplicate test; add() is the
// one place where both grow.
class OrderedPathSet {
public:
    void add(const std::optional<QString> &path)
    {
        if (!path)
            return;
        // Trimmed before the duplicate test, so "/a" and " /a " become one entry. Nothing else is
        // normalised: "/a" and "/a/" stay two.
        const QString trimmed = path->trimmed();
        if (trimmed.isEmpty() || m_seen.contains(trimmed))
            return;
        m_seen.insert(trimmed);
        m_paths.append(trimmed);
    }
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
    QSet<QString> m_seen;
};

// Absent dates lose: a missing incoming date is never later, and a present one beats a missing
// kept one. Equal dates keep what is there, so the first entry met wins a tie.
bool laterDate(const std::optional<Date> &incoming, const std::optional<Date> &kept)
{
    return incoming && (!kept || *incoming > *kept);
}

// Session "main", window 1, pane 0 reads "main:1.0".
QString sessionLabel(const SessionFocusSummary &summary)
{
    return summary.sessionName + u':' + summary.windowIndex + u'.' + summary.paneIndex;
}

} // namespace

QStringList globalGitActivityCandidatePaths(const SidebarStoreState &state,
                                            const std::optional<QString> &currentProjectPath)
{
    OrderedPathSet paths;
    paths.add(currentProjectPath);
    paths.add(state.tmuxProjectRootPath);
    paths.add(state.tmuxGitRootPath);
    if (state.claudeDesktopFocusedWindow)
        paths.add(state.claudeDesktopFocusedWindow->projectPath());
    if (state.codexFocusedWindow)
        paths.add(state.codexFocusedWindow->projectPath);
    if (state.t3CodeFocusedWindow)
        paths.add(state.t3CodeFocusedWindow->projectPath);
    if (state.tmuxFocusedPane)
        paths.add(state.tmuxFocusedPane->currentPath);
    for (const SessionPaneEntry &pane : state.tmuxSessionPanes)
        paths.add(pane.currentPath);
    for (const SessionFocusSummary &summary : state.globalSessionFocusSummaries)
        paths.add(summary.currentPath);
    // Projects focused during the range count even without a live session.
    for (const DailyProjectActivityRecord &record : state.globalDailyProjectActivities)
        paths.add(record.projectPath);
    return paths.paths();
}

QString globalGitActivityStatusText(const GlobalGitActivitySnapshot &snapshot, const QString &dateRangeLabel)
{
    if (snapshot.projects.isEmpty())
        return QStringLiteral("No git repositories detected.");
    qint64 commits = 0;
    qint64 added = 0;
    qint64 removed = 0;
    qint64 dirty = 0;
    for (const GlobalGitProjectActivity &project : snapshot.projects) {
        commits += project.commitsToday;
        added += project.linesAdded;
        removed += project.linesRemoved;
        // Counts projects, not files: three projects with 3, 0 and 5 dirty files give "2 dirty".
        if (project.dirtyFileCount > 0)
            ++dirty;
    }
    const qsizetype projects = snapshot.projects.size();
    QString text = QString::number(commits) + QStringLiteral(" commits ") + dateRangeLabel + QStringLiteral(" across ")
        + QString::number(projects) + (projects == 1 ? QStringLiteral(" project") : QStringLiteral(" projects"))
        + QStringLiteral(" \u2022 +") + QString::number(added) + QStringLiteral(" / -") + QString::number(removed);
    if (dirty > 0)
        text += QStringLiteral(" \u2022 ") + QString::number(dirty) + QStringLiteral(" dirty");
    return text;
}

std::optional<Date> latestGlobalActivityDate(const std::optional<SessionFocusSummary> &summary)
{
    if (!summary)
        return std::nullopt;
    // When just one of the two dates is present, that one is returned; when both are equal, the
    // focus date is.
    if (laterDate(summary->lastUnfocusedAt, summary->lastFocusedAt))
        return summary->lastUnfocusedAt;
    return summary->lastFocusedAt;
}

QList<DailyProjectActivityRecord>
combineDailyProjectActivityRecords(const QList<QList<DailyProjectActivityRecord>> &days)
{
    QList<DailyProjectActivityRecord> combined;
    // Positions rather than pointers, because appending to `combined` can move its records. They
    // hold until the sort, after which the map is no longer read.
    QHash<QString, qsizetype> indexByPath;
    for (const QList<DailyProjectActivityRecord> &day : days) {
        for (const DailyProjectActivityRecord &record : day) {
            const auto found = indexByPath.constFind(record.projectPath);
            if (found == indexByPath.cend()) {
                indexByPath.insert(record.projectPath, combined.size());
                combined.append(record);
                continue;
            }
            DailyProjectActivityRecord &kept = combined[*found];
            kept.totalFocusedSeconds += record.totalFocusedSeconds;
            kept.focusSpanCount += record.focusSpanCount;
            // Session name and pane move together with the focus date, so the three describe the
            // same focus. The unfocus date is compared separately below and may come from another
            // day's record.
            if (laterDate(record.lastFocusedAt, kept.lastFocusedAt)) {
                kept.lastFocusedAt = record.lastFocusedAt;
                kept.lastSessionName = record.lastSessionName;
                kept.lastPaneID = record.lastPaneID;
            }
            if (laterDate(record.lastUnfocusedAt, kept.lastUnfocusedAt))
                kept.lastUnfocusedAt = record.lastUnfocusedAt;
        }
    }
    // Paths with 600 + 300 and 800 seconds sort as 900 before 800. Records equal in both time and
    // folder name keep the order in which their paths were first met.
    std::stable_sort(combined.begin(), combined.end(),
                     [](const DailyProjectActivityRecord &a, const DailyProjectActivityRecord &b) {
                         if (a.totalFocusedSeconds != b.totalFocusedSeconds)
                             return a.totalFocusedSeconds > b.totalFocusedSeconds;
                         return localizedStandardLess(lastPathComponent(a.projectPath),
                                                      lastPathComponent(b.projectPath));
                     });
    return combined;
}

// Works in three steps: settle the row paths, group the records and sessions under them, then fill
// and sort the rows. The row paths must be complete before sessions are matched, since a session
// may belong to a row that only a focus record created.
QList<GlobalProjectActivitySummary> buildGlobalProjectActivities(const SidebarStoreState &state,
                                                                 const RecentProjectFocuses &recentFocuses)
{
    QHash<QString, const GlobalGitProjectActivity *> gitByPath;
    QStringList gitPaths;
    for (const GlobalGitProjectActivity &project : state.globalGitActivityProjects) {
        gitByPath.insert(project.projectPath, &project);
        gitPaths.append(project.projectPath);
    }
    QHash<QString, QList<GlobalGitCommitActivity>> commitsByRepo;
    for (const GlobalGitCommitActivity &commit : state.globalGitRecentCommits)
        commitsByRepo[commit.repoPath].append(commit);

    // Focus time in a folder inside a repository counts for the repository.
    QHash<QString, QString> rowPathByDailyPath;
    QStringList rowPaths = gitPaths;
    QSet<QString> rowPathSet(gitPaths.cbegin(), gitPaths.cend());
    for (const DailyProjectActivityRecord &record : state.globalDailyProjectActivities) {
        // The same path can occur in several daily records; its row is looked up once and reused
        // for the others when they are grouped below.
        if (rowPathByDailyPath.contains(record.projectPath))
            continue;
        // Searches the repositories alone, not the rows added so far, so one record's folder never
        // absorbs another's. With "/w/app" scanned, "/w/app/src" counts for "/w/app", while
        // "/notes" and "/notes/old" outside it become two rows.
        const QString rowPath = deepestContainingPath(record.projectPath, gitPaths).value_or(record.projectPath);
        rowPathByDailyPath.insert(record.projectPath, rowPath);
        if (!rowPathSet.contains(rowPath)) {
            rowPathSet.insert(rowPath);
            rowPaths.append(rowPath);
        }
    }
    QHash<QString, QList<const DailyProjectActivityRecord *>> dailyByRowPath;
    for (const DailyProjectActivityRecord &record : state.globalDailyProjectActivities)
        dailyByRowPath[rowPathByDailyPath.value(record.projectPath)].append(&record);

    // A session outside every row keeps its own path, which then matches no row.
    QHash<QString, QList<const SessionFocusSummary *>> sessionsByRowPath;
    // Sessions add no rows: `rowPaths` is final here, and the loop that builds the rows walks that
    // list, not the keys of this map.
    for (const SessionFocusSummary &summary : state.globalSessionFocusSummaries) {
        const QString key =
            matchedGlobalProjectPath(summary.currentPath, rowPaths).value_or(standardizedPath(summary.currentPath));
        sessionsByRowPath[key].append(&summary);
    }

    QList<GlobalProjectActivitySummary> rows;
    for (const QString &path : std::as_const(rowPaths)) {
        // For a path without an entry, value() gives an empty list or a null pointer, which the
        // code below relies on instead of testing the maps.
        const QList<const DailyProjectActivityRecord *> daily = dailyByRowPath.value(path);
        const GlobalGitProjectActivity *git = gitByPath.value(path);
        const QList<const SessionFocusSummary *> sessions = sessionsByRowPath.value(path);
        if (daily.isEmpty() && !git && sessions.isEmpty())
            continue;

        GlobalProjectActivitySummary row;
        row.projectPath = path;
        row.projectName = lastPathComponent(path);
        // Several folders can feed one repository row: 300 seconds at its root and 120 in a
        // subfolder show as 420.
        for (const DailyProjectActivityRecord *record : daily) {
            row.focusSecondsToday += record->totalFocusedSeconds;
            row.focusSpanCount += record->focusSpanCount;
            if (laterDate(record->lastFocusedAt, row.lastFocusedAt))
                row.lastFocusedAt = record->lastFocusedAt;
        }

        const SessionFocusSummary *latestSession = nullptr;
        std::optional<Date> latestSessionDate;
        for (const SessionFocusSummary *session : sessions) {
            const std::optional<Date> date = latestGlobalActivityDate(*session);
            // The first session is taken even without a date, so a row with sessions always gets a
            // label. After that only a strictly later date replaces it.
            if (!latestSession || laterDate(date, latestSessionDate)) {
                latestSession = session;
                latestSessionDate = date;
            }
        }
        row.liveSessionCount = sessions.size();
        if (latestSession) {
            row.latestSessionLabel = sessionLabel(*latestSession);
            // The session's date just fills a gap; a date from the daily records stays even when
            // the session's is later.
            if (!row.lastFocusedAt)
                row.lastFocusedAt = latestSessionDate;
        }

        // A row without a repository keeps the initial values of these fields, and with them ranks
        // by its unchanged commit count in the sort below.
        if (git) {
            row.branchName = git->branchName;
            row.dirtyFileCount = git->dirtyFileCount;
            row.commitsToday = git->commitsToday;
            row.linesAdded = git->linesAdded;
            row.linesRemoved = git->linesRemoved;
            row.commitTimestamps = git->commitTimestamps;
            row.githubRepo = git->githubRepo;
        }
        const QList<GlobalGitCommitActivity> commits = commitsByRepo.value(path);
        // Takes the front of the list in the state's own order, without sorting by date. The
        // minimum is needed because first() must not be asked for more entries than the list has.
        row.recentCommits = commits.first(std::min(globalProjectRecentCommitLimit, commits.size()));

        row.recentFocuses = recentFocuses ? recentFocuses(path, globalProjectRecentFocusLimit)
                                          : QList<SinceLastFocusHistoryEntry>();
        // The callback is given the limit but not relied on to keep it. Cutting here, before the
        // file changes are gathered, also keeps changes from surplus focus periods out of the row.
        if (row.recentFocuses.size() > globalProjectRecentFocusLimit)
            row.recentFocuses.resize(globalProjectRecentFocusLimit);
        QSet<QString> seenFileIDs;
        for (const SinceLastFocusHistoryEntry &focus : std::as_const(row.recentFocuses)) {
            for (const FocusGitActivity &change : focus.gitActivities) {
                // Leaves the inner loop only. Later focus periods are still visited, but each
                // stops at its first change, so the limit holds across all of them.
                if (row.recentFileChanges.size() >= globalProjectRecentFileChangeLimit)
                    break;
                // A change seen in several focus periods is listed once, at its first occurrence,
                // and repeats do not use up the limit.
                if (seenFileIDs.contains(change.id))
                    continue;
                seenFileIDs.insert(change.id);
                row.recentFileChanges.append(change);
            }
        }
        rows.append(std::move(row));
    }

    std::stable_sort(rows.begin(), rows.end(),
                     [](const GlobalProjectActivitySummary &a, const GlobalProjectActivitySummary &b) {
                         if (a.focusSecondsToday != b.focusSecondsToday)
                             return a.focusSecondsToday > b.focusSecondsToday;
                         // Dated rows come before undated ones. The two optionals differ at this
                         // point, so at most one is empty, and two undated rows fall through to
                         // the commit count; the comparison thus stays a valid strict ordering,
                         // which the sort requires.
                         if (a.lastFocusedAt != b.lastFocusedAt) {
                             if (!a.lastFocusedAt || !b.lastFocusedAt)
                                 return a.lastFocusedAt.has_value();
                             return *a.lastFocusedAt > *b.lastFocusedAt;
                         }
                         if (a.commitsToday != b.commitsToday)
                             return a.commitsToday > b.commitsToday;
                         return localizedStandardLess(a.projectName, b.projectName);
                     });
    return rows;
}

} // namespace qm
