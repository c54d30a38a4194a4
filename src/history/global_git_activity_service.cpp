/*
 * Turns a list of paths into one activity snapshot: it resolves the paths to repository roots,
 * runs git for the roots without a live cache entry, and merges cached and fresh results. A
 * request takes the lock once and holds it to the end; the private helpers use the caches without
 * locking and count on that. Pool workers only fill slots set aside for them, while the requesting
 * thread alone reads and writes the caches.
 */
#include "history/global_git_activity_service.h"

#include "base/localized_compare.h"
#include "base/number_text.h"
#include "base/parallel_indices.h"
#include "base/standardized_path.h"
#include "history/github_remote.h"
#include "history/global_git_queries.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

QString lastPathComponent(const QString &path)
{
    // The root has nothing after its last slash, so the section below would give an empty name.
    // "/a/b" gives "b".
    if (path == u"/")
        return path;
    return path.section(u'/', -1);
}

template <typename Entry>
void dropExpired(QHash<QString, Entry> &cache, Date now)
{
    // Lookups demand an expiry later than `now`, so an entry expiring exactly at `now` is dead for
    // both and nothing still usable is dropped.
    cache.removeIf([now](const auto &entry) { return entry.value().expiresAt <= now; });
}

} // namespace

// The working set of one repository while its queries run. The paths and the name are set before
// the jobs start and only read by them; each later field is written by exactly one query.
struct GlobalGitActivityService::RepoComputation {
    QString projectPath;
    QString repoRootPath;
    QString repoName;
    QList<GlobalGitCommitActivity> recentCommits;
    qint64 commitCount = 0;
    QList<Date> commitTimestamps;
    GitLineTotals lineTotals;
    WorkingTreeStatus workingTree;
    std::optional<GitHubRemoteContext> githubRemote;
};

GlobalGitActivityService::GlobalGitActivityService(CommandRunner run, int maxParallelRuns)
    : m_run(std::move(run)), m_pool(std::make_unique<QThreadPool>())
{
    // Zero and negative limits both fall back to the core count, with at least one thread.
    m_pool->setMaxThreadCount(maxParallelRuns > 0 ? maxParallelRuns : std::max(1, QThread::idealThreadCount()));
}

GlobalGitActivityService::~GlobalGitActivityService()
{
    // Lets the jobs finish while the members they use still exist. The destructor has to be
    // defined here, where QThreadPool is a complete type, because the unique_ptr deletes it.
    m_pool->waitForDone();
}

GlobalGitActivityService &GlobalGitActivityService::shared()
{
    // Built on first use, which C++ makes thread-safe, with the default runner and one thread per
    // core.
    static GlobalGitActivityService service;
    return service;
}

// Both ends of the range are in the key, so a repository has a separate entry per range. A range
// whose end moved with the clock would get a new key, and so a miss, on every call.
QString GlobalGitActivityService::activityCacheKey(const QString &projectPath, const GlobalGitActivityDateRange &range)
{
    return projectPath + u'|' + shortestNumberText(range.since.secondsSince1970()) + u'|' +
           (range.until ? shortestNumberText(range.until->secondsSince1970()) : QStringLiteral("open"));
}

qsizetype GlobalGitActivityService::repoRootCacheCount() const
{
    std::lock_guard lock(m_mutex);
    return m_repoRootCache.size();
}

qsizetype GlobalGitActivityService::activityCacheCount() const
{
    std::lock_guard lock(m_mutex);
    return m_activityCache.size();
}

