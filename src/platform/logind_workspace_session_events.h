#pragma once

#include "platform/workspace_session_events.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>

class QDBusPendingCallWatcher;

namespace qm {

// Session events from systemd-logind: the manager's PrepareForSleep for sleep and wake,
// and for the session this process belongs to (or else the user's graphical session)
// its Lock and Unlock signals and changes of its Active property. Everything is asked
// asynchronously, so the main thread never waits on logind. Without a bus connection,
// or without logind or a session, it stays silent: no signal, no error, no log line.
class LogindWorkspaceSessionEvents : public WorkspaceSessionEvents {
    Q_OBJECT
public:
    explicit LogindWorkspaceSessionEvents(QDBusConnection bus, QObject *parent = nullptr);
    ~LogindWorkspaceSessionEvents() override;

    // The object path of the session being followed; empty until logind has named it,
    // and for good when it cannot.
    QString sessionPath() const { return m_sessionPath; }

private slots:
    void prepareForSleep(bool starting);
    void sessionLocked();
    void sessionUnlocked();
    void sessionPropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                  const QStringList &invalidated);

private:
    void followSession(QDBusPendingCallWatcher *reply);
    void readActiveProperty();
    void applyActive(bool active);

    QDBusConnection m_bus;
    QString m_sessionPath;
};

} // namespace qm
