#pragma once

#include "models/global_git_activity.h"
#include "probes/command_runner.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

namespace qm {

// Gathers the git activity of every repository behind a set of paths over one date
// range: branch, dirty files, commits, commit times, changed lines, newest commits and
// GitHub remote. Short-lived caches keep a sidebar that asks often from rerunning git.
//
// Requests run one at a time (a second caller waits); within a request the git runs
// of all repositories run in parallel, up to the number of cores. Every call blocks for
// as long as git takes, so call it from a background task, never the main thread. The
// clock is the caller's `now`, which also decides what in the caches has expired.
class GlobalGitActivityService {
public:
    // Lifetime of a computed repository activity.
    static constexpr double cacheTTL = 45;
    // Lifetime of a found repository root, and of the answer that a path is in none.
    static constexpr double repoRootPositiveCacheTTL = 300;
    static constexpr double repoRootNegativeCacheTTL = 10;
    static constexpr int recentCommitLimit = 24;

    // `maxParallelRuns` 0 means one per core.
    explicit GlobalGitActivityService(CommandRunner run = runCommand, int maxParallelRuns = 0);
    ~GlobalGitActivityService();
    GlobalGitActivityService(const GlobalGitActivityService &) = delete;
    GlobalGitActivityService &operator=(const GlobalGitActivityService &) = delete;

    static GlobalGitActivityService &shared();

    // One project per distinct repository among `paths` (most commits first, then most
    // dirty files, then by name) and the newest 24 commits across them. No range means
    // the local day containing `now`. Never fails: a path outside any repository adds
    // nothing, a failing query leaves its values empty. `forceRefresh` bypasses the
    // activity cache and re-resolves the requested paths.
    GlobalGitActivitySnapshot snapshot(const QStringList &paths,
                                       const std::optional<GlobalGitActivityDateRange> &dateRange, Date now,
                                       bool forceRefresh);

    // "<path>|<since>|<until or open>", the dates as seconds since 1970.
    static QString activityCacheKey(const QString &projectPath, const GlobalGitActivityDateRange &range);

    // Entries held, expired ones included until the next store drops them.
    qsizetype repoRootCacheCount() const;
    qsizetype activityCacheCount() const;

private:
    struct CachedRepoRoot {
        Date expiresAt;
        // Absent: the path is in no repository.
        std::optional<QString> rootPath;
    };
    struct CachedRepoActivity {
        Date expiresAt;
        GlobalGitProjectActivity project;
        // The repository's own newest commits, at most 24, in git's order.
        QList<GlobalGitCommitActivity> recentCommits;
    };
    struct RepoComputation;

    QStringList uniqueProjectPaths(const QStringList &paths, bool forceRefresh, Date now);
    // The roots of the given standardised paths, resolved in parallel where not cached.
    QList<std::optional<QString>> resolveRepoRoots(const QStringList &standardizedPaths, bool forceRefresh, Date now);
    void computeActivities(QList<RepoComputation> &computations, const GlobalGitActivityDateRange &range);

    CommandRunner m_run;
    std::unique_ptr<QThreadPool> m_pool;
    // Held for a whole request: requests run one at a time and the caches need no other guard.
    mutable std::mutex m_mutex;
    QHash<QString, CachedRepoRoot> m_repoRootCache;
    QHash<QString, CachedRepoActivity> m_activityCache;
};

} // namespace qm