// Gives one answer per path, in the order of the input. The caller must hold m_mutex.
QList<std::optional<QString>> GlobalGitActivityService::resolveRepoRoots(const QStringList &standardizedPaths,
                                                                          bool forceRefresh, Date now)
{
    QList<std::optional<QString>> roots(standardizedPaths.size());
    QList<qsizetype> toRun;
    for (qsizetype i = 0; i < standardizedPaths.size(); ++i) {
        const auto cached = m_repoRootCache.constFind(standardizedPaths[i]);
        // A live entry without a root is a hit too: it answers that the path is in no repository,
        // and git is not asked again.
        if (!forceRefresh && cached != m_repoRootCache.cend() && cached->expiresAt > now)
            roots[i] = cached->rootPath;
        else
            toRun.append(i);
    }
    if (toRun.isEmpty())
        return roots;

    // Workers write only their own slot of a plain vector (a QList could detach).
    std::vector<QString> answers(size_t(toRun.size()));
    // The history names every folder ever focused; many are gone by now, and a folder
    // that is not there is in no repository without starting git to say so.
    runForEachIndex(*m_pool, toRun.size(), [&](qsizetype job) {
        const QString &path = standardizedPaths.at(toRun.at(job));
        if (QFileInfo(path).isDir())
            answers[size_t(job)] = loadRepoTopLevel(path, m_run);
    });

    dropExpired(m_repoRootCache, now);
    for (qsizetype job = 0; job < toRun.size(); ++job) {
        const qsizetype i = toRun[job];
        CachedRepoRoot entry;
        // A missing folder, a failed run and a folder outside any repository all arrive here as
        // empty text. The short lifetime means that a new repository or a passing failure is
        // noticed after 10 seconds, not 300.
        if (answers[size_t(job)].isEmpty()) {
            entry.expiresAt = now.addingSeconds(repoRootNegativeCacheTTL);
        } else {
            // The snapshot resolves the roots themselves next, so they must have the standardised
            // form that the cache keys use.
            entry.rootPath = standardizedPath(answers[size_t(job)]);
            entry.expiresAt = now.addingSeconds(repoRootPositiveCacheTTL);
        }
        roots[i] = entry.rootPath;
        m_repoRootCache.insert(standardizedPaths[i], entry);
    }
    return roots;
}

// Removes duplicates twice: by path, so that no folder is resolved twice, then by root, since
// several folders can share a repository. "/a/x" and "/a/y" inside repository "/a" give just "/a".
// The first appearance decides the order.
QStringList GlobalGitActivityService::uniqueProjectPaths(const QStringList &paths, bool forceRefresh, Date now)
{
    QStringList standardized;
    QSet<QString> seen;
    for (const QString &path : paths) {
        const QString key = standardizedPath(path);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        standardized.append(key);
    }

    const QList<std::optional<QString>> roots = resolveRepoRoots(standardized, forceRefresh, now);
    QStringList unique;
    QSet<QString> collected;
    for (const std::optional<QString> &root : roots) {
        if (!root || collected.contains(*root))
            continue;
        collected.insert(*root);
        unique.append(*root);
    }
    return unique;
}

void GlobalGitActivityService::computeActivities(QList<RepoComputation> &computations,
                                                 const GlobalGitActivityDateRange &range)
{
    // Every query of every repository is a job of its own, so one repository with
    // a slow history does not hold up the rest; the remote lookup is one job because
    // its runs depend on each other.
    enum Query { RecentCommits, CommitCount, CommitTimestamps, LineTotals, WorkingTree, Remote, QueryCount };
    // Taken once before the workers start, because data() on a non-const QList may detach, which
    // must not happen on several threads at once.
    RepoComputation *repos = computations.data();
    // The job number encodes repository and query: with six queries, job 14 is repository 14 / 6 =
    // 2 and query 14 % 6 = 2, the commit timestamps. No two jobs share a field, so they need no
    // lock.
    runForEachIndex(*m_pool, computations.size() * QueryCount, [&](qsizetype job) {
        RepoComputation &repo = repos[job / QueryCount];
        switch (Query(job % QueryCount)) {
        case RecentCommits:
            repo.recentCommits = loadRecentCommits(repo.projectPath, repo.repoName, range, m_run);
            break;
        case CommitCount:
            repo.commitCount = loadCommitCount(repo.projectPath, range, m_run);
            break;
        case CommitTimestamps:
            repo.commitTimestamps = loadCommitTimestamps(repo.projectPath, range, m_run);
            break;
        case LineTotals:
            repo.lineTotals = loadLineTotals(repo.projectPath, range, m_run);
            break;
        case WorkingTree:
            repo.workingTree = loadWorkingTreeStatus(repo.projectPath, m_run);
            break;
        case Remote:
            repo.githubRemote = loadGitHubRemote(repo.repoRootPath, m_run);
            break;
        case QueryCount:
            break;
        }
    });
}

