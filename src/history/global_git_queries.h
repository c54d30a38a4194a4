#pragma once

// The git runs of the cross-project activity scan and the parsers of their output.
// Every query reads a failure (git missing, not a repository, a non-zero exit, the
// time-out) as empty output and returns its empty or zero value; none reports an error.

#include "models/global_git_activity.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// A sidebar that refreshes often must not hang on one slow repository.
inline constexpr double globalGitRunTimeout = 2.5;
inline constexpr int globalGitRecentCommitLimit = 24;
inline constexpr int globalGitCommitTimestampLimit = 1000;

// Runs `git -c core.fsmonitor=false <arguments>` through `run` with the time-out above;
// git's standard output on success, "" on any failure.
QString runGit(const QStringList &arguments, const CommandRunner &run);

// "--since=<ISO 8601 UTC>" and, for a closed range, "--until=<ISO 8601 UTC>".
QStringList gitDateRangeArguments(const GlobalGitActivityDateRange &range);

// Output split at every kind of line break (a CR LF pair is one), empty lines dropped.
QList<QStringView> gitOutputLines(QStringView output);

struct GitLineTotals {
    qint64 added = 0;
    qint64 removed = 0;
    bool operator==(const GitLineTotals &) const = default;
};

struct WorkingTreeStatus {
    std::optional<QString> branchName;
    qint64 dirtyFileCount = 0;
    bool operator==(const WorkingTreeStatus &) const = default;
};

// Lines of "<hash>\x1f<seconds>\x1f<subject>"; lines with fewer fields or an unreadable
// time are skipped.
QList<GlobalGitCommitActivity> parseRecentCommits(QStringView output, const QString &repoPath,
                                                  const QString &repoName);
// 0 when empty or not a number.
qint64 parseCommitCount(QStringView output);
QList<Date> parseCommitTimestamps(QStringView output);
// `git log --numstat` lines; binary entries ("-" counts) and noise files add nothing.
GitLineTotals parseLineTotals(QStringView output);
// The branch and the dirty-file count of `git status --porcelain=2 --branch`.
WorkingTreeStatus parseWorkingTreeStatus(QStringView output);

QList<GlobalGitCommitActivity> loadRecentCommits(const QString &repoPath, const QString &repoName,
                                                 const GlobalGitActivityDateRange &range, const CommandRunner &run);
qint64 loadCommitCount(const QString &repoPath, const GlobalGitActivityDateRange &range, const CommandRunner &run);
QList<Date> loadCommitTimestamps(const QString &repoPath, const GlobalGitActivityDateRange &range,
                                 const CommandRunner &run);
GitLineTotals loadLineTotals(const QString &repoPath, const GlobalGitActivityDateRange &range, const CommandRunner &run);
WorkingTreeStatus loadWorkingTreeStatus(const QString &repoPath, const CommandRunner &run);
// The trimmed output of `rev-parse --show-toplevel`; empty outside a repository.
QString loadRepoTopLevel(const QString &path, const CommandRunner &run);

} // namespace qm
