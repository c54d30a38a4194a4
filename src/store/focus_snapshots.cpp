/*
 * Builds the record of the active focus and the short text that identifies it.
 * computeActiveFocusState() finds the project path, collects the bounded inputs, builds the
 * snapshot from both and derives the identity from the result. currentActiveFocusIdentityProbe()
 * reaches the same identity straight from the state, so a change to the order of applications or
 * to the fallbacks must be made in both places. Everything is read from the state passed in, and
 * nothing is stored between calls.
 */
#include "store/focus_snapshots.h"

#include "store/focus_activity_lists.h"
#include "store/focus_arbitration.h"

namespace qm {

namespace {

const QString noneIdentity = QStringLiteral("none");

// Both ways of computing an identity go through here, which keeps their format equal. For a tmux
// pane "%3" the result is the raw value of the tmux source followed by "|%3".
QString identity(FocusSourceKind source, const QString &identifier)
{
    return rawValue(source) + u'|' + identifier;
}

// Fills the part that is the same for desktop and tmux snapshots; identifier, title and paths are
// left to the caller. Goals come from the state's transcript summaries, the other lists from
// `inputs`.
FocusSnapshot snapshotWithInputs(FocusSourceKind source, const FocusSnapshotInputs &inputs,
                                 const SidebarStoreState &state)
{
    FocusSnapshot snapshot;
    snapshot.focusSource = source;
    snapshot.toolCallCount = inputs.toolCallCount;
    snapshot.agentTodoCount = inputs.agentTodoCount;
    snapshot.gitStatusCount = inputs.gitStatusCount;
    snapshot.recentToolNames = inputs.recentToolNames;
    snapshot.openTodoTitles = inputs.openTodoTitles;
    snapshot.changedGitFiles = inputs.changedGitFiles;
    snapshot.toolActivities = inputs.toolActivities;
    snapshot.gitActivities = inputs.gitActivities;
    snapshot.commitActivities = inputs.commitActivities;
    snapshot.processActivities = inputs.processActivities;
    snapshot.goalActivities = focusGoalActivities(state.codexTranscriptSummary, state.claudeTranscriptSummary,
                                                  state.openCodeTranscriptSummary);
    return snapshot;
}

FocusSnapshot desktopSnapshot(FocusSourceKind source, const QString &bundleID, const QString &identifier,
                              const QString &title, const std::optional<QString> &contextProjectPath,
                              const std::optional<QString> &projectPath, const FocusSnapshotInputs &inputs,
                              const SidebarStoreState &state, const ProjectIDLookup &projectID)
{
    FocusSnapshot snapshot = snapshotWithInputs(source, inputs, state);
    snapshot.focusIdentifier = identifier;
    snapshot.appBundleID = bundleID;
    snapshot.focusTitle = title;
    // The window's own path wins over the caller's. The project id is looked up from the path
    // chosen here, so this line has to come first.
    snapshot.projectPath = contextProjectPath ? contextProjectPath : projectPath;
    snapshot.projectID = projectID(snapshot.projectPath);
    snapshot.currentPath = snapshot.projectPath;
    return snapshot;
}

// `data` when it was read for `project` (its owner), else nothing.
template <typename List>
const List &currentProjectData(const List &data, const std::optional<QString> &owner,
                               const std::optional<QString> &project)
{
    // The function returns a reference, so the empty list must outlive the call; a local or
    // temporary one would dangle. Two absent paths count as equal, so data without an owner passes
    // when there is no current project.
    static const List none;
    return owner == project ? data : none;
}

} // namespace

FocusSnapshotInputs focusSnapshotInputs(const SidebarStoreState &state, FocusListLimits limits)
{
    // The git data and the processes of a project the user left (a desktop application's
    // window took the focus, say) stay until the monitor brings the new project's; a
    // snapshot of the new focus must not record them as its own.
    const std::optional<QString> project = currentProjectPath(state);
    // The three git lists share one owner path while the processes have their own, since the two
    // can belong to different projects for a while. These are references into `state`, not copies.
    const auto &status = currentProjectData(state.tmuxGitStatusEntries, state.tmuxGitDataProjectPath, project);
    const auto &diffStats = currentProjectData(state.tmuxGitDiffStats, state.tmuxGitDataProjectPath, project);
    const auto &history = currentProjectData(state.tmuxGitHistory, state.tmuxGitDataProjectPath, project);
    const auto &processes = currentProjectData(state.tmuxDevProcesses, state.tmuxProcessesProjectPath, project);

    FocusSnapshotInputs inputs;
    inputs.toolCallCount = state.toolCallTimeline.size();
    inputs.agentTodoCount = state.agentTodoItems.size();
    inputs.gitStatusCount = status.size();
    for (const ToolCallTimelineEntry &entry : state.toolCallTimeline) {
        if (inputs.recentToolNames.size() == limits.toolNames)
            break;
        inputs.recentToolNames.append(entry.toolName);
    }
    for (const AgentTodoItem &item : state.agentTodoItems) {
        // Compared with the titles kept so far, so completed items, which are skipped below, do
        // not use up places.
        if (inputs.openTodoTitles.size() == limits.todoTitles)
            break;
        if (item.status != AgentTodoStatus::completed)
            inputs.openTodoTitles.append(item.text);
    }
    for (const GitStatusEntry &entry : status) {
        if (inputs.changedGitFiles.size() == limits.gitFiles)
            break;
        inputs.changedGitFiles.append(entry.fileName);
    }
    // The activity lists obey the fixed limits in focus_activity_lists.h, not `limits`. The git
    // and process lists are built from the checked references above; passing the state's fields
    // directly would bring back another project's data.
    inputs.toolActivities = focusToolActivities(state.toolCallTimeline);
    inputs.gitActivities = focusGitActivities(status, diffStats);
    inputs.commitActivities = focusCommitActivities(history);
    inputs.processActivities = focusProcessActivities(processes);
    return inputs;
}

std::optional<FocusSnapshot> activeFocusSnapshot(const SidebarStoreState &state,
                                                 const std::optional<QString> &projectPath,
                                                 const FocusSnapshotInputs &inputs, const ProjectIDLookup &projectID)
{
    if (state.isCodexFrontmost) {
        const auto &context = state.codexFocusedWindow;
        // An application in front without a known window ends the search: falling through would
        // record the tmux pane as the focus while the user is elsewhere.
        if (!context)
            return std::nullopt;
        return desktopSnapshot(FocusSourceKind::codex, QStringLiteral("com.openai.codex"), context->focusIdentifier(),
                               context->displayTitle(), context->projectPath, projectPath, inputs, state, projectID);
    }
    if (state.isClaudeDesktopFrontmost) {
        const auto &context = state.claudeDesktopFocusedWindow;
        if (!context)
            return std::nullopt;
        return desktopSnapshot(FocusSourceKind::claudeDesktop, QStringLiteral("com.anthropic.claudefordesktop"),
                               context->focusIdentifier(), context->displayTitle(), context->projectPath(),
                               projectPath, inputs, state, projectID);
    }
    if (state.isT3CodeFrontmost) {
        const auto &context = state.t3CodeFocusedWindow;
        if (!context)
            return std::nullopt;
        return desktopSnapshot(FocusSourceKind::t3Code, QStringLiteral("com.t3tools.t3code"),
                               context->focusIdentifier(), context->displayTitle(), context->projectPath, projectPath,
                               inputs, state, projectID);
    }
    const auto &pane = state.tmuxFocusedPane;
    // Either one is enough for a tmux focus: a pane without a project path, or a path without a
    // pane.
    if (!pane && !projectPath)
        return std::nullopt;
    FocusSnapshot snapshot = snapshotWithInputs(FocusSourceKind::tmux, inputs, state);
    snapshot.projectPath = projectPath;
    // The path can be absent when only a pane is known, so the lookup has to accept that.
    snapshot.projectID = projectID(projectPath);
    // Without a pane the identifier stays unset, which makes focusIdentity() fall back to the
    // project path. With one, session "main", window 1 and pane 0 give the title "main:1.0".
    if (pane) {
        snapshot.focusIdentifier = pane->paneID;
        snapshot.focusTitle = pane->sessionName + u':' + pane->windowIndex + u'.' + pane->paneIndex;
        snapshot.paneID = pane->paneID;
        snapshot.sessionName = pane->sessionName;
        snapshot.windowIndex = pane->windowIndex;
        snapshot.paneIndex = pane->paneIndex;
        snapshot.currentPath = pane->currentPath;
        snapshot.currentCommand = pane->currentCommand;
    }
    return snapshot;
}

ActiveFocusComputation computeActiveFocusState(const SidebarStoreState &state, const ProjectIDLookup &projectID)
{
    const std::optional<QString> projectPath = currentProjectPath(state);
    // The smaller limits are enough here, as the identity does not depend on the lists at all.
    const FocusSnapshotInputs inputs = focusSnapshotInputs(state, identityFocusListLimits);
    std::optional<FocusSnapshot> snapshot = activeFocusSnapshot(state, projectPath, inputs, projectID);
    // The identity must be taken before the next line moves the snapshot away.
    QString identity = focusIdentity(snapshot);
    return {std::move(snapshot), std::move(identity)};
}

QString focusIdentity(const std::optional<FocusSnapshot> &snapshot)
{
    if (!snapshot)
        return noneIdentity;
    // Snapshots from activeFocusSnapshot() have an identifier or a project path; one with neither
    // would give the source followed by "|none", which differs from the plain "none" of no
    // snapshot.
    return identity(snapshot->focusSource,
                    snapshot->focusIdentifier ? *snapshot->focusIdentifier
                        : snapshot->projectPath ? *snapshot->projectPath
                                                : noneIdentity);
}

// Must give the same text as focusIdentity() on a fresh snapshot, or a comparison of the two would
// report a focus change that did not happen. It skips the lists and the project id lookup, so it
// costs far less.
QString currentActiveFocusIdentityProbe(const SidebarStoreState &state)
{
    if (state.isCodexFrontmost) {
        return state.codexFocusedWindow
            ? identity(FocusSourceKind::codex, state.codexFocusedWindow->focusIdentifier())
            : noneIdentity;
    }
    if (state.isClaudeDesktopFrontmost) {
        return state.claudeDesktopFocusedWindow
            ? identity(FocusSourceKind::claudeDesktop, state.claudeDesktopFocusedWindow->focusIdentifier())
            : noneIdentity;
    }
    if (state.isT3CodeFrontmost) {
        return state.t3CodeFocusedWindow
            ? identity(FocusSourceKind::t3Code, state.t3CodeFocusedWindow->focusIdentifier())
            : noneIdentity;
    }
    if (state.tmuxFocusedPane)
        return identity(FocusSourceKind::tmux, state.tmuxFocusedPane->paneID);
    // Reached only with no desktop application in front and no pane, so this is the tmux project
    // path, matching the fallback in focusIdentity().
    if (const std::optional<QString> path = currentProjectPath(state))
        return identity(FocusSourceKind::tmux, *path);
    return noneIdentity;
}

} // namespace qm
