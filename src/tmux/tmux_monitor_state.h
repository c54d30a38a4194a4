#pragma once

// The tmux monitor's bookkeeping between polls. Only the main thread reads or writes
// it; background work gets copies of what it needs.

#include "base/date.h"
#include "models/tmux_models.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

struct TmuxMonitorState {
    // Minimum age of the runtime list before the versions are asked for again.
    static constexpr double runtimeRefreshInterval = 900;
    // Minimum age of a worktree snapshot before it is taken again.
    static constexpr double worktreeSnapshotRefreshInterval = 60;
    // Minimum time between two file-tree refreshes started by the git refresh.
    static constexpr double fileTreeRefreshInterval = 30;

    // One of each kind of background work at a time.
    bool isPolling = false;
    bool isHeavyPolling = false;
    bool isRefreshingGit = false;
    bool pendingGitRefresh = false; // asked for while a git refresh ran; runs once after it
    bool isRefreshingSessions = false;
    bool isRefreshingFileTree = false;

    // The last applied pane poll: "<pane id>|<path>" and the client it was seen through.
    std::optional<QString> lastPaneToken;
    std::optional<QString> lastClientTTY;

    // Git data last handed to the store; 0 after a pane change or without a project.
    size_t lastGitHash = 0;
    std::optional<QString> lastGitRefreshProjectPath;
    std::optional<GitWorktreeSnapshot> lastWorktreeSnapshot;
    std::optional<QString> lastWorktreeSnapshotProjectPath;
    std::optional<Date> lastWorktreeSnapshotAt;
    // The branch line and HEAD commit the last handed-over history was loaded at: the
    // history is loaded again once either moves.
    std::optional<QString> lastGitHistoryBranch;
    std::optional<QString> lastGitHistoryHeadID;

    // The folder whose tree was last examined, and its signature then.
    std::optional<size_t> lastFileTreeSignature;
    std::optional<QString> lastFileTreeProjectPath;
    std::optional<Date> lastFileTreeRefreshAttemptAt;
    // The store's refresh request counter as last served.
    qint64 lastRequestedFileTreeRefreshToken = 0;

    // Modification time of the hook-context file behind the last applied hook result.
    std::optional<Date> lastHookMtime;
    // When an unchanged, no longer fresh hook-context file was last checked again.
    std::optional<Date> lastStaleHookValidationAt;

    // Whether `tmux -V` succeeded at the last start.
    bool tmuxAvailable = false;
    // Applied pane polls in a row that found no pane.
    int consecutiveNoPanePolls = 0;
    std::optional<Date> lastRuntimeRefreshAt;
};

} // namespace qm
