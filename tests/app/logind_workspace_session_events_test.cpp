/*
 * Runs the logind listener on a private bus and checks which bus signals become sleep, wake,
 * resign and active events. One connection plays logind and owns its name, another belongs to the
 * listener, and a third sends without owning the name. They meet only through the bus, so the
 * tests put their steps in order with round trips and event processing. The other cases have no
 * logind, or no system bus to reach, and there neither events nor log lines may appear.
 */
#include "platform/logind_workspace_session_events.h"

#include "support/private_bus.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// The manager object of a stand-in logind: it names one session for "auto".
class FakeLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QStringList requestedSessions;

public slots:
    // ExportAllSlots makes this slot callable over the bus under the interface given in
    // Q_CLASSINFO, so its name and signature are part of what the listener relies on. Each request
    // gets the same path, and the name asked for is kept for the test to check.
    QDBusObjectPath GetSession(const QString &name)
    {
        requestedSessions.append(name);
        return QDBusObjectPath(kSessionPath);
    }
};

using test::PrivateBus;

// Every event of a source, as text.
struct EventLog {
    QStringList events;

    // The lambdas run inside the emission, so the one list keeps the order in which the four
    // signals came.
    explicit EventLog(WorkspaceSessionEvents &source)
    {
        QObject::connect(&source, &WorkspaceSessionEvents::screensDidSleep, [this] { events.append(QStringLiteral("sleep")); });
        QObject::connect(&source, &WorkspaceSessionEvents::screensDidWake, [this] { events.append(QStringLiteral("wake")); });
        QObject::connect(&source, &WorkspaceSessionEvents::sessionDidResignActive, [this] { events.append(QStringLiteral("resign")); });
        QObject::connect(&source, &WorkspaceSessionEvents::sessionDidBecomeActive, [this] { events.append(QStringLiteral("active")); });
    }
};

// Every Qt log line written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // A message handler is a plain function pointer and its lambda can capture nothing, so it
        // reaches the list through a static. That is set first because a message may arrive as
        // soon as the handler is installed. One capture at a time can collect.
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            s_lines->append(text);
        });
    }
    // The earlier handler is back before `lines` is destroyed, since members go only after the
    // destructor's body has run.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // A copy would put the earlier handler back a second time, and at the wrong moment.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

std::string joined(const QStringList &lines)
{
    return lines.join(QStringLiteral(" | ")).toStdString();
}

template <typename Condition>
bool waitFor(Condition condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so that a condition met by the last round of events counts
    // even if the ten seconds are over.
    return condition();
}

// Once a round trip on `bus` is back, the bus has handled everything sent on it before.
void roundTrip(const QDBusConnection &bus)
{
    // The call blocks until the bus itself has answered, which needs no other service. The answer
    // is not used.
    bus.interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus"));
}

QDBusMessage signal(const QString &path, const QString &interfaceName, const QString &name, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createSignal(path, interfaceName, name);
    message.setArguments(arguments);
    return message;
}

QDBusMessage activeChanged(const QString &interfaceName, const QVariantMap &changed)
{
    // The last argument lists properties that changed without their value being sent; it is empty
    // because the new values are in `changed`.
    return signal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                  {interfaceName, changed, QStringList()});
}

