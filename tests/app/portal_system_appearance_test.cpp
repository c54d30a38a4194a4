#include "platform/portal_system_appearance.h"

#include "support/private_bus.h"
#include "support/test_environment.h"
#include "support/event_loop_wait.h"

#include <QtDBus/QDBusMessage>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The settings object of a stand-in desktop portal; Read answers the nested variant
// that older portals send.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint colorScheme = 1;

public slots:
    // ExportAllSlots publishes this slot as a D-Bus method, so its name and parameter types are
    // the wire contract and renaming it would leave the client's call unanswered.
    QDBusVariant Read(const QString &settingNamespace, const QString &key)
    {
        if (settingNamespace != u"org.freedesktop.appearance" || key != u"color-scheme")
            return QDBusVariant(QVariant());
        // With colorScheme 1 the reply is a variant holding a variant holding the uint 1, so the
        // client has to unwrap twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

void sendSettingChanged(QDBusConnection &bus, const QString &settingNamespace, const QString &key, uint value)
{
    QDBusMessage message = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    // One variant layer here, not two as in Read; a bare uint would change the signal's signature
    // from ssv to ssu.
    message << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
    bus.send(message);
}

TEST(PortalSystemAppearance, ReadsTheColourSchemeAndFollowsItsChanges)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon could not start";
    QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
    FakePortalSettings settings;
    // The object comes before the service name, and both before the client, so that whoever sees
    // the name also finds the settings.
    ASSERT_TRUE(portalBus.registerObject(kPath, &settings, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalSystemAppearance appearance(bus.connect(QStringLiteral("client")));
    EXPECT_EQ(appearance.colorScheme(), SystemAppearance::ColorScheme::noPreference) << "nothing is waited for";
    QSignalSpy changes(&appearance, &SystemAppearance::colorSchemeChanged);
    ASSERT_TRUE(test::processEventsUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(appearance.colorScheme(), SystemAppearance::ColorScheme::preferDark);

    sendSettingChanged(portalBus, QStringLiteral("org.freedesktop.other"), QStringLiteral("color-scheme"), 2);
    sendSettingChanged(portalBus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(test::processEventsUntil([&] { return changes.count() == 2; }));
    EXPECT_EQ(appearance.colorScheme(), SystemAppearance::ColorScheme::preferLight);

    // 9 is neither 1 (dark) nor 2 (light), so the scheme drops from preferLight to noPreference,
    // which is itself the third change.
    sendSettingChanged(portalBus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 9);
    ASSERT_TRUE(test::processEventsUntil([&] { return changes.count() == 3; }));
    EXPECT_EQ(appearance.colorScheme(), SystemAppearance::ColorScheme::noPreference) << "unknown values";
}

TEST(PortalSystemAppearance, StaysSilentWithoutAPortal)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon could not start";
    PortalSystemAppearance appearance(bus.connect(QStringLiteral("lonely")));
    QSignalSpy changes(&appearance, &SystemAppearance::colorSchemeChanged);
    EXPECT_FALSE(changes.wait(300));
    EXPECT_EQ(appearance.colorScheme(), SystemAppearance::ColorScheme::noPreference);
}

} // namespace
} // namespace qm

#include "portal_system_appearance_test.moc"
