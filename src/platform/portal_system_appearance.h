#pragma once

#include "platform/system_appearance.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusVariant>

class QDBusPendingCallWatcher;

namespace qm {

// The "org.freedesktop.appearance" "color-scheme" setting of the desktop portal: read
// once asynchronously, then kept current from the portal's SettingChanged signal.
// Without a session bus or a portal it stays at noPreference, silently.
class PortalSystemAppearance : public SystemAppearance {
    Q_OBJECT
public:
    explicit PortalSystemAppearance(QDBusConnection bus, QObject *parent = nullptr);
    ~PortalSystemAppearance() override;

    ColorScheme colorScheme() const override { return m_colorScheme; }

private slots:
    void settingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);

private:
    void readInitialValue(QDBusPendingCallWatcher *reply);
    void apply(const QVariant &value);

    QDBusConnection m_bus;
    ColorScheme m_colorScheme = ColorScheme::noPreference;
    // A change signal that arrives before the first read's answer wins over that answer.
    bool m_heardChange = false;
};

} // namespace qm
