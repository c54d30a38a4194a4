#include "platform/portal_system_appearance.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace qm {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Read answers a variant that older portals wrap in a second one.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalSystemAppearance::PortalSystemAppearance(QDBusConnection bus, QObject *parent)
    : SystemAppearance(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // QtDBus finds the slot's argument types by name, so the variant type must be known
    // before the first reply that would otherwise register it.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalSystemAppearance::readInitialValue);
}

PortalSystemAppearance::~PortalSystemAppearance() = default;

void PortalSystemAppearance::readInitialValue(QDBusPendingCallWatcher *reply)
{
    reply->deleteLater();
    const QDBusPendingReply<QDBusVariant> value = *reply;
    if (value.isError() || m_heardChange)
        return;
    apply(value.value().variant());
}

void PortalSystemAppearance::settingChanged(const QString &settingNamespace, const QString &key,
                                            const QDBusVariant &value)
{
    if (settingNamespace != kNamespace || key != kKey)
        return;
    m_heardChange = true;
    apply(value.variant());
}

void PortalSystemAppearance::apply(const QVariant &value)
{
    bool ok = false;
    const uint raw = unwrapped(value).toUInt(&ok);
    // Values the portal may add later count as no preference.
    const ColorScheme scheme = !ok || raw > 2 ? ColorScheme::noPreference : ColorScheme(raw);
    if (scheme == m_colorScheme)
        return;
    m_colorScheme = scheme;
    emit colorSchemeChanged();
}

} // namespace qm
