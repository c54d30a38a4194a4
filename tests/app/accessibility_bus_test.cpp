/*
 * Checks that the accessibility bus is switched on by writing the `IsEnabled` property of the
 * launcher's status object. A fake of that object sits on a private bus, with launcher and client
 * as separate connections, so the desktop's own bus is not touched.
 */
#include "platform/accessibility_bus.h"

#include "support/event_loop_wait.h"
#include "support/private_bus.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The status object of a stand-in accessibility bus launcher.
class FakeAccessibilityStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setEnabled)
public:
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value)
    {
        enabled = value;
        ++writes;
    }
    bool enabled = false;
    // Counts writes, so that the test can wait for the property to be set instead of for a fixed
    // time.
    int writes = 0;
};

TEST(AccessibilityBus, SwitchesTheBusOn)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon could not start";
    QDBusConnection launcher = bus.connect(QStringLiteral("a11y"));
    FakeAccessibilityStatus status;
    // The object is exported before the name is claimed, so whoever finds the name finds the
    // object too.
    ASSERT_TRUE(launcher.registerObject(QStringLiteral("/org/a11y/bus"), &status,
                                        QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(launcher.registerService(QStringLiteral("org.a11y.Bus")));

    AccessibilityBus::enableAssistiveTechnologies(bus.connect(QStringLiteral("client")));
    // The fake lives in this process, so the write reaches it only while events are processed.
    EXPECT_TRUE(test::processEventsUntil([&] { return status.writes == 1; }));
    EXPECT_TRUE(status.enabled);
}

TEST(AccessibilityBus, WithoutTheServiceNothingHappens)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon could not start";
    AccessibilityBus::enableAssistiveTechnologies(bus.connect(QStringLiteral("lonely")));
    // A connection that was never opened must be tolerated as well; the test passes if both calls
    // return.
    AccessibilityBus::enableAssistiveTechnologies(QDBusConnection(QStringLiteral("not connected")));
}

} // namespace
} // namespace qm

#include "accessibility_bus_test.moc"