GlobalGitActivitySnapshot GlobalGitActivityService::snapshot(const QStringList &paths,
                                                             const std::optional<GlobalGitActivityDateRange> &dateRange,
                                                             Date now, bool forceRefresh)
{
    std::lock_guard lock(m_mutex);
    // Settled once, so that the cache lookups, the git runs and the stored keys agree on the
    // range.
    const GlobalGitActivityDateRange range = dateRange.value_or(GlobalGitActivityDateRange::today(now));

    const QStringList roots = uniqueProjectPaths(paths, forceRefresh, now);
    // A root is resolved once more, never forced: normally a cache hit, a git run only
    // when the request named a folder below the root.
    const QList<std::optional<QString>> rootsOfRoots = resolveRepoRoots(roots, false, now);

    // Per root, in walk order: the cached activity, or a computation to fill in.
    QList<std::optional<CachedRepoActivity>> activities(roots.size());
    QList<RepoComputation> computations;
    // computedIndices[c] is the slot of `activities` that computations[c] fills. It puts fresh
    // results back among the cached ones in walk order, which decides ties in the sorts below.
    QList<qsizetype> computedIndices;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        if (!rootsOfRoots[i])
            continue;
        // A forced refresh skips only the lookup; its results are still stored and replace the
        // older entry.
        if (!forceRefresh) {
            const auto cached = m_activityCache.constFind(activityCacheKey(roots[i], range));
            if (cached != m_activityCache.cend() && cached->expiresAt > now) {
                activities[i] = *cached;
                continue;
            }
        }
        RepoComputation computation;
        computation.projectPath = roots[i];
        computation.repoRootPath = *rootsOfRoots[i];
        computation.repoName = lastPathComponent(roots[i]);
        computations.append(computation);
        computedIndices.append(i);
    }

    if (!computations.isEmpty()) {
        computeActivities(computations, range);
        dropExpired(m_activityCache, now);
        for (qsizetype c = 0; c < computations.size(); ++c) {
            const RepoComputation &repo = computations[c];
            GlobalGitProjectActivity project;
            project.projectPath = repo.projectPath;
            project.repoRootPath = repo.repoRootPath;
            project.repoPath = repo.projectPath;
            project.repoName = repo.repoName;
            project.branchName = repo.workingTree.branchName;
            project.dirtyFileCount = repo.workingTree.dirtyFileCount;
            // Holds the count for the requested range, whichever days that covers.
            project.commitsToday = repo.commitCount;
            if (!repo.recentCommits.isEmpty())
                project.latestCommitAt = repo.recentCommits.first().authoredAt;
            project.linesAdded = repo.lineTotals.added;
            project.linesRemoved = repo.lineTotals.removed;
            project.commitTimestamps = repo.commitTimestamps;
            project.githubRemote = repo.githubRemote;
            if (repo.githubRemote) {
                project.githubRepo = repo.githubRemote->owner + u'/' + repo.githubRemote->repository;
                project.githubURL = repo.githubRemote->webURL;
            }
            // The lifetime counts from the caller's `now`, not from when git finished, so slow
            // runs use up part of the 45 seconds.
            CachedRepoActivity entry{now.addingSeconds(cacheTTL), project, repo.recentCommits};
            m_activityCache.insert(activityCacheKey(repo.projectPath, range), entry);
            activities[computedIndices[c]] = std::move(entry);
        }
    }

    GlobalGitActivitySnapshot snapshot;
    snapshot.generatedAt = now;
    for (const std::optional<CachedRepoActivity> &activity : activities) {
        if (!activity)
            continue;
        snapshot.projects.append(activity->project);
        snapshot.recentCommits.append(activity->recentCommits);
    }
    // More commits win outright: 3 commits with no dirty files come before 2 commits with 9. Rows
    // equal in all three keys keep their walk order.
    std::stable_sort(snapshot.projects.begin(), snapshot.projects.end(),
                     [](const GlobalGitProjectActivity &a, const GlobalGitProjectActivity &b) {
                         if (a.commitsToday != b.commitsToday)
                             return a.commitsToday > b.commitsToday;
                         if (a.dirtyFileCount != b.dirtyFileCount)
                             return a.dirtyFileCount > b.dirtyFileCount;
                         return localizedStandardLess(a.repoName, b.repoName);
                     });
    // Each repository brings up to 24 commits, so three can bring 72. The cut must follow the
    // sort, or newer commits of a later repository could be lost.
    std::stable_sort(snapshot.recentCommits.begin(), snapshot.recentCommits.end(),
                     [](const GlobalGitCommitActivity &a, const GlobalGitCommitActivity &b) {
                         return a.authoredAt > b.authoredAt;
                     });
    // The size test is needed because resize() would pad a shorter list with empty commits.
    if (snapshot.recentCommits.size() > recentCommitLimit)
        snapshot.recentCommits.resize(recentCommitLimit);
    return snapshot;
}

} // namespace qm
