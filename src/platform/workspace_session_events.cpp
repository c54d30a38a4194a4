#include "platform/workspace_session_events.h"

#include "platform/logind_workspace_session_events.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace qm {

WorkspaceSessionEvents::WorkspaceSessionEvents(QObject *parent) : QObject(parent) {}

WorkspaceSessionEvents::~WorkspaceSessionEvents() = default;

WorkspaceSessionEvents *WorkspaceSessionEvents::shared()
{
    // Owned by the application object so that it goes before the D-Bus connection does;
    // a later application gets a new one.
    static QPointer<WorkspaceSessionEvents> instance;
    if (!instance)
        instance = new LogindWorkspaceSessionEvents(QDBusConnection::systemBus(), QCoreApplication::instance());
    return instance;
}

} // namespace qm
