/*
 * Scores session records against local-storage hints, worktree leases and two lists of folders,
 * then sorts them together with the folders left over. A record is first completed from its lease,
 * because the paths gained there take part in the folder matching. The paths of every record are
 * kept beside its candidate, so that a second pass can tell which folders no session covers. The
 * wanted folders are built once per ranking and remember whether they exist, which keeps disk
 * checks few. The weights let a current session outrank every candidate that is not current.
 */
#include "desktop/claudedesktop/claude_desktop_session_ranking.h"

#include "base/last_path_component.h"
#include "base/standardized_path.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

namespace Score = ClaudeDesktopSessionScore;

// The folder part of a path, without copying: "" for a bare name, "/" for "/x".
QStringView parentOf(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? path.left(1) : path.left(slash);
}

QStringView lastComponentOf(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// A folder the sessions are matched against; whether it exists is asked at most once.
class WantedPath {
public:
    // The slash form keeps "/me/app" from matching "/me/application". It is built from m_path,
    // which must therefore stay declared before it.
    explicit WantedPath(const QString &path)
        : m_path(standardizedPath(path.trimmed())), m_pathWithSlash(m_path + u'/')
    {
    }

    const QString &path() const { return m_path; }

    bool matches(const QString &candidate) const
    {
        // Either folder may lie inside the other: "/me/app" matches both "/me/app/src" and "/me".
        // The last test looks for a slash right after the shared part, so "/me/ap" is no parent of
        // "/me/app".
        if (candidate == m_path || candidate.startsWith(m_pathWithSlash)
            || (m_path.size() > candidate.size() && m_path.startsWith(candidate) && m_path[candidate.size()] == u'/'))
            return true;
        // A cut-short name: /me/proj-al stands for its sibling /me/proj-alpha.
        if (parentOf(candidate) != parentOf(m_path) || !lastComponentOf(candidate).startsWith(lastComponentOf(m_path)))
            return false;
        // The disk is asked only after the names fit, and the answer then holds for the life of
        // this object.
        if (!m_exists)
            m_exists = QFileInfo::exists(m_path);
        // A folder that exists stands for itself, even beside a sibling with a longer name.
        return !*m_exists;
    }

    bool matchesAny(const QStringList &candidates) const
    {
        return std::any_of(candidates.begin(), candidates.end(), [&](const QString &c) { return matches(c); });
    }

private:
    QString m_path;
    QString m_pathWithSlash;
    mutable std::optional<bool> m_exists;
};

QStringList standardizedCandidatePaths(const QList<std::optional<QString>> &paths)
{
    QStringList standardized;
    for (const std::optional<QString> &path : paths) {
        if (path)
            standardized.append(standardizedPath(path->trimmed()));
    }
    return standardized;
}

QStringList candidatePaths(const ClaudeDesktopWindowContext &context)
{
    return standardizedCandidatePaths({context.projectPath(), context.cwd, context.originCwd, context.worktreePath});
}

QString sessionKey(const ClaudeDesktopSessionRecord &record)
{
    if (record.context.sessionID)
        return *record.context.sessionID;
    const QString fileName = lastPathComponent(record.filePath);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

void completeFromLease(ClaudeDesktopWindowContext &context, const GitWorktreeLease &lease)
{
    // The session file wins; the lease only fills what it left open.
    if (!context.worktreePath && lease.path)
        context.worktreePath = lease.path;
    if (!context.worktreeName && lease.name)
        context.worktreeName = lease.name;
    if (!context.originCwd && lease.baseRepo)
        context.originCwd = lease.baseRepo;
}

ClaudeDesktopSessionCandidate scored(const ClaudeDesktopSessionRecord &record, const ActiveLocalStorageHints &hints,
                                     const QList<WantedPath> &running, const QList<WantedPath> &selected,
                                     const QHash<QString, GitWorktreeLease> &leases, QStringList &pathsOut)
{
    const QString key = sessionKey(record);
    // A copy, so that lease data reaches the candidate but not the caller's record.
    ClaudeDesktopWindowContext context = record.context;
    const auto lease = leases.constFind(key);
    const bool leased = lease != leases.cend();
    if (leased)
        completeFromLease(context, *lease);
    pathsOut = candidatePaths(context);

    qint64 runningPoints = 0;
    // Only the first match counts, so the list's order matters: a hit at index 0 gives 420 points,
    // one at a later index 160, and several hits do not add up.
    for (qsizetype i = 0; i < running.size(); ++i) {
        if (running[i].matchesAny(pathsOut)) {
            runningPoints = i == 0 ? Score::firstRunningPath : Score::laterRunningPath;
            break;
        }
    }
    const bool inSelectedFolder =
        std::any_of(selected.begin(), selected.end(), [&](const WantedPath &w) { return w.matchesAny(pathsOut); });
    // Both flags are used twice, for their points and for the penalty below: a session merely
    // mentioned outside the selected folders nets 80 - 180 = -100 before recency.
    const bool mentioned = hints.localSessionIDs.contains(key);
    const bool mentionedAsCli = hints.cliSessionIDs.contains(key);

    qint64 score = 0;
    // Without this, the other points reach at most 80 + 80 + 60 + 420 + 220 + 20 = 880. A current
    // session never falls below 1000 + 80 - 180 = 900, so it stays ahead.
    if (hints.currentSessionIDs.contains(key))
        score += Score::current;
    if (mentioned)
        score += Score::mentioned;
    if (mentionedAsCli)
        score += Score::mentionedAsCli;
    if (leased)
        score += Score::leasedWorktree;
    score += runningPoints;
    if (inSelectedFolder)
        score += Score::selectedFolder;
    // A session Claude Desktop knows, but outside every folder selected there.
    if (!inSelectedFolder && runningPoints == 0 && !hints.selectedFolders.isEmpty() && (mentioned || mentionedAsCli))
        score += Score::outsideSelectedFolders;
    score += claudeDesktopRecencyPoints(record.activityAt);
    return {std::move(context), score, record.activityAt, record.modifiedAt};
}

QList<WantedPath> wantedPaths(const QStringList &paths)
{
    // Blank entries keep their place, because the score depends on a path's index.
    QList<WantedPath> wanted;
    wanted.reserve(paths.size());
    for (const QString &path : paths)
        wanted.append(WantedPath(path));
    return wanted;
}

// With 260 points such a folder ranks below a session on the first running path (at least 420) and
// above one that has only recency points.
ClaudeDesktopSessionCandidate folderCandidate(const QString &path, const ActiveLocalStorageHints &hints)
{
    ClaudeDesktopWindowContext context;
    context.title = lastPathComponent(path);
    context.cwd = path;
    context.originCwd = path;
    const Date time = hints.latestModifiedAt.value_or(Date::distantPast());
    return {std::move(context), Score::folderCandidate, time, time};
}

} // namespace

qint64 claudeDesktopRecencyPoints(Date activityAt)
{
    const double seconds = activityAt.secondsSince1970();
    // Written as a negation so that NaN, like zero and dates before 1970, gives no points.
    if (!(seconds > 0))
        return 0;
    // 1.7e9 seconds give 1 point. The cap is applied while the value is still a double, so a huge
    // date cannot overflow the cast.
    return qint64(std::min(double(Score::maximumRecency), std::floor(seconds / 1e9)));
}

bool claudeDesktopPathsMatch(const QString &path, const QList<std::optional<QString>> &candidatePaths)
{
    return WantedPath(path).matchesAny(standardizedCandidatePaths(candidatePaths));
}

ClaudeDesktopSessionCandidate scoredClaudeDesktopSession(const ClaudeDesktopSessionRecord &record,
                                                         const ActiveLocalStorageHints &hints,
                                                         const QStringList &runningPaths,
                                                         const QHash<QString, GitWorktreeLease> &leases)
{
    QStringList paths;
    return scored(record, hints, wantedPaths(runningPaths), wantedPaths(hints.selectedFolders), leases, paths);
}

QList<ClaudeDesktopSessionCandidate> rankClaudeDesktopSessions(const QList<ClaudeDesktopSessionRecord> &records,
                                                              const ActiveLocalStorageHints &hints,
                                                              const QStringList &runningPaths,
                                                              const QHash<QString, GitWorktreeLease> &leases)
{
    const QList<WantedPath> running = wantedPaths(runningPaths);
    const QList<WantedPath> selected = wantedPaths(hints.selectedFolders);

    QList<ClaudeDesktopSessionCandidate> candidates;
    QList<QStringList> sessionPaths;
    candidates.reserve(records.size());
    sessionPaths.reserve(records.size());
    for (const ClaudeDesktopSessionRecord &record : records) {
        QStringList paths;
        candidates.append(scored(record, hints, running, selected, leases, paths));
        sessionPaths.append(std::move(paths));
    }

    // A running or selected folder that no session covers is still worth showing.
    for (const QList<WantedPath> *folders : {&running, &selected}) {
        for (const WantedPath &folder : *folders) {
            // A session covers a folder however low its score, and a folder inside or around one
            // of its paths counts as covered too.
            const bool covered = std::any_of(sessionPaths.begin(), sessionPaths.end(),
                                             [&](const QStringList &paths) { return folder.matchesAny(paths); });
            if (!covered && !folder.path().isEmpty())
                candidates.append(folderCandidate(folder.path(), hints));
        }
    }

    // Candidates equal in score and both dates keep their order here, sessions in record order
    // before folders, so equal inputs give an equal ranking.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ClaudeDesktopSessionCandidate &a, const ClaudeDesktopSessionCandidate &b) {
                         if (a.score != b.score)
                             return a.score > b.score;
                         if (a.activityAt != b.activityAt)
                             return a.activityAt > b.activityAt;
                         return a.modifiedAt > b.modifiedAt;
                     });
    return candidates;
}

} // namespace qm
