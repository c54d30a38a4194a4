// Everything the tmux monitor learns enters here: full pane polls and the partial
// results of its git, file-tree and pane-list refreshes. A result carries only what it
// knows; the store copies that and never clears what a result does not carry, except
// the project data of a pane the user left.

#include "store/sidebar_store.h"

#include "base/last_path_component.h"
#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/tmux_project_state.h"

#include <tuple>

namespace qm {

namespace {

// When a project-data field that a poll does not carry is dropped.
enum class ClearWhen { never, paneChanged, paneChangedOrNoPane, paneChangedNoPaneOrGitHistory };

template <SidebarStoreField F, auto PollMember, ClearWhen Rule, bool EmptyTextIsNone = false>
struct ProjectDataField {
    static constexpr SidebarStoreField field = F;
    static constexpr auto pollMember = PollMember;
    static constexpr ClearWhen clearWhen = Rule;
    // An empty branch or diff summary is a refresh that found none (a detached HEAD, a
    // clean tree): the stale text goes rather than stay beside the new status.
    static constexpr bool emptyTextIsNone = EmptyTextIsNone;
};

using F = SidebarStoreField;
using P = TmuxPollResult;

// The project data of the focused pane, each field once: how a poll sets it, and what
// `clearStaleContext` and the setup state empty.
using TmuxProjectDataFields = std::tuple<
    ProjectDataField<F::TmuxFileTree, &P::fileTree, ClearWhen::never>,
    ProjectDataField<F::TmuxGitHistory, &P::gitHistory, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxGitRootPath, &P::gitRootPath, ClearWhen::paneChangedNoPaneOrGitHistory>,
    ProjectDataField<F::TmuxProjectRootPath, &P::projectRootPath, ClearWhen::paneChangedOrNoPane>,
    ProjectDataField<F::TmuxEnvironment, &P::environment, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxDependencies, &P::dependencies, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxGitStatusEntries, &P::gitStatusEntries, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxGitBranch, &P::gitBranch, ClearWhen::paneChangedOrNoPane, true>,
    ProjectDataField<F::TmuxGitDiffSummary, &P::gitDiffSummary, ClearWhen::paneChanged, true>,
    ProjectDataField<F::TmuxGitDiffStats, &P::gitDiffStats, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxGitWorktreeSnapshot, &P::gitWorktreeSnapshot, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxListeningPorts, &P::listeningPorts, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxDevProcesses, &P::devProcesses, ClearWhen::paneChanged>,
    ProjectDataField<F::TmuxRuntimes, &P::runtimes, ClearWhen::paneChanged>>;

bool shouldClear(ClearWhen rule, const TmuxPollResult &result, bool paneChanged)
{
    switch (rule) {
    case ClearWhen::never: return false;
    case ClearWhen::paneChanged: return paneChanged;
    case ClearWhen::paneChangedOrNoPane: return paneChanged || !result.pane;
    case ClearWhen::paneChangedNoPaneOrGitHistory: return paneChanged || !result.pane || result.gitHistory;
    }
    return false;
}

std::optional<QString> nonEmptyText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

QString paneLabel(const TmuxPaneContext &pane)
{
    return pane.sessionName + u':' + pane.windowIndex + u'.' + pane.paneIndex;
}

} // namespace

bool SidebarStore::applyTmuxProjectData(const TmuxPollResult &result, bool paneChanged)
{
    // The project data of the pane the user left is dropped unless this result brings
    // the new pane's.
    const auto apply = [&]<typename Entry>(Entry) {
        const auto &carried = result.*Entry::pollMember;
        if (!carried)
            return shouldClear(Entry::clearWhen, result, paneChanged) && clear<Entry::field>();
        using Stored = SidebarStoreFieldType<Entry::field>;
        if constexpr (Entry::emptyTextIsNone)
            return assign<Entry::field>(nonEmptyText(carried));
        else if constexpr (std::is_same_v<Stored, std::remove_cvref_t<decltype(carried)>>)
            return assign<Entry::field>(carried);
        else
            return assign<Entry::field>(*carried);
    };
    bool changed = false;
    std::apply([&](auto... entries) { ((changed |= apply(entries)), ...); }, TmuxProjectDataFields{});
    return changed;
}

bool SidebarStore::noteTmuxProjectDataOwners(const TmuxPollResult &result, bool paneChanged)
{
    // The monitor hands over git data and trees only for the project current when it
    // applies them. Git data that a new pane emptied belongs to no project until the
    // pane's own arrives; the tree stays with its project. (The roots come with pane
    // polls too, so they do not count.)
    const bool carriesGitData = result.gitStatusEntries || result.gitHistory || result.dependencies
        || result.gitBranch || result.gitDiffSummary || result.gitDiffStats || result.gitWorktreeSnapshot;
    const std::optional<QString> project = currentProjectPath();
    bool changed = false;
    if (carriesGitData)
        changed |= assign<Field::TmuxGitDataProjectPath>(project);
    else if (paneChanged)
        changed |= clear<Field::TmuxGitDataProjectPath>();
    if (result.fileTree)
        changed |= assign<Field::TmuxFileTreeProjectPath>(project);
    // The heavy poll hands them over only while the project it probed is current.
    if (result.listeningPorts || result.devProcesses)
        changed |= assign<Field::TmuxProcessesProjectPath>(project);
    else if (paneChanged)
        changed |= clear<Field::TmuxProcessesProjectPath>();
    return changed;
}

bool SidebarStore::clearTmuxProjectData()
{
    bool changed = false;
    std::apply([&](auto... entries) { ((changed |= clear<decltype(entries)::field>()), ...); }, TmuxProjectDataFields{});
    changed |= clear<Field::TmuxGitDataProjectPath>();
    changed |= clear<Field::TmuxFileTreeProjectPath>();
    changed |= clear<Field::TmuxProcessesProjectPath>();
    return changed;
}

ProjectDataReadiness SidebarStore::gitDataReadiness() const
{
    return projectDataReadiness(tmuxProject().tmuxGitDataProjectPath, currentProjectPath());
}

ProjectDataReadiness SidebarStore::fileTreeReadiness() const
{
    return projectDataReadiness(tmuxProject().tmuxFileTreeProjectPath, currentProjectPath());
}

ProjectDataReadiness SidebarStore::processesReadiness() const
{
    return projectDataReadiness(tmuxProject().tmuxProcessesProjectPath, currentProjectPath());
}

void SidebarStore::applyTmuxPollResult(const TmuxPollResult &result)
{
    const Operation operation(*this);
    // Demo mode keeps its example data.
    if (dashboard().isDemoModeEnabled)
        return;

    const std::optional<TmuxPaneContext> storedPane = tmuxProject().tmuxFocusedPane;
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
    if (result.sessionPanes)
        changed |= assign<Field::TmuxSessionPanes>(*result.sessionPanes);
    changed |= applyTmuxProjectData(result, paneChanged);
    changed |= noteTmuxProjectDataOwners(result, paneChanged);
    if (result.clearStaleContext)
        changed |= clearTmuxProjectData();

    if (result.pane && (!storedPane || storedPane->paneToken() != result.pane->paneToken())) {
        const std::optional<QString> &root = tmuxProject().tmuxProjectRootPath;
        const QString folder = root ? *root : result.pane->currentPath;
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
        const DesktopFocusState &desktop = desktopFocus();
        const QString reason = desktop.isClaudeDesktopFrontmost ? QStringLiteral("claude_desktop_active")
            : desktop.isCodexFrontmost                           ? QStringLiteral("codex_active")
            : desktop.isT3CodeFrontmost                          ? QStringLiteral("t3code_active")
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
    const Operation operation(*this);
    if (dashboard().isDemoModeEnabled)
        return;
    clear<Field::TmuxPinnedPaneID>();
    clear<Field::TmuxFocusedPane>();
    clear<Field::TmuxSessionPanes>();
    clearTmuxProjectData();
    clear<Field::TmuxDetectionSource>();
    assign<Field::TmuxStatusText>(QStringLiteral("Waiting for tmux setup..."));
    refreshStatuses();
}

} // namespace qm
