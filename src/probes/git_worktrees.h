#pragma once

// Every worktree of a repository with its branch, commit, dirty-file count and distance
// from its upstream, for the Git Status module.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// One record of `git worktree list --porcelain`.
struct ListedGitWorktree {
    QString path; // standardized
    std::optional<QString> head;
    std::optional<QString> branchName;
    bool isDetached = false;
    bool operator==(const ListedGitWorktree &) const = default;
};

// What the branch headers and entries of `git status --porcelain=v2 --branch` (with or
// without -z) say.
struct GitWorktreeStatus {
    std::optional<QString> branchName;
    std::optional<QString> headShort;
    bool isDetached = false;
    qint64 dirtyFileCount = 0;
    std::optional<qint64> aheadCount;
    std::optional<qint64> behindCount;
    std::optional<QString> headID;
    bool operator==(const GitWorktreeStatus &) const = default;
};

// The listed worktrees in git's order; a record without a "worktree " line is dropped.
QList<ListedGitWorktree> parseGitWorktreeList(QStringView output);
// The same from `git worktree list --porcelain -z`, whose fields end with a NUL: paths
// are taken as they are, line breaks and blanks at their ends included.
QList<ListedGitWorktree> parseNulSeparatedGitWorktreeList(QStringView output);

GitWorktreeStatus parseGitWorktreeStatus(QStringView output);

// Probes one listed worktree with a status command (runGitStatus); a worktree whose
// status cannot be read (folder deleted, bare repository) stays, unavailable, with
// git's message. `currentWorktreePath` is the standardized top level the snapshot is
// taken for.
GitWorktreeEntry loadGitWorktreeEntry(const ListedGitWorktree &worktree, const QString &currentWorktreePath,
                                      const CommandRunner &run = runCommand);
// The same from a status already read (`runGitStatus`, anywhere inside the worktree).
GitWorktreeEntry gitWorktreeEntry(const ListedGitWorktree &worktree, const QString &currentWorktreePath,
                                  const CommandResult &status);

// The worktrees git lists for the repository holding `path`, before any of them is
// probed: the top level of `path`, the repository's common folder and the list (never
// empty); absent outside a repository or when git lists none.
struct GitWorktreeListing {
    QString topLevel;
    QString commonDir;
    QList<ListedGitWorktree> listed;
};
std::optional<GitWorktreeListing> listGitWorktrees(const QString &path, const CommandRunner &run = runCommand);
// The snapshot of a listing: each worktree probed, the current one from
// `currentWorktreeStatus` when given (as below).
GitWorktreeSnapshot gitWorktreeSnapshot(const GitWorktreeListing &listing, const CommandRunner &run = runCommand,
                                        const std::optional<CommandResult> &currentWorktreeStatus = {});

// All worktrees of the repository holding `path`; absent outside a repository or when
// git lists none. `currentWorktreeStatus`, when given, is `runGitStatus` of `path`,
// read for the changed files: the current worktree is not asked again.
std::optional<GitWorktreeSnapshot> loadGitWorktreeSnapshot(const QString &path, const CommandRunner &run = runCommand,
                                                           const std::optional<CommandResult> &currentWorktreeStatus = {});

} // namespace qm
