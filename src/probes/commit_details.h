#pragma once

// One commit for the history popover, the inspector and the viewer: its summary, its
// patch with change totals, and the repository's web address.

#include "models/commit_diff_result.h"
#include "models/commit_summary.h"
#include "probes/command_runner.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

struct CommitStatTotals {
    qint64 filesChanged = 0;
    qint64 insertions = 0;
    qint64 deletions = 0;
    bool operator==(const CommitStatTotals &) const = default;
};

// Reads git's closing "--stat" line ("3 files changed, 10 insertions(+), 2 deletions(-)"),
// the last non-empty line of `statOutput`; a missing total is 0.
CommitStatTotals parseCommitStatTotals(QStringView statOutput);

// Parses `git show --no-patch --format=%H%n%an%n%aI%n%B%n---REFS---%n%D`; the totals and
// the remote address are left for the caller. Absent when the output is too short.
std::optional<CommitSummary> parseCommitSummary(QStringView output);

// Absent when the commit cannot be shown (unknown hash, not a repository, time-out).
std::optional<CommitSummary> loadCommitSummary(const QString &hash, const QString &gitRoot,
                                               const CommandRunner &run = runCommand);

// Always answers; a patch that cannot be loaded reads "Failed to load diff.".
CommitDiffResult loadCommitDiff(const QString &hash, const QString &gitRoot, const CommandRunner &run = runCommand);

// The web address of a remote address: "git@host:team/app.git" and
// "https://host/team/app.git" both give "https://host/team/app". Credentials in the
// address ("https://user:token@host/...") are dropped, so they never reach a view.
// Absent for any other form (ssh://, a local path).
std::optional<QString> webAddressFromRemoteAddress(QStringView address);

// The web address of the `origin` remote; absent without one.
std::optional<QString> remoteWebURL(const QString &gitRoot, const CommandRunner &run = runCommand);

} // namespace qm
