/*
 * Exercises the compiler API runtime with real loopback ports but fake session events and a fake
 * workspace. Apart from the table of switch values, the tests share one fixture: build() fills a
 * configuration and creates the runtime, start() brings up the listener and monitors, posted
 * events suspend or resume the monitors, and stop() ends them. Results are read from the collected
 * status lines, the store, the monitors' state and requests to /health. Much of this changes after
 * the call that causes it, so tests pump the event loop until a condition holds instead of
 * checking at once.
 */
#include "app/compiler_api_service_runtime.h"

#include "agents/agent_context_monitor_service.h"
#include "api/compiler_api_service.h"
#include "app/monitor_suspension_coordinator.h"
#include "desktop/claudedesktop/claude_desktop_focus_service.h"
#include "desktop/codex/codex_focus_service.h"
#include "desktop/desktop_focus_services.h"
#include "desktop/t3code/t3_code_focus_service.h"
#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "tmux/tmux_monitor_service.h"

#include "service_test_support.h"
#include "support/event_loop_wait.h"
#include "support/fake_application_workspace.h"
#include "support/store_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <mutex>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Event = test::FakeWorkspaceSessionEvents::Event;

TEST(CompilerAPIServiceRuntime, FocusServicesAreWantedOnlyWhenTheSwitchIsOn)
{
    const QString key = QStringLiteral("QUILLMARSH_COMPILER_API_FOCUS_SERVICES");
    struct Case {
        std::optional<QString> value;
        bool expected;
    };
    // Case and surrounding whitespace do not matter, so " YES\n" counts as yes. Other text leaves
    // the services off: "2" is not read as a nonzero number, nor "enabled" as a synonym.
    const Case cases[] = {
        {std::nullopt, false},
        {QStringLiteral("1"), true},
        {QStringLiteral(" YES\n"), true},
        {QStringLiteral("on"), true},
        {QStringLiteral("True"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("2"), false},
        {QStringLiteral("enabled"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        // PATH is there in every case, so the unset case tests a missing key in a filled
        // environment, not an empty map.
        QMap<QString, QString> environment{{QStringLiteral("PATH"), QStringLiteral("/usr/bin")}};
        if (c.value)
            environment.insert(key, *c.value);
        EXPECT_EQ(CompilerAPIServiceRuntime::shouldStartFocusServices(environment), c.expected)
            << c.value.value_or(QStringLiteral("<unset>")).toStdString();
    }
}

// A runtime over a private store, fake session events and a short retry interval,
// whose status lines are collected instead of written to standard error.
struct RuntimeFixture {
    test::StoreFixture storeFixture;
    test::FakeApplicationWorkspace workspace;
    // Guards lines: the callback may run on the listener's thread while a test reads on the main
    // thread.
    std::mutex mutex;
    QStringList lines;
    // Declared last so that it is destroyed first: its configuration holds raw pointers to the
    // events and the workspace above, and a callback that uses mutex and lines.
    std::unique_ptr<CompilerAPIServiceRuntime> runtime;

    // Creates the runtime without starting it. The port and the switch go in as environment text,
    // so the runtime's own reading of them is tested too; without focusSwitch the key is left out
    // altogether.
    void build(quint16 port, std::optional<QString> focusSwitch = std::nullopt)
    {
        CompilerAPIServiceRuntime::Configuration c;
        c.environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), QString::number(port));
        if (focusSwitch)
            c.environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_FOCUS_SERVICES"), *focusSwitch);
        // The application's switches: the runtime must turn them off itself.
        c.store = storeFixture.configuration(false);
        c.store.startsSidebarBackgroundObservers = true;
        c.store.tracksFocusHistory = true;
        c.workspaceSessionEvents = &storeFixture.events;
        c.applicationWorkspace = &workspace;
        // Short enough that the 500 ms waits in the tests span about five intervals, so an
        // unwanted retry would show up in the collected lines.
        c.retryInterval = 100ms;
        c.writeStatusLine = [this](const QByteArray &line) {
            const std::lock_guard lock(mutex);
            lines.append(QString::fromUtf8(line));
        };
        runtime = std::make_unique<CompilerAPIServiceRuntime>(std::move(c));
    }

    // Returns a copy made under the lock, so a caller can search or walk it while new lines
    // arrive.
    QStringList collected()
    {
        const std::lock_guard lock(mutex);
        return lines;
    }
    // Compares whole lines, the trailing newline included, against everything collected so far: a
    // line that came before the call succeeds without waiting.
    bool waitForLine(const QString &line, int timeoutMs = 30000)
    {
        return test::processEventsUntil([&] { return collected().contains(line); }, timeoutMs);
    }
    bool monitorsRunning() const
    {
        return runtime->tmuxMonitorService().isRunning() && runtime->agentContextMonitorService().isRunning();
    }
    // Not the negation of monitorsRunning(): with one monitor running and the other stopped both
    // are false, so waiting for either one waits for both monitors.
    bool monitorsStopped() const
    {
        return !runtime->tmuxMonitorService().isRunning() && !runtime->agentContextMonitorService().isRunning();
    }
};

// The address appears twice, bare and then inside the base URL, and the whole must match the
// runtime's line character for character.
QString listeningLine(quint16 port)
{
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(port);
    return QStringLiteral("Compiler API service: Listening on ") + address + QStringLiteral(" http://") + address
        + QStringLiteral("/v1/compiler\n");
}

const QString startingLine = QStringLiteral("Compiler API service: Starting...\n");
const QString stoppedLine = QStringLiteral("Compiler API service: Stopped\n");

// Tries to bind the port. The probe closes as it goes out of scope, so the check does not keep the
// port from the runtime.
bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHost), port);
}

