#pragma once

#include "base/suspendable_monitor.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

class WorkspaceSessionEvents;

// Stops every monitor while the screens sleep or the session is inactive and starts
// them all again when the screens wake or the session becomes active, whichever comes
// first. Each event is acted on from the event loop shortly after it arrives, not
// inside its delivery, and not at all once the coordinator is gone.
class MonitorSuspensionCoordinator : public QObject {
    Q_OBJECT
public:
    // Inactive and not suspended. The monitors are stopped and started in list order.
    MonitorSuspensionCoordinator(std::vector<std::shared_ptr<SuspendableMonitor>> monitors,
                                 WorkspaceSessionEvents *events, QObject *parent = nullptr);
    ~MonitorSuspensionCoordinator() override;

    // Starts listening to the four events (dropping any earlier registrations first).
    void activate();
    // Stops listening; the monitors are left as they are, stopped or running.
    void deactivate();

    // Stops every monitor, unless already suspended (the first reason then stays).
    void suspend(const QString &reason);
    // Starts every monitor again, unless not suspended.
    void resume();

    bool isSuspended() const { return m_isSuspended; }
    // "screens_sleep" or "session_inactive" while suspended; empty otherwise.
    const std::optional<QString> &lastSuspensionReason() const { return m_lastSuspensionReason; }
    // In the order they are stopped and started.
    const std::vector<std::shared_ptr<SuspendableMonitor>> &monitors() const { return m_monitors; }

private:
    std::vector<std::shared_ptr<SuspendableMonitor>> m_monitors;
    QPointer<WorkspaceSessionEvents> m_events;
    QList<QMetaObject::Connection> m_observers;
    bool m_isSuspended = false;
    std::optional<QString> m_lastSuspensionReason;
};

} // namespace qm
