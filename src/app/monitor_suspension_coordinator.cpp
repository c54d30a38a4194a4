/*
 * Turns four session events into two operations, suspend() and resume(), guarded by one shared
 * flag so that stops and starts alternate. If the screens sleep and the session then goes
 * inactive, the monitors stop once; the first event back starts them, and the second finds nothing
 * to do.
 */
#include "app/monitor_suspension_coordinator.h"

#include "platform/workspace_session_events.h"

namespace qm {

MonitorSuspensionCoordinator::MonitorSuspensionCoordinator(std::vector<std::shared_ptr<SuspendableMonitor>> monitors,
                                                           WorkspaceSessionEvents *events, QObject *parent)
    : QObject(parent), m_monitors(std::move(monitors)), m_events(events)
{
    // Lets suspend() and resume() call each monitor without a null check.
    std::erase(m_monitors, nullptr);
}

MonitorSuspensionCoordinator::~MonitorSuspensionCoordinator()
{
    deactivate();
}

void MonitorSuspensionCoordinator::activate()
{
    // Without this, a second activate() would register every handler twice.
    deactivate();
    if (!m_events)
        return;
    // Queued: the work runs from the event loop after the event's delivery, and a
    // coordinator deleted in between receives nothing.
    const auto on = [this](auto signal, auto action) {
        // The handlers are lambdas, so the connection kept here is what deactivate() needs to
        // disconnect them.
        m_observers.append(connect(m_events.data(), signal, this, action, Qt::QueuedConnection));
    };
    on(&WorkspaceSessionEvents::screensDidSleep, [this] { suspend(QStringLiteral("screens_sleep")); });
    on(&WorkspaceSessionEvents::sessionDidResignActive, [this] { suspend(QStringLiteral("session_inactive")); });
    on(&WorkspaceSessionEvents::screensDidWake, [this] { resume(); });
    on(&WorkspaceSessionEvents::sessionDidBecomeActive, [this] { resume(); });
}

void MonitorSuspensionCoordinator::deactivate()
{
    for (const QMetaObject::Connection &observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
}

void MonitorSuspensionCoordinator::suspend(const QString &reason)
{
    if (m_isSuspended)
        return;
    // Set before the monitors are called, so a suspend() made from within a stop() returns at
    // once.
    m_isSuspended = true;
    m_lastSuspensionReason = reason;
    for (const auto &monitor : m_monitors)
        monitor->stop();
}

void MonitorSuspensionCoordinator::resume()
{
    if (!m_isSuspended)
        return;
    m_isSuspended = false;
    m_lastSuspensionReason.reset();
    for (const auto &monitor : m_monitors)
        monitor->start();
}

} // namespace qm
