// The active focus: derived values, and the focus-change step every update runs after
// copying its results, which records a new focus in the history, shows the new
// project's writable modules and emits tmuxContextDidChange.

#include "store/sidebar_store.h"

#include "base/standardized_path.h"
#include "history/focus_history_store.h"
#include "store/focus_arbitration.h"
#include "store/focus_snapshots.h"
#include "store/sidebar_store_state.h"

namespace qm {

namespace {

std::optional<QString> standardizedProjectPath(const std::optional<FocusSnapshot> &snapshot)
{
    if (!snapshot || !snapshot->projectPath)
        return std::nullopt;
    return standardizedPath(*snapshot->projectPath);
}

} // namespace

std::optional<FocusSourceKind> SidebarStore::activeFocusSource() const
{
    return qm::activeFocusSource(*m_state);
}

std::optional<QString> SidebarStore::activeFocusIdentifier() const
{
    return qm::activeFocusIdentifier(*m_state);
}

std::optional<QString> SidebarStore::currentProjectPath() const
{
    return qm::currentProjectPath(*m_state);
}

QString SidebarStore::currentProjectName() const
{
    return qm::currentProjectName(*m_state);
}

ActiveFocusComputation SidebarStore::computeActiveFocusState() const
{
    return qm::computeActiveFocusState(*m_state, m_projectID);
}

QString SidebarStore::currentActiveFocusIdentityProbe() const
{
    return qm::currentActiveFocusIdentityProbe(*m_state);
}

QString SidebarStore::focusIdentity(const std::optional<FocusSnapshot> &snapshot)
{
    return qm::focusIdentity(snapshot);
}

ActiveFocusComputation SidebarStore::previousActiveFocus() const
{
    return m_cachedActiveFocusComputation ? *m_cachedActiveFocusComputation : computeActiveFocusState();
}

std::optional<FocusSnapshot> SidebarStore::sinceLastFocusSnapshot() const
{
    return activeFocusSnapshot(*m_state, currentProjectPath(), focusSnapshotInputs(*m_state, sinceLastFocusListLimits),
                               m_projectID);
}

void SidebarStore::reconcileActiveFocus(const ActiveFocusComputation &previous, const QString &enteredBecause,
                                        const std::optional<TimelineEntry> &timelineEntry)
{
    ActiveFocusComputation current = computeActiveFocusState();
    const bool identityChanged = current.identity != previous.identity;
    // A pane keeps its identity when the shell in it moves to another repository; the
    // writable modules must follow the project all the same, or an edit would land on
    // the one the user left.
    const bool projectChanged = standardizedProjectPath(current.snapshot) != standardizedProjectPath(previous.snapshot);
    // The agent context monitor builds the new project's context when told of the change
    // below; until then the one left behind is neither shown nor recorded as this focus's.
    if ((identityChanged || projectChanged) && clearForeignAgentContext())
        current = computeActiveFocusState();
    m_cachedActiveFocusComputation = current;
    if (identityChanged) {
        if (timelineEntry)
            appendTimeline(timelineEntry->title, timelineEntry->detail, timelineEntry->iconName);
        // While nobody is at the machine the move is not recorded; the resume on the
        // next input opens a span for whatever has the focus then.
        if (!m_state->isUserIdle)
            assign<Field::SinceLastFocusSummary>(
                m_focusHistoryStore->recordFocusChange(previous.snapshot, current.snapshot, enteredBecause, now()));
    }
    if (identityChanged || projectChanged) {
        syncWritableModulesForCurrentProject();
        noteTmuxContextChange();
    }
    refreshSinceLastFocusState(identityChanged);
}

void SidebarStore::reloadSinceLastFocusHistory()
{
    assign<Field::SinceLastFocusHistory>(m_focusHistoryStore->recentHistory(currentProjectPath(), 8));
}

void SidebarStore::refreshSinceLastFocusState(bool forceGlobalSync)
{
    if (!m_state->isUserIdle) {
        assign<Field::SinceLastFocusSummary>(m_focusHistoryStore->refreshActiveFocus(sinceLastFocusSnapshot()));
    }
    reloadSinceLastFocusHistory();
    syncGlobalSessionFocusSummaries(forceGlobalSync);
}

void SidebarStore::takeInLoadedFocusHistory()
{
    const Operation operation(*this);
    // A load that ends while demo mode is on concerns the live focus.
    const LiveStateScope live(*this);
    if (m_tracksFocusHistory)
        refreshSinceLastFocusState(true);
}

} // namespace qm
