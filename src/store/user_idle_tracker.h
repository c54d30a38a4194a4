#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace qm {

class UserIdleTime;
class WorkspaceSessionEvents;

// What tells the application's store that the user left or came back: a poll of the
// seconds since the last input every `pollInterval`, and the session and screen
// events. The tracker only asks; the store's operations (pollUserActivityState,
// suspendForWorkspaceInactivity) decide and suspend or resume the focus history.
class UserIdleTracker : public QObject {
    Q_OBJECT
public:
    // Neither source is owned; the events may go first.
    UserIdleTracker(UserIdleTime &idleTime, WorkspaceSessionEvents *events, int pollIntervalMilliseconds,
                    QObject *parent = nullptr);

    double secondsSinceLastInput() const;
    // Starts the poll and listens to the events (again, after a stop).
    void start();
    void stop();

signals:
    // The poll is due, or the session or screens came back: ask for the idle time now.
    void activityCheckDue();
    // "session_inactive" or "screens_sleep".
    void workspaceBecameInactive(const QString &reason);

private:
    UserIdleTime &m_idleTime;
    QPointer<WorkspaceSessionEvents> m_events;
    QTimer m_timer;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace qm
