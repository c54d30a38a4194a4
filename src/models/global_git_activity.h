#pragma once

// The records of the cross-project git scan: the period asked for, one recent commit,
// one repository's activity, and the answer to one request. Plain values; equality
// over every field.

#include "base/date.h"
#include "models/github_remote_context.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct GlobalGitActivityDateRange {
    Date since;
    // Absent: open towards the present.
    std::optional<Date> until;

    // The local calendar day that contains `now`, from its start to the next day's start.
    static GlobalGitActivityDateRange today(Date now);

    bool operator==(const GlobalGitActivityDateRange &) const = default;
};

size_t qHash(const GlobalGitActivityDateRange &range, size_t seed = 0) noexcept;

struct GlobalGitCommitActivity {
    // The repository the commit was read from (its project path).
    QString repoPath;
    // The last component of repoPath.
    QString repoName;
    // Exactly as git printed it.
    QString commitHash;
    // Trimmed.
    QString subject;
    // git's committer time (%ct).
    Date authoredAt;

    QString id() const { return repoPath + u':' + commitHash; }
    bool operator==(const GlobalGitCommitActivity &) const = default;
};

struct GlobalGitProjectActivity {
    // The repository root resolved from a requested path.
    QString projectPath;
    // The root resolved again from projectPath (normally the same path).
    QString repoRootPath;
    // Equal to projectPath; every git query ran on it.
    QString repoPath;
    QString repoName;
    // Absent on a detached head or when git failed.
    std::optional<QString> branchName;
    // Changed (staged or not), unmerged and untracked files.
    qint64 dirtyFileCount = 0;
    // Commits on local branches within the requested range, whatever the range.
    qint64 commitsToday = 0;
    // The time of the newest recent commit; absent when the range holds none.
    std::optional<Date> latestCommitAt;
    // Lines changed in the range, noise and binary files left out.
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    // At most 1000, newest first.
    QList<Date> commitTimestamps;
    std::optional<GitHubRemoteContext> githubRemote;
    // "owner/repository" of githubRemote.
    std::optional<QString> githubRepo;
    // githubRemote's web address.
    std::optional<QString> githubURL;

    QString id() const { return projectPath; }
    bool operator==(const GlobalGitProjectActivity &) const = default;
};

struct GlobalGitActivitySnapshot {
    // The `now` the request was made with.
    Date generatedAt;
    // Most commits first, then most dirty files, then by name.
    QList<GlobalGitProjectActivity> projects;
    // The newest commits across all repositories, at most 24.
    QList<GlobalGitCommitActivity> recentCommits;

    bool operator==(const GlobalGitActivitySnapshot &) const = default;
};

} // namespace qm
