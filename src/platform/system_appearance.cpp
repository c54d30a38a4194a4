#include "platform/system_appearance.h"

#include "platform/portal_system_appearance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace qm {

SystemAppearance::SystemAppearance(QObject *parent) : QObject(parent) {}

SystemAppearance::~SystemAppearance() = default;

SystemAppearance *SystemAppearance::shared()
{
    // Owned by the application object so that it goes before the D-Bus connection does.
    static QPointer<SystemAppearance> instance;
    if (!instance)
        instance = new PortalSystemAppearance(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return instance;
}

} // namespace qm