TEST(CompilerAPIServiceRuntime, StartsEverythingAndStopsItAllForGood)
{
    const quint16 port = test::freeLoopbackPort();
    RuntimeFixture f;
    f.build(port, QStringLiteral("on"));
    CompilerAPIServiceRuntime &runtime = *f.runtime;
    EXPECT_FALSE(runtime.store().tracksFocusHistory());
    EXPECT_EQ(runtime.configuredPort(), port);
    EXPECT_TRUE(runtime.focusServicesRequested());
    EXPECT_EQ(runtime.tmuxMonitorService().pollingProfile().paneInterval, 2);
    EXPECT_EQ(runtime.agentContextMonitorService().pollingProfile().interval, 60);
    EXPECT_EQ(runtime.agentContextMonitorService().pollingProfile().passivePollInterval, 300);
    EXPECT_EQ(runtime.compilerAPIService().serviceMode(), QStringLiteral("compiler_api_service"));
    // Built, not started.
    EXPECT_EQ(runtime.monitorSuspensionCoordinator(), nullptr);
    EXPECT_TRUE(f.monitorsStopped());
    EXPECT_TRUE(f.collected().isEmpty());
    EXPECT_TRUE(portIsFree(port));

    runtime.start();
    ASSERT_TRUE(f.waitForLine(listeningLine(port))) << f.collected().join(QString()).toStdString();
    EXPECT_EQ(f.collected(), (QStringList{startingLine, listeningLine(port)}));
    // The line comes from the listener's thread; the store hears of it on the main thread.
    const QString listeningStatus = QStringLiteral("Listening on 127.0.0.1:%1").arg(port);
    // The result of the wait is not checked here: after a timeout the comparison below fails and
    // prints the text that was really there.
    test::processEventsUntil([&] { return runtime.store().dashboard().compilerAPIStatusText == listeningStatus; });
    EXPECT_EQ(runtime.store().dashboard().compilerAPIStatusText, listeningStatus);
    EXPECT_EQ(test::httpGet(port, "/health").body, R"({"status":"ok","mode":"compiler_api_service"})");
    EXPECT_TRUE(test::processEventsUntil([&] { return f.monitorsRunning(); }));
    ASSERT_NE(runtime.monitorSuspensionCoordinator(), nullptr);
    // Shows that observers were registered, which gives the count of 0 after stop() its meaning.
    EXPECT_EQ(f.storeFixture.events.observerCount(), 4);

    // Retries while listening change nothing.
    test::processEventsFor(500);
    // A retry that started the listener again would have added another starting line.
    EXPECT_EQ(f.collected().size(), 2);

    // The checks that follow run without pumping the event loop, so stop() must have finished its
    // work, the stopped line included, by the time it returns.
    runtime.stop();
    EXPECT_EQ(f.collected().last(), stoppedLine);
    EXPECT_TRUE(f.monitorsStopped());
    EXPECT_TRUE(f.storeFixture.history->isClosed());
    // SQLite removes the write-ahead log when the last connection closes cleanly; a file left
    // behind would point to a connection still open.
    EXPECT_FALSE(QFileInfo::exists(f.storeFixture.path(QStringLiteral("focus-history.sqlite-wal"))));
    EXPECT_EQ(runtime.compilerAPIRetryTimer(), nullptr);
    EXPECT_EQ(f.storeFixture.events.observerCount(), 0);
    // Neither the retry interval nor a wake brings anything back.
    f.storeFixture.events.post(Event::screensDidWake);
    test::processEventsFor(500);
    EXPECT_TRUE(f.monitorsStopped());
    // Starting, listening and stopped, with nothing after them.
    EXPECT_EQ(f.collected().size(), 3);
    EXPECT_TRUE(portIsFree(port));
}

