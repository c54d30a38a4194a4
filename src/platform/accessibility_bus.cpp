#include "platform/accessibility_bus.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace qm::AccessibilityBus {

void enableAssistiveTechnologies(QDBusConnection bus)
{
    if (!bus.isConnected())
        return;
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    // The answer would only say whether the bus exists; a desktop that starts the
    // accessibility bus on demand starts it for this call.
    bus.send(set);
}

} // namespace qm::AccessibilityBus
