// Idle detection: focus time counts only while somebody is at the machine. Half an
// hour without input, a session that becomes inactive or screens that go to sleep
// suspend the open focus span; the next input resumes it with a fresh snapshot.

#include "store/sidebar_store.h"

#include "history/focus_history_store.h"
#include "platform/user_idle_time.h"
#include "platform/workspace_session_events.h"

#include <QtCore/QTimer>

namespace qm {

double SidebarStore::currentSystemIdleDuration() const
{
    return m_userIdleTime ? m_userIdleTime->secondsSinceLastInput() : 0;
}

void SidebarStore::pollUserActivityState()
{
    const double idle = currentSystemIdleDuration();
    if (idle >= focusIdleThreshold) {
        if (m_state.isUserIdle)
            return;
        assign<Field::IsUserIdle>(true);
        // The span ends when the threshold was crossed, not when the poll noticed.
        const Date current = now();
        m_focusHistoryStore->suspendActiveFocus(current.addingSeconds(-(idle - focusIdleThreshold)),
                                                QStringLiteral("user_idle"));
    } else {
        if (!m_state.isUserIdle)
            return;
        assign<Field::IsUserIdle>(false);
        assign<Field::SinceLastFocusSummary>(m_focusHistoryStore->resumeActiveFocus(
            sinceLastFocusSnapshot(), QStringLiteral("user_active"), now()));
    }
    reloadSinceLastFocusHistory();
    syncGlobalSessionFocusSummaries(true);
}

void SidebarStore::suspendForWorkspaceInactivity(const QString &reason)
{
    if (m_state.isUserIdle)
        return;
    assign<Field::IsUserIdle>(true);
    m_focusHistoryStore->suspendActiveFocus(now(), reason);
    reloadSinceLastFocusHistory();
    syncGlobalSessionFocusSummaries(true);
}

void SidebarStore::startUserActivityMonitoring()
{
    delete m_userActivityMonitorTimer;
    // A child of the store: it stops when the store goes.
    m_userActivityMonitorTimer = new QTimer(this);
    m_userActivityMonitorTimer->setInterval(userActivityPollIntervalMilliseconds);
    connect(m_userActivityMonitorTimer, &QTimer::timeout, this, &SidebarStore::pollUserActivityState);
    m_userActivityMonitorTimer->start();
}

void SidebarStore::startWorkspaceActivityMonitoring()
{
    stopWorkspaceActivityMonitoring();
    if (!m_workspaceSessionEvents)
        return;
    // The store as context: the connections go with it.
    const auto events = m_workspaceSessionEvents;
    m_workspaceActivityObservers = {
        connect(events, &WorkspaceSessionEvents::sessionDidResignActive, this,
                [this] { suspendForWorkspaceInactivity(QStringLiteral("session_inactive")); }),
        connect(events, &WorkspaceSessionEvents::screensDidSleep, this,
                [this] { suspendForWorkspaceInactivity(QStringLiteral("screens_sleep")); }),
        connect(events, &WorkspaceSessionEvents::sessionDidBecomeActive, this, &SidebarStore::pollUserActivityState),
        connect(events, &WorkspaceSessionEvents::screensDidWake, this, &SidebarStore::pollUserActivityState),
    };
}

void SidebarStore::stopWorkspaceActivityMonitoring()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_workspaceActivityObservers))
        disconnect(connection);
    m_workspaceActivityObservers.clear();
}

} // namespace qm