// Nobody sees this process's Settings: a history file that cannot be written is said on
// standard error, once the history's load (off the main thread) has looked at it.
TEST(CompilerAPIServiceRuntime, SaysWhenTheHistoryFileCannotBeWritten)
{
    RuntimeFixture f;
    f.storeFixture.historyLoading = FocusHistoryStore::Loading::inBackground;
    const QString path = f.storeFixture.path(QStringLiteral("focus-history.sqlite"));
    // Puts a folder where the database file belongs. It has to exist before build(), because this
    // test never calls start() and the load must already run into it.
    QDir().mkpath(path);
    f.build(test::freeLoopbackPort());
    const QString line =
        QStringLiteral("Compiler API service: History is not being recorded: ") + path + QStringLiteral(" is a folder.\n");
    ASSERT_TRUE(f.waitForLine(line)) << f.collected().join(QString()).toStdString();
    // Nothing was started, so there is no starting line beside the message.
    EXPECT_EQ(f.collected(), QStringList{line});
}

TEST(CompilerAPIServiceRuntime, TheFocusServicesRunOnlyWithTheSwitchBetweenTheOtherMonitors)
{
    RuntimeFixture off;
    off.build(test::freeLoopbackPort());
    EXPECT_EQ(off.runtime->desktopFocusServices(), nullptr);
    off.runtime->start();
    using Monitors = std::vector<std::shared_ptr<SuspendableMonitor>>;
    const Monitors &plain = off.runtime->monitorSuspensionCoordinator()->monitors();
    // The order counts as well as the number: tmux comes first and the agent context monitor last,
    // and with the switch on the three focus services take places 1 to 3 between them.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].get(), static_cast<SuspendableMonitor *>(&off.runtime->tmuxMonitorService()));
    EXPECT_EQ(plain[1].get(), static_cast<SuspendableMonitor *>(&off.runtime->agentContextMonitorService()));
    EXPECT_EQ(off.workspace.observerCount(), 0);
    off.runtime->stop();

    RuntimeFixture on;
    on.build(test::freeLoopbackPort(), QStringLiteral(" ON "));
    DesktopFocusServices *services = on.runtime->desktopFocusServices();
    ASSERT_NE(services, nullptr);
    // In front before start(), so the state checked below must come from looking at the current
    // application, not from a later activation.
    on.workspace.bringToFront(test::runningApplication(ClaudeDesktopFocusService::applicationID));
    on.runtime->start();
    const Monitors &monitors = on.runtime->monitorSuspensionCoordinator()->monitors();
    ASSERT_EQ(monitors.size(), 5u);
    EXPECT_EQ(monitors[0].get(), static_cast<SuspendableMonitor *>(&on.runtime->tmuxMonitorService()));
    EXPECT_EQ(monitors[4].get(), static_cast<SuspendableMonitor *>(&on.runtime->agentContextMonitorService()));
    EXPECT_EQ(monitors[1], services->claudeDesktop);
    EXPECT_EQ(monitors[2], services->codex);
    EXPECT_EQ(monitors[3], services->t3Code);
    EXPECT_TRUE(services->claudeDesktop->isPolling());
    EXPECT_TRUE(services->codex->isObservingWorkspace());
    EXPECT_EQ(on.runtime->store().desktopFocus().isClaudeDesktopFrontmost, true);

    // Sleep stops them with the other monitors; waking starts them again.
    on.storeFixture.events.post(Event::screensDidSleep);
    ASSERT_TRUE(test::processEventsUntil([&] { return on.workspace.observerCount() == 0; }));
    EXPECT_FALSE(services->claudeDesktop->isPolling());
    EXPECT_FALSE(services->codex->isObservingWorkspace());
    on.storeFixture.events.post(Event::screensDidWake);
    ASSERT_TRUE(test::processEventsUntil([&] { return on.workspace.observerCount() == 3; })); // one per service
    EXPECT_TRUE(services->claudeDesktop->isPolling());
    EXPECT_TRUE(services->codex->isObservingWorkspace());

    on.runtime->stop();
    EXPECT_EQ(on.workspace.observerCount(), 0);
    EXPECT_FALSE(services->claudeDesktop->isPolling());
    EXPECT_FALSE(services->codex->isFollowingClicks());
}

