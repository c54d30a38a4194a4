#pragma once

// The git refresh and the file-tree refresh of the current project. Each refresh is
// planned on the main thread from the monitor's bookkeeping, loaded in the background
// and accepted on the main thread only if the project is still the current one. The
// store gets git data only when it changed (by a hash of status, the tracked changed
// files' times and sizes, branch and worktrees) and a file tree only when the folder
// changed or a new one was asked for.

#include "base/date.h"
#include "models/tmux_models.h"
#include "probes/command_runner.h"
#include "tmux/tmux_monitor_state.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct FileTreeRefreshRequest {
    QString root;
    bool force = false; // build a tree even when the folder's signature is unchanged
    bool operator==(const FileTreeRefreshRequest &) const = default;
};

namespace TmuxGitRefresh {

// Depth and size limits of the file tree; history lines and dependencies kept.
inline constexpr int fileTreeMaxDepth = 6;
inline constexpr int fileTreeMaxEntries = 2500;
inline constexpr int gitHistoryLines = 28;
inline constexpr int dependencyLimit = 80;

// What one git refresh loads, decided from the bookkeeping before it starts.
struct GitRefreshPlan {
    QString path;
    bool tokenChanged = false;   // the user asked the file tree to refresh
    bool projectChanged = false; // the project differs from the last one handed over
    bool worktreeDue = false;
    bool fileTreeDue = false;
    std::optional<GitWorktreeSnapshot> cachedSnapshot; // used when the worktrees are not due
    size_t previousHash = 0;
    // Where the history handed over last was loaded: a commit, a checkout or a new
    // upstream distance moves one of them and the history is loaded again.
    std::optional<QString> historyBranch;
    std::optional<QString> historyHeadID;
};

// The plan for `currentProjectPath`, noting a new file-tree request in `state`. Without
// a project the git and file-tree bookkeeping is reset and there is nothing to load.
// `storeHoldsProjectData` says whether the store's git data is the project's: when it
// is not (a new pane, or the setup screen emptied the store), everything is loaded and
// handed over again, even where this monitor last handed over the same.
std::optional<GitRefreshPlan> planGitRefresh(TmuxMonitorState &state,
                                             const std::optional<QString> &currentProjectPath,
                                             qint64 fileTreeRefreshToken, Date now,
                                             bool storeHoldsProjectData = true);

struct GitRefreshData {
    QList<GitStatusEntry> statusEntries;
    size_t statusFileStamps = 0; // the tracked files' times and sizes, as readGitStatusModificationTimes saw them
    std::optional<QString> diffSummary;
    std::optional<QList<GitDiffStatEntry>> diffStats;
    std::optional<QString> branch;
    std::optional<QString> headID;
    std::optional<GitWorktreeSnapshot> worktreeSnapshot;
    size_t hash = 0;
    // Loaded only for a new project, a refresh request, or when the branch line or HEAD
    // moved since the last history.
    std::optional<QStringList> gitHistory;
    std::optional<QString> gitRootPath;
    std::optional<QString> projectRootPath;
    std::optional<QList<DependencyEntry>> dependencies;
};

// Identifies the state that decides whether git data is handed over again: the status
// entries, their tracked files' times and sizes, the branch line and the worktree
// snapshot (without its time). Without the files' stamps an edit to a file that is
// listed already would leave its line counts as they were until its status line changed.
size_t gitStateHash(const QList<GitStatusEntry> &statusEntries, size_t statusFileStamps,
                    const std::optional<QString> &branch, const std::optional<GitWorktreeSnapshot> &worktreeSnapshot);

// Runs the planned git commands: status, branch and HEAD always; history, roots and
// dependencies for a new project or request or when HEAD moved; the diffs only when
// anything moved. For a new project or request the status, the worktree list, the
// history and the two diffs run side by side. Blocks.
GitRefreshData loadGitRefreshData(const GitRefreshPlan &plan, const CommandRunner &run = runCommand);

struct GitRefreshAcceptance {
    // What the store gets; absent when the data is dropped or unchanged.
    std::optional<GitRefreshData> storeData;
    std::optional<FileTreeRefreshRequest> fileTree;
};

// Takes a loaded refresh back into `state`. A refresh for a project that is no longer
// current is dropped.
GitRefreshAcceptance acceptGitRefresh(TmuxMonitorState &state, const GitRefreshPlan &plan, GitRefreshData data,
                                      const std::optional<QString> &currentProjectPath, Date now);

// Copies the git fields of `data` into a partial result.
void fillGitFields(TmuxPollResult &result, GitRefreshData data);

// The folder's signature and, unless it is known and unchanged for the same root (and
// not forced), its new tree; no signature and an empty tree for a folder that cannot be
// read.
struct FileTreeAnswer {
    std::optional<size_t> signature;
    std::optional<QList<FileTreeEntry>> tree;
};
FileTreeAnswer computeFileTreeAnswer(const FileTreeRefreshRequest &request,
                                     const std::optional<size_t> &capturedSignature,
                                     const std::optional<QString> &capturedProjectPath);

// Records the answer in `state` and returns the tree for the store; nothing (and no
// record) when `root` is no longer the current project.
std::optional<QList<FileTreeEntry>> acceptFileTreeAnswer(TmuxMonitorState &state, const QString &root,
                                                         FileTreeAnswer answer,
                                                         const std::optional<QString> &currentProjectPath);

} // namespace TmuxGitRefresh

} // namespace qm
