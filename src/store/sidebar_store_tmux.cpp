// Everything the tmux monitor learns enters here: full pane polls and the partial
// results of its git, file-tree and pane-list refreshes. A result carries only what it
// knows; the store copies that and never clears what a result does not carry, except
// the project data of a pane the user left.

#include "store/sidebar_store.h"

#include "base/last_path_component.h"

namespace qm {

namespace {

std::optional<QString> nonEmptyText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace


namespace {

QString paneLabel(const TmuxPaneContext &pane)
{
    return pane.sessionName + u':' + pane.windowIndex + u'.' + pane.paneIndex;
}

} // namespace

void SidebarStore::applyTmuxPollResult(const TmuxPollResult &result)
{
    // Demo mode keeps its example data.
    if (m_state.isDemoModeEnabled)
        return;

    const std::optional<TmuxPaneContext> storedPane = m_state.tmuxFocusedPane;
    const std::optional<QString> storedToken = storedPane ? std::optional(storedPane->paneToken()) : std::nullopt;
    const std::optional<QString> newToken = result.paneToken ? result.paneToken
        : result.pane                                        ? std::optional(result.pane->paneToken())
                                                             : std::nullopt;
    const bool paneChanged = newToken && newToken != storedToken;

    std::optional<ActiveFocusComputation> previous;
    if (m_tracksFocusHistory)
        previous = previousActiveFocus();

    bool changed = false;
    changed |= assign<Field::TmuxFocusedPane>(result.pane);
    changed |= assign<Field::TmuxStatusText>(result.statusText);
    if (result.detectionSource)
        changed |= assign<Field::TmuxDetectionSource>(result.detectionSource);
    if (result.fileTree)
        changed |= assign<Field::TmuxFileTree>(*result.fileTree);
    if (result.sessionPanes)
        changed |= assign<Field::TmuxSessionPanes>(*result.sessionPanes);

    // The project data of the pane the user left is dropped unless this result brings
    // the new pane's.
    if (result.gitHistory)
        changed |= assign<Field::TmuxGitHistory>(*result.gitHistory);
    else if (paneChanged)
        changed |= clear<Field::TmuxGitHistory>();
    if (result.gitRootPath)
        changed |= assign<Field::TmuxGitRootPath>(result.gitRootPath);
    else if (!result.pane || paneChanged || result.gitHistory)
        changed |= clear<Field::TmuxGitRootPath>();
    if (result.projectRootPath)
        changed |= assign<Field::TmuxProjectRootPath>(result.projectRootPath);
    else if (!result.pane || paneChanged)
        changed |= clear<Field::TmuxProjectRootPath>();
    if (result.environment)
        changed |= assign<Field::TmuxEnvironment>(*result.environment);
    else if (paneChanged)
        changed |= clear<Field::TmuxEnvironment>();
    if (result.dependencies)
        changed |= assign<Field::TmuxDependencies>(*result.dependencies);
    else if (paneChanged)
        changed |= clear<Field::TmuxDependencies>();
    if (result.gitStatusEntries)
        changed |= assign<Field::TmuxGitStatusEntries>(*result.gitStatusEntries);
    else if (paneChanged)
        changed |= clear<Field::TmuxGitStatusEntries>();
    // An empty branch or diff summary is a refresh that found none (a detached HEAD, a
    // clean tree): the stale text goes rather than stay beside the new status.
    if (result.gitBranch)
        changed |= assign<Field::TmuxGitBranch>(nonEmptyText(result.gitBranch));
    else if (!result.pane || paneChanged)
        changed |= clear<Field::TmuxGitBranch>();
    if (result.gitDiffSummary)
        changed |= assign<Field::TmuxGitDiffSummary>(nonEmptyText(result.gitDiffSummary));
    else if (paneChanged)
        changed |= clear<Field::TmuxGitDiffSummary>();
    if (result.gitDiffStats)
        changed |= assign<Field::TmuxGitDiffStats>(*result.gitDiffStats);
    else if (paneChanged)
        changed |= clear<Field::TmuxGitDiffStats>();
    if (result.gitWorktreeSnapshot)
        changed |= assign<Field::TmuxGitWorktreeSnapshot>(result.gitWorktreeSnapshot);
    else if (paneChanged)
        changed |= clear<Field::TmuxGitWorktreeSnapshot>();
    if (result.listeningPorts)
        changed |= assign<Field::TmuxListeningPorts>(*result.listeningPorts);
    else if (paneChanged)
        changed |= clear<Field::TmuxListeningPorts>();
    if (result.devProcesses)
        changed |= assign<Field::TmuxDevProcesses>(*result.devProcesses);
    else if (paneChanged)
        changed |= clear<Field::TmuxDevProcesses>();
    if (result.runtimes)
        changed |= assign<Field::TmuxRuntimes>(*result.runtimes);
    else if (paneChanged)
        changed |= clear<Field::TmuxRuntimes>();

    if (result.clearStaleContext) {
        changed |= clear<Field::TmuxFileTree>();
        changed |= clear<Field::TmuxGitHistory>();
        changed |= clear<Field::TmuxEnvironment>();
        changed |= clear<Field::TmuxDependencies>();
        changed |= clear<Field::TmuxGitRootPath>();
        changed |= clear<Field::TmuxProjectRootPath>();
        changed |= clear<Field::TmuxGitStatusEntries>();
        changed |= clear<Field::TmuxGitBranch>();
        changed |= clear<Field::TmuxGitDiffSummary>();
        changed |= clear<Field::TmuxGitDiffStats>();
        changed |= clear<Field::TmuxGitWorktreeSnapshot>();
        changed |= clear<Field::TmuxListeningPorts>();
        changed |= clear<Field::TmuxDevProcesses>();
        changed |= clear<Field::TmuxRuntimes>();
    }

    if (result.pane && (!storedPane || storedPane->paneToken() != result.pane->paneToken())) {
        const QString folder = m_state.tmuxProjectRootPath ? *m_state.tmuxProjectRootPath : result.pane->currentPath;
        appendTimeline(QStringLiteral("Tmux focus changed"),
                       paneLabel(*result.pane) + QStringLiteral(" / ") + lastPathComponent(folder),
                       QStringLiteral("terminal"));
        changed = true;
    }

    if (m_tracksFocusHistory) {
        if (!changed && currentActiveFocusIdentityProbe() == previous->identity) {
            if (!m_cachedActiveFocusComputation)
                m_cachedActiveFocusComputation = computeActiveFocusState();
            return;
        }
        const QString reason = m_state.isClaudeDesktopFrontmost ? QStringLiteral("claude_desktop_active")
            : m_state.isCodexFrontmost                           ? QStringLiteral("codex_active")
            : m_state.isT3CodeFrontmost                          ? QStringLiteral("t3code_active")
            : result.detectionSource                             ? *result.detectionSource
                                                                 : QStringLiteral("unknown");
        reconcileActiveFocus(*previous, reason, std::nullopt);
    }

    if (changed) {
        assign<Field::TmuxLastUpdatedAt>(result.updatedAt);
        refreshStatuses();
    }
}

void SidebarStore::clearTmuxContextForSetupState()
{
    if (m_state.isDemoModeEnabled)
        return;
    clear<Field::TmuxPinnedPaneID>();
    clear<Field::TmuxFocusedPane>();
    clear<Field::TmuxSessionPanes>();
    clear<Field::TmuxFileTree>();
    clear<Field::TmuxGitHistory>();
    clear<Field::TmuxGitRootPath>();
    clear<Field::TmuxProjectRootPath>();
    clear<Field::TmuxEnvironment>();
    clear<Field::TmuxDependencies>();
    clear<Field::TmuxGitStatusEntries>();
    clear<Field::TmuxGitBranch>();
    clear<Field::TmuxGitDiffSummary>();
    clear<Field::TmuxGitDiffStats>();
    clear<Field::TmuxGitWorktreeSnapshot>();
    clear<Field::TmuxListeningPorts>();
    clear<Field::TmuxDevProcesses>();
    clear<Field::TmuxRuntimes>();
    clear<Field::TmuxDetectionSource>();
    assign<Field::TmuxStatusText>(QStringLiteral("Waiting for tmux setup..."));
    refreshStatuses();
}

} // namespace qm
