#pragma once

// The focused tmux pane and its project's data, as the tmux monitor last reported them
// through applyTmuxPollResult (the pinned pane and the file-tree refresh token are
// written by views).
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "base/date.h"
#include "models/tmux_models.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct TmuxProjectState {
    std::optional<QString> tmuxPinnedPaneID;
    qint64 tmuxFileTreeRefreshToken = 0;
    std::optional<TmuxPaneContext> tmuxFocusedPane;
    QList<SessionPaneEntry> tmuxSessionPanes;
    QList<FileTreeEntry> tmuxFileTree;
    QStringList tmuxGitHistory;
    std::optional<QString> tmuxGitRootPath;
    std::optional<QString> tmuxProjectRootPath;
    QList<EnvironmentEntry> tmuxEnvironment;
    QList<DependencyEntry> tmuxDependencies;
    QList<GitStatusEntry> tmuxGitStatusEntries;
    std::optional<QString> tmuxGitBranch;
    std::optional<QString> tmuxGitDiffSummary;
    QList<GitDiffStatEntry> tmuxGitDiffStats;
    // Compared without its updatedAt.
    std::optional<GitWorktreeSnapshot> tmuxGitWorktreeSnapshot;
    QList<ListeningPortEntry> tmuxListeningPorts;
    QList<DevProcessEntry> tmuxDevProcesses;
    QList<RuntimeEntry> tmuxRuntimes;
    // The project the git fields (status to worktrees, history, dependencies), the file
    // tree and the listening ports with the dev processes were read for, set when they
    // arrive and cleared with them; a card shows them only under that project's header
    // (see ProjectDataReadiness), and a focus snapshot takes them only for that project.
    std::optional<QString> tmuxGitDataProjectPath;
    std::optional<QString> tmuxFileTreeProjectPath;
    std::optional<QString> tmuxProcessesProjectPath;
    QString tmuxStatusText = QStringLiteral("Waiting for tmux focus...");
    std::optional<QString> tmuxDetectionSource;
    std::optional<Date> tmuxLastUpdatedAt;
};

#define QM_TMUXPROJECTSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(TmuxProjectState, name, member)
QM_TMUX_PROJECT_FIELDS(QM_TMUXPROJECTSTATE_FIELD_TRAITS)
#undef QM_TMUXPROJECTSTATE_FIELD_TRAITS

} // namespace qm
