// Idle detection: focus time counts only while somebody is at the machine. Half an
// hour without input, a session that becomes inactive or screens that go to sleep
// suspend the open focus span; the next input resumes it with a fresh snapshot. The
// UserIdleTracker asks; these operations decide.

#include "store/sidebar_store.h"

#include "history/focus_history_store.h"
#include "store/focus_tracking_state.h"
#include "store/user_idle_tracker.h"

namespace qm {

double SidebarStore::currentSystemIdleDuration() const
{
    return m_idleTracker ? m_idleTracker->secondsSinceLastInput() : 0;
}

void SidebarStore::pollUserActivityState()
{
    const Operation operation(*this);
    // Behind demo mode's example the user still comes and goes: the live values follow.
    const LiveStateScope live(*this);
    const double idle = currentSystemIdleDuration();
    if (idle >= focusIdleThreshold) {
        if (focusTracking().isUserIdle)
            return;
        assign<Field::IsUserIdle>(true);
        m_resumesFocusAfterDemoMode = false;
        // The span ends when the threshold was crossed, not when the poll noticed.
        const Date current = now();
        m_focusHistoryStore->suspendActiveFocus(current.addingSeconds(-(idle - focusIdleThreshold)),
                                                QStringLiteral("user_idle"));
    } else {
        if (!focusTracking().isUserIdle)
            return;
        assign<Field::IsUserIdle>(false);
        // Demo mode records nothing while it is on; the live focus resumes when it ends.
        if (m_demoModeBackup)
            m_resumesFocusAfterDemoMode = true;
        else
            resumeActiveFocusForUserActivity();
    }
    reloadSinceLastFocusHistory();
    syncGlobalSessionFocusSummaries(true);
}

void SidebarStore::resumeActiveFocusForUserActivity()
{
    assign<Field::SinceLastFocusSummary>(
        m_focusHistoryStore->resumeActiveFocus(sinceLastFocusSnapshot(), QStringLiteral("user_active"), now()));
}

void SidebarStore::suspendForWorkspaceInactivity(const QString &reason)
{
    const Operation operation(*this);
    const LiveStateScope live(*this);
    if (focusTracking().isUserIdle)
        return;
    assign<Field::IsUserIdle>(true);
    m_resumesFocusAfterDemoMode = false;
    m_focusHistoryStore->suspendActiveFocus(now(), reason);
    reloadSinceLastFocusHistory();
    syncGlobalSessionFocusSummaries(true);
}

} // namespace qm
