#pragma once

// The working-tree state of a repository for the Git Status module: changed files,
// the branch line with its distance from the upstream, and the unstaged diff summary
// and per-file line counts. Each probe runs git through `run` (8 s) and yields its
// empty result on any failure.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

struct GitWorktreeStatus;

// The status list never shows more changed files than this, nor more untracked ones, so
// a large untracked tree cannot flood the module. Each kind has a limit of its own: git
// lists untracked files last, and one limit for both hid every untracked file behind 60
// changes.
inline constexpr qsizetype gitStatusEntryLimit = 60;

// Parses `git status --porcelain=v1 -z`: in git's order, the first `gitStatusEntryLimit`
// changed files and the first `gitStatusEntryLimit` untracked ones, noise files left
// out. `fileName` is the path as it is ("a b.txt", "café.txt"), a rename or copy
// "old -> new"; only a path that holds " -> ", starts with a double quote or holds a
// control character keeps git's C-style quotes, so that it reads as one path on one line.
QList<GitStatusEntry> parseGitStatus(QStringView porcelain);

// A work tree's state is read once, as `git status --porcelain=v2 --branch -z`
// (`runGitStatus`): the changed files come from its entries and the worktree's branch,
// head, distance and dirty count from the same output (parseGitWorktreeStatus). Never
// a file-system monitor daemon (gitArguments).
CommandResult runGitStatus(const QString &path, const CommandRunner &run = runCommand);
// The entries of a `--porcelain=v2 -z` output as the records `--porcelain=v1 -z` gives
// for them, in v1's order, so that parseGitStatus reads them as it reads v1.
QString porcelainV1FromV2(QStringView porcelainV2);
// The changed files of `runGitStatus`'s result; none when it failed.
QList<GitStatusEntry> gitStatusEntries(const CommandResult &status);
QList<GitStatusEntry> loadGitStatus(const QString &path, const CommandRunner &run = runCommand);

// "main", or "main ↑2 ↓0" when the branch is ahead of or behind its upstream.
// `aheadBehindCounts` is the output of `rev-list --left-right --count @{upstream}...HEAD`
// (behind, then ahead), absent when that command failed.
QString gitBranchLine(const QString &branchName, const std::optional<QString> &aheadBehindCounts);
// The same line from the branch header of `runGitStatus`'s output, which holds the
// distance already (parseGitWorktreeStatus); absent for a detached HEAD.
std::optional<QString> gitBranchLine(const GitWorktreeStatus &status);
// Absent for a detached HEAD or outside a repository.
std::optional<QString> loadGitBranch(const QString &path, const CommandRunner &run = runCommand);

// git's `diff --stat` text of the unstaged changes; absent when there are none.
std::optional<QString> loadGitDiffSummary(const QString &path, const CommandRunner &run = runCommand);

// Parses `git diff --numstat -z`, file names written as in the status list; a count git
// shows as "-" (binary) is 0.
QList<GitDiffStatEntry> parseGitDiffStats(QStringView numstat);
QList<GitDiffStatEntry> loadGitDiffStats(const QString &path, const CommandRunner &run = runCommand);

// Whether a path as git prints it (a rename's "old -> new" included) names a file that
// operating systems leave in folders (.DS_Store, Thumbs.db, ._*, ...).
bool isIgnorableGitNoisePath(QStringView path);
// The same test for one single path.
bool isIgnorableGitNoiseCandidate(QStringView candidate);

// The paths of a status entry's file name: a rename reads "old -> new", and either side
// may be in git's C-style quotes ("a -> b.txt", "tab\there"). `path` is the current
// path, unquoted.
struct GitStatusPaths {
    std::optional<QString> originalPath;
    QString path;
    bool operator==(const GitStatusPaths &) const = default;
};
GitStatusPaths gitStatusPaths(QStringView fileName);

// The path a git or file command must receive for a status entry's file name: unquoted
// and, for a rename, the new path.
QString gitCommandPath(QStringView fileName);

} // namespace qm
