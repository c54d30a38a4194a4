/*
 * Turns a repeating timer and the session and screen events into two signals. The timer and the
 * two events of a return lead to activityCheckDue, which carries no idle time; the two events of
 * leaving give workspaceBecameInactive with a reason. Nothing is emitted before start().
 */
#include "store/user_idle_tracker.h"

#include "platform/user_idle_time.h"
#include "platform/workspace_session_events.h"

namespace qm {

UserIdleTracker::UserIdleTracker(UserIdleTime &idleTime, WorkspaceSessionEvents *events,
                                 int pollIntervalMilliseconds, QObject *parent)
    : QObject(parent), m_idleTime(idleTime), m_events(events)
{
    m_timer.setInterval(pollIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &UserIdleTracker::activityCheckDue);
}

double UserIdleTracker::secondsSinceLastInput() const
{
    return m_idleTime.secondsSinceLastInput();
}

void UserIdleTracker::start()
{
    // Makes a repeated start harmless: without it the events would be connected twice and each
    // reported twice.
    stop();
    m_timer.start();
    // With no events object, or one already destroyed, the poll runs alone.
    if (!m_events)
        return;
    WorkspaceSessionEvents *events = m_events.data();
    m_observers = {
        connect(events, &WorkspaceSessionEvents::sessionDidResignActive, this,
                [this] { emit workspaceBecameInactive(QStringLiteral("session_inactive")); }),
        connect(events, &WorkspaceSessionEvents::screensDidSleep, this,
                [this] { emit workspaceBecameInactive(QStringLiteral("screens_sleep")); }),
        connect(events, &WorkspaceSessionEvents::sessionDidBecomeActive, this, &UserIdleTracker::activityCheckDue),
        connect(events, &WorkspaceSessionEvents::screensDidWake, this, &UserIdleTracker::activityCheckDue),
    };
}

void UserIdleTracker::stop()
{
    m_timer.stop();
    for (const QMetaObject::Connection &observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
}

} // namespace qm
