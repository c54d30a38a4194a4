#pragma once

#include "platform/application_accessibility.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <mutex>

class QDBusMessage;

namespace qm {

// Other applications' accessibility over AT-SPI, talking D-Bus directly: the session
// bus's org.a11y.Bus names the accessibility bus, and other applications may be read
// when that bus answers and org.a11y.Status says it is enabled. A process's
// application is the registry's application whose bus connection belongs to that
// process. Notifications are the signals of AT-SPI events (window:activate,
// window:create, object:state-changed:focused and :selected, object:selection-changed,
// object:children-changed) from the observed application, registered with the
// registry so that toolkits send them.
class AtspiApplicationAccessibility : public ApplicationAccessibility {
    Q_OBJECT
public:
    // `pixelsPerPoint`: the display's scale, by which screen extents are divided.
    // `sessionBus`: where org.a11y.Bus is asked; the user's session bus when empty.
    explicit AtspiApplicationAccessibility(double pixelsPerPoint = 1, std::function<QDBusConnection()> sessionBus = {},
                                           QObject *parent = nullptr);
    ~AtspiApplicationAccessibility() override;

    bool isProcessTrusted() override;
    std::optional<AccessibilityApplication> application(qint64 processIdentifier,
                                                        const QDeadlineTimer &deadline) override;
    AccessibleElementPointer applicationElement(const AccessibilityApplication &application,
                                               const AccessibilityReadContext &context) override;
    int observe(const AccessibilityApplication &application) override;
    void stopObserving() override;

    // The AT-SPI event names the observation registers, in order.
    static const QStringList &observedEvents();

private slots:
    void handleNotification(const QDBusMessage &message);
    void handleFocusNotification(const QDBusMessage &message);

private:
    // The accessibility bus, connected when needed (blocking); none when the session bus
    // or org.a11y.Bus does not answer.
    std::optional<QDBusConnection> accessibilityBus(const QDeadlineTimer &deadline);
    std::optional<QDBusConnection> connectedAccessibilityBus() const;
    bool connectSignals(const QString &bus, bool connect);

    const double m_pixelsPerPoint;
    const std::function<QDBusConnection()> m_sessionBus;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex.
    QString m_connectionName;
    int m_connectionCount = 0;
    QHash<qint64, QString> m_busByProcess;
    QHash<QString, QString> m_focusedPathByBus;
    // Owner's thread only.
    QString m_observedBus;
};

} // namespace qm