TEST(LogindWorkspaceSessionEvents, TranslatesSleepLockAndActivityOfTheOwnSession)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    FakeLogindManager manager;
    // The object is registered before the name, so that whoever finds the name owned also finds
    // the manager behind it.
    ASSERT_TRUE(logind.registerObject(kManagerPath, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(logind.registerService(kService));

    const LogCapture logLines;
    QDBusConnection listenerBus = bus.connect(QStringLiteral("listener"));
    LogindWorkspaceSessionEvents events(listenerBus);
    EventLog log(events);
    // This loop serves both sides: the fake manager lives in the same thread and can answer the
    // session request only while events are processed here.
    ASSERT_TRUE(waitFor([&] { return !events.sessionPath().isEmpty(); }));
    EXPECT_EQ(events.sessionPath().toStdString(), kSessionPath.toStdString());
    EXPECT_EQ(joined(manager.requestedSessions), "auto");
    // Subscriptions are messages to the bus as well. Without this round trip a signal could be
    // sent before the bus knows that the listener wants it.
    roundTrip(listenerBus);

    // A sender that does not own the logind name is not believed.
    QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));
    // The round trip after it uses the impostor's own connection, because the bus keeps order only
    // within one connection. Were this signal believed, the log would begin with two sleeps.
    impostor.send(signal(kManagerPath, kManagerInterface, QStringLiteral("PrepareForSleep"), {true}));
    roundTrip(impostor);

    // Nine messages make six events. PrepareForSleep gives sleep for true and wake for false, Lock
    // and Unlock give resign and active, and so do Active false and true. The other session's
    // lock, the IdleHint change and the Active of the User interface add nothing.
    const QDBusMessage sent[] = {
        signal(kManagerPath, kManagerInterface, QStringLiteral("PrepareForSleep"), {true}),
        signal(kManagerPath, kManagerInterface, QStringLiteral("PrepareForSleep"), {false}),
        signal(kSessionPath, kSessionInterface, QStringLiteral("Lock")),
        signal(kSessionPath, kSessionInterface, QStringLiteral("Unlock")),
        // Another session's lock is not ours.
        signal(QStringLiteral("/org/freedesktop/login1/session/_33"), kSessionInterface, QStringLiteral("Lock")),
        activeChanged(kSessionInterface, {{QStringLiteral("Active"), false}}),
        activeChanged(kSessionInterface, {{QStringLiteral("IdleHint"), true}}),
        activeChanged(QStringLiteral("org.freedesktop.login1.User"), {{QStringLiteral("Active"), true}}),
        activeChanged(kSessionInterface, {{QStringLiteral("Active"), true}}),
    };
    for (const QDBusMessage &message : sent)
        logind.send(message);

    const QStringList expected{QStringLiteral("sleep"), QStringLiteral("wake"), QStringLiteral("resign"),
                               QStringLiteral("active"), QStringLiteral("resign"), QStringLiteral("active")};
    // The wait also ends on a surplus of events. The round trip and event pass after it let late
    // ones arrive, so that the exact comparison catches them.
    EXPECT_TRUE(waitFor([&] { return log.events.size() >= expected.size(); }));
    roundTrip(listenerBus);
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log.events), joined(expected));
    EXPECT_EQ(joined(logLines.lines), "");
}

TEST(LogindWorkspaceSessionEvents, StaysSilentWithoutLogind)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    const LogCapture logLines;
    QDBusConnection listenerBus = bus.connect(QStringLiteral("listener"));
    {
        // The inner block destroys the source before the log lines are checked, so a line written
        // during its destruction would count too.
        LogindWorkspaceSessionEvents events(listenerBus);
        EventLog log(events);
        // The bus answers the session request before this round trip comes back.
        roundTrip(listenerBus);
        QCoreApplication::processEvents();
        EXPECT_TRUE(events.sessionPath().isEmpty());
        EXPECT_EQ(joined(log.events), "");
    }
    EXPECT_EQ(joined(logLines.lines), "");
}

TEST(LogindWorkspaceSessionEvents, SharedSourceStaysSilentWithoutASystemBus)
{
    // The path names a socket that nobody listens on. It has to be set before shared() is called,
    // since the address is read when the system bus is opened.
    const test::ScopedEnvironmentVariable address(
        "DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + test::makeTempFolder(QStringLiteral("nobus")) + "/socket").toLocal8Bit());
    const LogCapture logLines;
    WorkspaceSessionEvents *shared = WorkspaceSessionEvents::shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, WorkspaceSessionEvents::shared());
    EventLog log(*shared);
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log.events), "");
    EXPECT_EQ(joined(logLines.lines), "");
}

} // namespace
} // namespace qm

#include "logind_workspace_session_events_test.moc"