TEST(CompilerAPIServiceRuntime, RetriesATakenPortUntilItIsFree)
{
    // Port 0 lets the system pick a free port. The holder then keeps it, so the runtime's attempts
    // to listen fail until close().
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = holder.serverPort();
    RuntimeFixture f;
    f.build(port);
    f.runtime->start();

    // Counts by prefix, since the error text after it comes from the system and may differ.
    const auto failures = [&] {
        int count = 0;
        for (const QString &line : f.collected())
            count += line.startsWith(QStringLiteral("Compiler API service: Failed: ")) ? 1 : 0;
        return count;
    };
    // Three failures show that a failed retry is itself followed by another, which two would not.
    ASSERT_TRUE(test::processEventsUntil([&] { return failures() >= 3; })) << f.collected().join(QString()).toStdString();
    // Each try is a starting line followed by a failure line, without a base URL.
    const QStringList tries = f.collected();
    // The snapshot may end between the two lines of a try. With seven lines the loop checks the
    // pairs at 0, 2 and 4 and leaves the lone starting line out.
    for (qsizetype i = 0; i + 1 < tries.size(); i += 2) {
        EXPECT_EQ(tries[i], startingLine);
        EXPECT_TRUE(tries[i + 1].startsWith(QStringLiteral("Compiler API service: Failed: "))) << tries[i + 1].toStdString();
        EXPECT_FALSE(tries[i + 1].contains(QStringLiteral("http://")));
    }
    EXPECT_TRUE(f.runtime->store().dashboard().compilerAPIStatusText.startsWith(QStringLiteral("Failed: ")));
    EXPECT_FALSE(f.runtime->store().dashboard().compilerAPIBaseURL);

    holder.close();
    ASSERT_TRUE(f.waitForLine(listeningLine(port))) << f.collected().join(QString()).toStdString();
    EXPECT_EQ(test::httpGet(port, "/health").statusCode, 200);
    // How many tries failed depends on timing, so the later count is compared with this one and
    // not with a fixed number.
    const qsizetype linesWhenListening = f.collected().size();
    test::processEventsFor(500);
    EXPECT_EQ(f.collected().size(), linesWhenListening);
}

TEST(CompilerAPIServiceRuntime, SleepStopsBothMonitorsWhileTheListenerStaysAndWakeStartsThem)
{
    const quint16 port = test::freeLoopbackPort();
    RuntimeFixture f;
    f.build(port);
    f.runtime->start();
    ASSERT_TRUE(f.waitForLine(listeningLine(port)));
    ASSERT_TRUE(test::processEventsUntil([&] { return f.monitorsRunning(); }));

    // The suspension comes from the session and the resumption below from the screens: a wake ends
    // it although a different kind of event began it.
    f.storeFixture.events.post(Event::sessionDidResignActive);
    ASSERT_TRUE(test::processEventsUntil([&] { return f.monitorsStopped(); }));
    EXPECT_EQ(f.runtime->monitorSuspensionCoordinator()->lastSuspensionReason(), QStringLiteral("session_inactive"));
    // The listener is not among the suspended monitors, so requests are still answered meanwhile.
    EXPECT_EQ(test::httpGet(port, "/health").statusCode, 200);

    f.storeFixture.events.post(Event::screensDidWake);
    EXPECT_TRUE(test::processEventsUntil([&] { return f.monitorsRunning(); }));
    EXPECT_FALSE(f.runtime->monitorSuspensionCoordinator()->isSuspended());
}

} // namespace
} // namespace qm
