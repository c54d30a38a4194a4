// The application's start-up and shutdown with recording fakes: the order of every
// step, the dedicated-service probe, the focus span closed at quit, and a second
// launch that shows the first one's sidebar.

#include "api/compiler_api_service.h"
#include "api/compiler_api_store_responder.h"
#include "api/dedicated_service_availability.h"
#include "api/loopback_listener_owner.h"
#include "app/gui/sidebar_application_runtime.h"
#include "app/monitor_suspension_coordinator.h"
#include "app/running_instance_channel.h"
#include "support/event_loop_wait.h"
#include "support/fake_application_workspace.h"
#include "support/fake_screen_provider.h"
#include "support/fake_workspace_session_events.h"
#include "store/dashboard_state.h"
#include "support/store_test_support.h"
#include "support/test_files.h"
#include "tmux/shared_tmux_integration_status.h"
#include "ui/menus/status_menu_controller.h"
#include "ui/history/history_window.h"
#include "ui/history/history_window_controller.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/sharecard/share_card_window.h"
#include "ui/sharecard/share_card_window_controller.h"
#include "ui/sidebar/sidebar_root_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QtEndian>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPromise>
#include <QtCore/QUuid>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm {
namespace {

using namespace std::chrono_literals;

// Writes its creation, start and stop to a log it holds by reference, so the log must outlive the
// monitor. With one log for all fakes, a test can compare the order of steps across them as a
// plain list.
class RecordingMonitor : public SuspendableMonitor {
public:
    // The note is called at each start and stop, not here, so its text shows the state at that
    // moment.
    RecordingMonitor(QString name, QStringList &log, const std::function<QString()> &note = {})
        : m_name(std::move(name)), m_log(log), m_note(note)
    {
        m_log.append(QStringLiteral("create ") + m_name);
    }
    void start() override { m_log.append(QStringLiteral("start ") + m_name + (m_note ? m_note() : QString())); }
    void stop() override { m_log.append(QStringLiteral("stop ") + m_name + (m_note ? m_note() : QString())); }

private:
    QString m_name;
    QStringList &m_log;
    std::function<QString()> m_note;
};

// Gives a future that already holds its result. finish() has to run before the promise goes out of
// scope, because a QPromise destroyed unfinished cancels its future.
QFuture<DedicatedServiceAvailability> readyFuture(DedicatedServiceAvailability value)
{
    QPromise<DedicatedServiceAvailability> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

// Owns the fakes, the log and the runtime built on them. Members are destroyed in reverse order,
// so the runtime, declared last, goes first, while the fakes and the log it uses still exist. The
// dependencies capture the fixture's address, so it must stay where it is.
struct RuntimeFixture {
    test::StoreFixture storeFixture;
    test::FakeScreenProvider screens{{test::FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875))}};
    test::FakeApplicationWorkspace workspace;
    test::FakeWorkspaceSessionEvents sessionEvents;
    MemoryPanelEdgePaddings paddings;
    QString folder = test::makeTempFolder(QStringLiteral("runtime"));
    QStringList log;
    // The dependency calls this member at probe time, so a test can replace it. The default logs
    // the probe and answers at once that no dedicated service exists, which leads the runtime to
    // open its own listener.
    std::function<QFuture<DedicatedServiceAvailability>(quint16)> probe = [this](quint16) {
        log.append(QStringLiteral("probe"));
        return readyFuture(DedicatedServiceAvailability::absent);
    };
    std::unique_ptr<SidebarApplicationRuntime> runtime;

    // Added to the tmux monitor's start and stop entries, for example "start tmux (observers 0)".
    QString observers() const { return QStringLiteral(" (observers %1)").arg(sessionEvents.observerCount()); }

    // Tests that need another port, probe or quit check change the returned value and build the
    // runtime themselves; the others call make().
    SidebarApplicationRuntime::Dependencies dependencies()
    {
        SidebarApplicationRuntime::Dependencies d;
        d.makeStore = [this] {
            log.append(QStringLiteral("create store"));
            return std::make_unique<SidebarStore>(storeFixture.configuration(true));
        };
        d.screens = &screens;
        d.workspace = &workspace;
        d.edgePaddings = &paddings;
        d.panelPreferencesPath = folder + QStringLiteral("/app-filter.json");
        d.makeTmuxMonitor = [this](SidebarStore &) {
            // The tray's menu exists before any monitor.
            const QWidgetList windows = QApplication::topLevelWidgets();
            const bool tray = std::any_of(windows.cbegin(), windows.cend(),
                                          [](const QWidget *w) { return w->objectName() == u"statusMenu"; });
            log.append(tray ? QStringLiteral("tray") : QStringLiteral("no tray yet"));
            // The tmux monitor is the first to start and the first to stop. A count of 0 at both
            // moments therefore shows that the sleep observers are added after the starts begin
            // and removed before the stops begin.
            return std::make_shared<RecordingMonitor>(QStringLiteral("tmux"), log, [this] { return observers(); });
        };
        d.makeDesktopFocusServices = [this](SidebarStore &, ApplicationWorkspace &) {
            return std::vector<std::shared_ptr<SuspendableMonitor>>{
                std::make_shared<RecordingMonitor>(QStringLiteral("claude desktop"), log),
                std::make_shared<RecordingMonitor>(QStringLiteral("t3 code"), log)};
        };
        d.makeAgentContextMonitor = [this](SidebarStore &) {
            return std::make_shared<RecordingMonitor>(QStringLiteral("agent context"), log);
        };
        d.makeCompilerAPIService = [this](SidebarStore &store, quint16 port) {
            log.append(QStringLiteral("create api"));
            return CompilerAPIStoreResponder::makeService(
                &store, port, QStringLiteral("sidebar"), [] { return std::optional<QString>(QStringLiteral("t")); },
                [this](const QString &status, const std::optional<QString> &) {
                    log.append(QStringLiteral("api ") + status.section(u' ', 0, 0));
                });
        };
        d.findDedicatedService = [this](quint16 port) { return probe(port); };
        // With port 0 the system picks a free port, so the tests do not collide with a running
        // application or with each other.
        d.compilerAPIPort = 0;
        d.sessionEvents = &sessionEvents;
        d.userDefaults = storeFixture.defaults;
        d.detectTmuxStatus = [] { return TmuxIntegrationStatus::unknown(); };
        d.detectPanelTmuxStatus = [] { return TmuxIntegrationStatus::unknown(); };
        d.launchSetupDelay = 0ms;
        // Logs the requested delay and drops the callback, so the delayed menu pass never runs in
        // these tests.
        d.menuSleep = [this](std::chrono::milliseconds delay, QObject *, std::function<void()>) {
            log.append(QStringLiteral("menu pass in %1 ms").arg(delay.count()));
        };
        d.applyTheme = [this] { log.append(QStringLiteral("apply theme")); };
        return d;
    }

    // Builds the runtime without starting it, and logs the sidebar's visibility from then on. The
    // connection needs the finished panel controller, so changes during construction are not
    // logged, nor are those of a runtime built without make().
    SidebarApplicationRuntime &make()
    {
        runtime = std::make_unique<SidebarApplicationRuntime>(dependencies());
        QObject::connect(&runtime->panelController(), &SidebarPanelController::isVisibleChanged, [this] {
            log.append(runtime->panelController().isVisible() ? QStringLiteral("show sidebar")
                                                               : QStringLiteral("hide sidebar"));
        });
        return *runtime;
    }
    // Needs a built runtime, since it reads through the pointer. The reference belongs to the
    // store and shows later changes.
    const DashboardState &state() const { return runtime->store().dashboard(); }
};

TEST(SidebarApplicationRuntime, StartUpAndShutdownRunInOrder)
{
    RuntimeFixture f;
    SidebarApplicationRuntime &runtime = f.make();
    // Building creates the store, the tray, the monitors and the API service in this order and
    // starts none of them.
    EXPECT_EQ(f.log, QStringList({"create store", "tray", "create tmux", "create claude desktop", "create t3 code",
                                  "create agent context", "create api"}));
    EXPECT_TRUE(runtime.statusMenuController().menu());
    EXPECT_EQ(runtime.compilerAPIService().serviceMode(), QStringLiteral("sidebar"));
    EXPECT_FALSE(runtime.panelController().panel(SidebarEdge::right)) << "nothing shown before start";

    f.log.clear();
    runtime.start();
    // The sidebar is shown before the first monitor starts, and the probe comes after the last
    // one. The monitors start in the order they were created.
    EXPECT_EQ(f.log, QStringList({"apply theme", "show sidebar", "start tmux (observers 0)", "start claude desktop",
                                  "start t3 code", "start agent context", "probe", "menu pass in 0 ms"}));
    EXPECT_GT(f.sessionEvents.observerCount(), 0) << "the coordinator watches sleep after the monitors started";
    // The tmux monitor, the two desktop focus services and the agent context monitor are handed to
    // the coordinator together.
    EXPECT_EQ(runtime.monitorSuspensionCoordinator()->monitors().size(), 4u);
    // The probe's future is already finished, yet the text still says "Checking": the result takes
    // effect only when events are processed, as the wait below does.
    EXPECT_EQ(f.state().compilerAPIStatusText, QStringLiteral("Checking for dedicated service..."));

    // No dedicated service: the listener opens here.
    ASSERT_TRUE(test::processEventsUntil([&] { return f.log.contains(QStringLiteral("api Listening")); }));
    EXPECT_TRUE(f.state().compilerAPIStatusText.startsWith(QStringLiteral("Listening on 127.0.0.1:")));

    f.log.clear();
    runtime.shutdown();
    // The monitors stop in the order they started, not in reverse, and the API service stops after
    // them.
    EXPECT_EQ(f.log, QStringList({"stop tmux (observers 0)", "stop claude desktop", "stop t3 code",
                                  "stop agent context", "api Stopped"}));
    f.log.clear();
    runtime.shutdown();
    EXPECT_TRUE(f.log.isEmpty()) << "a second shutdown does nothing";
}

// A quit during the start: it is looked at between the start's steps, the steps after it
// are never begun, and the quit ends what was begun (the history among it) and no more.
TEST(SidebarApplicationRuntime, TheStartGivesWayToAQuitBetweenItsSteps)
{
    // built, started and shutDown are the log entries expected from construction, start() and
    // shutdown(). The log is cleared between these phases, so each list holds its own phase alone.
    struct Case {
        const char *quitAfter; // the step the quit comes after (it comes before all without one)
        QStringList built;
        QStringList started;
        QStringList shutDown;
    };
    const QStringList everyCreation = {"create store",      "tray",          "create tmux", "create claude desktop",
                                       "create t3 code", "create agent context", "create api"};
    // The cases move the quit forward through the steps. After "create api" nothing is started;
    // after "apply theme" no monitor has run, so shutDown is empty; after "start agent context"
    // all four monitors run and must be stopped, but no probe follows.
    const Case cases[] = {
        {nullptr, {}, {}, {}},
        {"create store", {"create store"}, {}, {}},
        {"create agent context",
         {"create store", "tray", "create tmux", "create claude desktop", "create t3 code", "create agent context"},
         {},
         {}},
        {"create api", everyCreation, {}, {}},
        {"apply theme", everyCreation, {"apply theme"}, {}},
        {"start agent context",
         everyCreation,
         {"apply theme", "start tmux (observers 0)", "start claude desktop", "start t3 code", "start agent context"},
         {"stop tmux (observers 0)", "stop claude desktop", "stop t3 code", "stop agent context"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quitAfter ? c.quitAfter : "before all");
        RuntimeFixture f;
        SidebarApplicationRuntime::Dependencies d = f.dependencies();
        // Collected each time the quit is asked about. Without it, the clear before start() would
        // lose "create store", and the quit would seem to be withdrawn. Entries can be added more
        // than once, which does no harm to contains().
        QStringList done; // every step's entries, though the log is cleared between the phases
        d.quitRequested = [&f, &done, &c] {
            done += f.log;
            // With no quitAfter the answer is true from the first call, so not even the store is
            // created.
            return !c.quitAfter || done.contains(QString::fromLatin1(c.quitAfter));
        };
        // Built without make(), so visibility changes are not logged. This is why the started
        // lists lack "show sidebar" although the panel is shown.
        f.runtime = std::make_unique<SidebarApplicationRuntime>(std::move(d));
        SidebarApplicationRuntime &runtime = *f.runtime;
        EXPECT_EQ(f.log, c.built);
        // In this table a non-empty started list goes with a quit that came after construction had
        // ended, so it also tells whether the runtime was fully built.
        EXPECT_EQ(runtime.isBuilt(), !c.started.isEmpty()) << "the windows and menus come after the API";

        f.log.clear();
        runtime.start();
        EXPECT_EQ(f.log, c.started);
        // The panel controller is asked for only when the runtime was built, since the earlier
        // quits end construction before the windows.
        if (runtime.isBuilt()) {
            // The panel is expected even when the quit comes right after "apply theme", so showing
            // the sidebar belongs to the same step as the theme.
            EXPECT_EQ(bool(runtime.panelController().panel(SidebarEdge::right)), !c.started.isEmpty());
        }
        EXPECT_FALSE(runtime.isStarted());
        EXPECT_FALSE(runtime.isProbingForDedicatedService()) << "no probe after the quit";

        f.log.clear();
        // Must also work on a runtime that was built in part or never started.
        runtime.shutdown();
        // Whether this entry appears depends on how far the API service got. It is taken out so
        // that shutDown lists the monitors alone.
        f.log.removeAll(QStringLiteral("api Stopped"));
        EXPECT_EQ(f.log, c.shutDown);
        // The history's load ends with the quit wherever the store was made.
        if (c.built.isEmpty()) {
            EXPECT_FALSE(f.storeFixture.history) << "no store is made after the quit";
        } else {
            EXPECT_TRUE(f.storeFixture.history->isClosed());
        }
    }
}

// Looks at the values only; no runtime is built from them, so the fixture's zero port and zero
// delay do not hide the real ones.
TEST(SidebarApplicationRuntime, TheApplicationsOwnSettings)
{
    const auto d = SidebarApplicationRuntime::Dependencies::application();
    EXPECT_EQ(d.compilerAPIPort, 44111);
    EXPECT_EQ(d.launchSetupDelay, 800ms);
    EXPECT_TRUE(d.makeDesktopFocusServices);
}

TEST(SidebarApplicationRuntime, QuitClosesTheOpenFocusSpanAfterTheMonitorsStop)
{
    RuntimeFixture f;
    SidebarApplicationRuntime &runtime = f.make();
    runtime.start();
    // One poll with a pane in the fixture's folder makes the store open a focus span, which has no
    // end until something closes it.
    runtime.store().applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), f.folder), f.folder));
    // Taken before the shutdown and read after it: closing the history does not destroy it, and
    // its spans stay readable in memory.
    FocusHistoryStore &history = *f.storeFixture.history;
    ASSERT_FALSE(history.spans().isEmpty());
    EXPECT_FALSE(history.spans().last().endedAt);

    runtime.shutdown();
    // Fetched again, because the span seen before the shutdown was still open.
    const FocusSpan &span = history.spans().last();
    ASSERT_TRUE(span.endedAt);
    EXPECT_EQ(span.endedBecause, QStringLiteral("app_quit"));
    // Written, and the history closed: no write-ahead log is left beside the file.
    EXPECT_TRUE(history.isClosed());
    EXPECT_FALSE(QFileInfo::exists(f.storeFixture.path(QStringLiteral("focus-history.sqlite-wal"))));
    // Opens the file a second time and compares the stored span with the one in memory. This has
    // to follow the check for the write-ahead log, since opening the database can create that file
    // anew.
    EXPECT_EQ(FocusHistoryDatabase(f.storeFixture.path(QStringLiteral("focus-history.sqlite"))).loadSpans().last(), span);
}

// A loopback server answering /health as a dedicated service does; it notes the first
// line of each connection's request.
struct FakeHealthServer {
    QTcpServer server;
    // Read when a request is answered, so a test can change it after construction. The default
    // makes the answer that of a dedicated service.
    QByteArray mode = "compiler_api_service";
    QList<QByteArray> requestLines;

    FakeHealthServer()
    {
        // The system picks the port. A failed listen is not reported here, so a test can check
        // isListening() before it uses the port.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                // A request can arrive in several pieces, and each raises readyRead. The first
                // piece is noted and answered; later ones are read and dropped, so a connection
                // adds one line at most.
                if (socket->property("requestSeen").toBool())
                    return;
                socket->setProperty("requestSeen", true);
                requestLines.append(request.left(request.indexOf("\r\n")));
                // Other requests are noted but get no answer, so a test can still see that they
                // were sent.
                if (!request.startsWith("GET /health"))
                    return;
                // By default the body is {"mode": "compiler_api_service", "ok": true}.
                // Content-Length is computed from it, so a mode of another length stays correct.
                const QByteArray body = "{\"mode\": \"" + mode + "\", \"ok\": true}";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Qt closes the socket after the waiting bytes are written, so the answer is not
                // cut off.
                socket->disconnectFromHost();
            });
        });
    }
};

TEST(SidebarApplicationRuntime, ADedicatedServiceOnThePortKeepsTheListenerClosed)
{
    FakeHealthServer health;
    ASSERT_TRUE(health.server.isListening());
    RuntimeFixture f;
    SidebarApplicationRuntime::Dependencies d = f.dependencies();
    // Replaces the fixture's ready answer with the real probe, which sends an HTTP request to the
    // fake server.
    d.findDedicatedService = [](quint16 port) { return findDedicatedService(port); };
    d.compilerAPIPort = health.server.serverPort();
    f.runtime = std::make_unique<SidebarApplicationRuntime>(std::move(d));
    f.runtime->start();
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(health.server.serverPort());
    // The probe needs the event loop both for its own request and for the fake server, which lives
    // in this same thread.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return f.state().compilerAPIStatusText == QStringLiteral("Using dedicated service on ") + address; },
        10000))
        << f.state().compilerAPIStatusText.toStdString();
    EXPECT_EQ(f.state().compilerAPIBaseURL, QStringLiteral("http://") + address + QStringLiteral("/v1/compiler"));
    // The port is in use, so the runtime must not even try to listen on it.
    EXPECT_FALSE(f.log.contains(QStringLiteral("api Starting...")));
    EXPECT_FALSE(f.runtime->isProbingForDedicatedService());
}

TEST(SidebarApplicationRuntime, AnotherModeOnThePortIsNoDedicatedService)
{
    FakeHealthServer health;
    // "sidebar" is the mode the fixture's own API service reports, so the fake server answers like
    // a second running application, not like a dedicated service.
    health.mode = "sidebar";
    RuntimeFixture f;
    SidebarApplicationRuntime::Dependencies d = f.dependencies();
    d.findDedicatedService = [](quint16 port) { return findDedicatedService(port); };
    d.compilerAPIPort = health.server.serverPort();
    f.runtime = std::make_unique<SidebarApplicationRuntime>(std::move(d));
    f.runtime->start();
    // The port is taken by the other instance, so the own listener starts and fails.
    ASSERT_TRUE(test::processEventsUntil([&] { return f.log.contains(QStringLiteral("api Starting...")); }));
}

// A stand-in for /proc/net whose tcp table names who listens on 127.0.0.1:<port>.
struct FakeSocketTables {
    QString folder = test::makeTempFolder(QStringLiteral("proc-net"));

    void setListener(quint16 port, uint uid) const
    {
        // The kernel prints the address as the number its bytes make in memory.
        const QByteArray row = QByteArray("   0: ") + QByteArray::number(qToBigEndian<quint32>(0x7F000001), 16)
                                   .rightJustified(8, '0').toUpper()
                               + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper()
                               + " 00000000:0000 0A 00000000:00000000 00:00000000 00000000  "
                               + QByteArray::number(uid) + "        0 48213 1 0000000000000000 100 0 0 10 0\n";
        test::writeFile(folder + QStringLiteral("/tcp"),
                        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
                        "timeout inode\n" + row);
    }
    // The returned function keeps copies of the folder's path and not a pointer to this struct.
    // The table is read when the owner is looked up, so a setListener() between two probes changes
    // the second answer.
    std::function<QFuture<DedicatedServiceAvailability>(quint16)> probe() const
    {
        return [folder = folder](quint16 port) {
            return findDedicatedService(port, [folder](quint16 p) { return loadLoopbackListenerOwner(p, folder); });
        };
    }
};

// Gives a user ID that differs from the caller's: 1000 for root, 0 for anyone else. It is only
// written into the table, so no such user has to exist.
uint anotherUid()
{
    return ::getuid() == 0 ? 1000 : 0;
}

// On a machine shared by several users another user's program may answer /health as a
// service would: the user's agents must not be sent to it with their token.
TEST(SidebarApplicationRuntime, AnotherUsersServiceOnThePortIsNotTaken)
{
    FakeHealthServer health;
    ASSERT_TRUE(health.server.isListening());
    const quint16 port = health.server.serverPort();
    FakeSocketTables tables;
    // The server really runs in this process; the table alone makes it look like another user's.
    // Its /health answer is the right one, so the refusal below comes from the owner.
    tables.setListener(port, anotherUid());
    RuntimeFixture f;
    SidebarApplicationRuntime::Dependencies d = f.dependencies();
    d.findDedicatedService = tables.probe();
    d.compilerAPIPort = port;
    f.runtime = std::make_unique<SidebarApplicationRuntime>(std::move(d));
    f.runtime->start();

    const QString held = QStringLiteral("Port %1 is held by another user's program").arg(port);
    // Waits for the end of the probe and not for a text, so a wrong result fails at once with the
    // text shown.
    ASSERT_TRUE(test::processEventsUntil([&] { return !f.runtime->isProbingForDedicatedService(); }));
    EXPECT_EQ(f.state().compilerAPIStatusText, held);
    EXPECT_EQ(f.state().compilerAPIBaseURL, std::nullopt) << "no URL leads the user's agents there";
    EXPECT_FALSE(f.log.contains(QStringLiteral("api Starting..."))) << "the port is not free to listen on";
    EXPECT_EQ(health.requestLines, QList<QByteArray>{"GET /health HTTP/1.1"}) << "nothing but the probe was sent";
}

// After an install from Settings failed the sidebar looks for the service again, by the
// same rule.
TEST(SidebarApplicationRuntime, AfterAFailedInstallAnotherUsersServiceIsNotTakenEither)
{
    FakeHealthServer health;
    ASSERT_TRUE(health.server.isListening());
    const quint16 port = health.server.serverPort();
    FakeSocketTables tables;
    // The first probe must accept the service, so that the test can show the later one refusing
    // it.
    tables.setListener(port, ::getuid());
    RuntimeFixture f;
    // Marks Setup as already shown, so the only Setup page is the one this test opens.
    f.storeFixture.defaults.setValue(QStringLiteral("quillmarsh.onboarding.hasPresentedSetup"), true);
    SidebarApplicationRuntime::Dependencies d = f.dependencies();
    d.findDedicatedService = tables.probe();
    d.compilerAPIPort = port;
    f.runtime = std::make_unique<SidebarApplicationRuntime>(std::move(d));
    f.runtime->start();
    ASSERT_TRUE(test::processEventsUntil([&] { return f.state().compilerAPIStatusText.startsWith(u"Using dedicated"); }))
        << "the user's own service is taken";

    // Meanwhile the user's service went and another user's program took the port.
    tables.setListener(port, anotherUid());
    ShellWindowActions::run(f.runtime->windowActions().showSetup);
    SettingsViewModel &model = f.runtime->settingsWindowController().window()->content()->model();
    // Without services the install does nothing and fails.
    model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    // The failed install leads to a new probe, so the state is final only when neither the install
    // nor the probe is running.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return !model.isRunningCompilerAPIServiceAction() && !f.runtime->isProbingForDedicatedService(); }));
    // The health server still gives the same answer as at the first probe. Only the owner in the
    // table has changed, and with it the result.
    EXPECT_EQ(f.state().compilerAPIStatusText,
              QStringLiteral("Port %1 is held by another user's program").arg(port));
    EXPECT_EQ(f.state().compilerAPIBaseURL, std::nullopt);
    EXPECT_FALSE(f.log.contains(QStringLiteral("api Starting...")));
}

TEST(SidebarApplicationRuntime, ReleasingTheFallbackWhileTheProbeWaitsLeavesTheProbeWithoutEffect)
{
    RuntimeFixture f;
    QPromise<DedicatedServiceAvailability> pending;
    pending.start();
    // Set before the runtime starts. The future stays unfinished until the test completes it,
    // which holds the runtime in its probing state.
    f.probe = [&](quint16) { return pending.future(); };
    SidebarApplicationRuntime &runtime = f.make();
    runtime.start();
    ASSERT_TRUE(runtime.isProbingForDedicatedService());

    runtime.releaseCompilerAPIFallbackForInstall();
    EXPECT_EQ(f.state().compilerAPIStatusText, QStringLiteral("Starting dedicated service..."));
    EXPECT_FALSE(f.state().compilerAPIBaseURL);
    // Probing counts as over at once, although the probe's future has not finished.
    EXPECT_FALSE(runtime.isProbingForDedicatedService());

    // Created after the release, so the texts set by the release itself are not counted.
    test::ChangeSpy changes(runtime.store());
    // "available" is the answer that would set both the status and the base URL if the runtime
    // still listened to it.
    pending.addResult(DedicatedServiceAvailability::available);
    pending.finish();
    // Until the probe's result was delivered and dropped.
    ASSERT_TRUE(test::processEventsUntil(
        [&] {
            // processEvents does not deliver deferred deletions here, so they are sent by hand;
            // otherwise the watcher would stay a child of the runtime until the wait ran out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The watcher's disappearance proves that the result has arrived. Without this, the
            // zero counts below could just mean that it was still on its way.
            return runtime.findChildren<QFutureWatcherBase *>().isEmpty();
        },
        5000));
    EXPECT_EQ(changes.count(SidebarStoreField::CompilerAPIStatusText), 0);
    EXPECT_EQ(changes.count(SidebarStoreField::CompilerAPIBaseURL), 0);
    EXPECT_FALSE(f.log.contains(QStringLiteral("api Starting...")));
}

TEST(SidebarApplicationRuntime, ASecondLaunchShowsTheHiddenSidebar)
{
    RuntimeFixture f;
    SidebarApplicationRuntime &runtime = f.make();
    runtime.start();
    // A fresh name for each run keeps the test from reaching a running application or a parallel
    // test.
    const QString name = QStringLiteral("quillmarsh-test-") + QUuid::createUuid().toString(QUuid::Id128);
    RunningInstanceChannel channel;
    ASSERT_TRUE(channel.listen(name));
    // The same process plays both launches: this channel is the first instance, and
    // notifyRunningInstance() below is the second.
    QObject::connect(&channel, &RunningInstanceChannel::reopenRequested, &runtime, &SidebarApplicationRuntime::reopen);
    runtime.panelController().hideSidebar();
    ASSERT_FALSE(runtime.panelController().isVisible());

    // Success means that the first instance was reached. The sidebar appears once the channel's
    // signal is delivered, so the next line processes events.
    ASSERT_TRUE(RunningInstanceChannel::notifyRunningInstance(name));
    EXPECT_TRUE(test::processEventsUntil([&] { return runtime.panelController().isVisible(); }));
}

TEST(SidebarApplicationRuntime, TheHistoryWindowCarriesTheMainMenu)
{
    RuntimeFixture f;
    SidebarApplicationRuntime &runtime = f.make();
    runtime.start();
    ShellWindowActions::run(runtime.windowActions().showHistory);
    HistoryWindow *window = runtime.historyWindowController().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // The search covers this window's children, so the main window's menu elsewhere would not
    // satisfy it.
    const auto *bar = window->findChild<QMenuBar *>(QStringLiteral("mainMenu"));
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().first()->text(), QStringLiteral("Quillmarsh"));
}

TEST(SidebarApplicationRuntime, TheShareActivityControllerIsReadyAtStartUpAndOpensOneWindow)
{
    RuntimeFixture f;
    SidebarApplicationRuntime &runtime = f.make();
    // The shared pointer is set by building the runtime, before start(), so a caller can use it
    // from the first event on.
    ASSERT_EQ(ShareCardWindowController::shared(), &runtime.shareCardWindowController());
    EXPECT_EQ(runtime.shareCardWindowController().window(), nullptr) << "no window before it is asked for";
    runtime.start();
    ShareCardWindowController::shared()->showShareCard();
    ShareCardWindow *window = runtime.shareCardWindowController().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Share Activity");
    EXPECT_EQ(window->objectName(), u"QuillmarshShareCardWindow");
    EXPECT_TRUE(window->findChild<QMenuBar *>(QStringLiteral("mainMenu"))) << "it carries the main menu";
    ShareCardWindowController::shared()->showShareCard();
    // The second call has to bring back the existing window, so the pointers are compared and not
    // the titles.
    EXPECT_EQ(runtime.shareCardWindowController().window(), window);
}

TEST(SidebarApplicationRuntime, TheFirstLaunchOpensSettingsOnSetupAndTheMenusOpenIt)
{
    // The fixture's settings do not hold the hasPresentedSetup flag, so the runtime takes this as
    // a first launch.
    RuntimeFixture f;
    SidebarApplicationRuntime &runtime = f.make();
    EXPECT_EQ(SettingsWindowController::shared(), &runtime.settingsWindowController());
    EXPECT_EQ(runtime.settingsWindowController().window(), nullptr) << "no window before it is asked for";
    runtime.start();
    // Setup opens after launchSetupDelay, here 0 ms, and not inside start(), so the window appears
    // only while events are processed.
    ASSERT_TRUE(test::processEventsUntil([&] { return runtime.settingsWindowController().window() != nullptr; }));
    SettingsWindow *window = runtime.settingsWindowController().window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->content()->model().selectedPage(), SettingsPage::setup);
    // The flag is stored once Setup was shown, which keeps the next launch from opening it again.
    EXPECT_TRUE(f.storeFixture.defaults.boolean(QStringLiteral("quillmarsh.onboarding.hasPresentedSetup")));
    EXPECT_TRUE(window->findChild<QMenuBar *>(QStringLiteral("mainMenu"))) << "it carries the main menu";

    // The window and the panel draw one tmux integration status: an install from either
    // shows in the other.
    auto *root = qobject_cast<SidebarRootView *>(runtime.panelController().panel(SidebarEdge::right)->content());
    ASSERT_TRUE(root);
    // Compares addresses, not values: two separate objects with equal content would pass a
    // comparison of values and then drift apart after an install.
    EXPECT_EQ(&root->state().sharedTmuxIntegrationStatus(), &runtime.tmuxIntegrationStatus());
    EXPECT_EQ(window->content()->model().services().tmuxIntegrationStatus, &runtime.tmuxIntegrationStatus());

    // The menu actions reuse the open window and only switch its page, from setup to general and
    // back.
    ShellWindowActions::run(runtime.windowActions().showSettings);
    EXPECT_EQ(runtime.settingsWindowController().window(), window);
    EXPECT_EQ(window->content()->model().selectedPage(), SettingsPage::general);
    ShellWindowActions::run(runtime.windowActions().showSetup);
    EXPECT_EQ(window->content()->model().selectedPage(), SettingsPage::setup);
}

TEST(SidebarApplicationRuntime, TheSettingsWindowHandsThePortOverThroughTheShell)
{
    RuntimeFixture f;
    // Not a first launch: no Setup of its own replaces the window's content meanwhile.
    f.storeFixture.defaults.setValue(QStringLiteral("quillmarsh.onboarding.hasPresentedSetup"), true);
    SidebarApplicationRuntime &runtime = f.make();
    runtime.start();
    // Matches the beginning only, because the port is chosen by the system and can differ when the
    // listener opens a second time.
    const auto listening = [&] { return f.state().compilerAPIStatusText.startsWith(u"Listening on "); };
    ASSERT_TRUE(test::processEventsUntil(listening));
    ShellWindowActions::run(runtime.windowActions().showSetup);
    SettingsViewModel &model = runtime.settingsWindowController().window()->content()->model();
    // Without services the install does nothing and fails, as an unusable one would.
    model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    // Checked without processing events: the runtime gives up the port within the call, before the
    // install could need it.
    EXPECT_TRUE(f.log.contains(QStringLiteral("api Stopped")));
    EXPECT_EQ(f.state().compilerAPIStatusText, u"Starting dedicated service...");
    EXPECT_EQ(f.state().compilerAPIBaseURL, std::nullopt);
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.isRunningCompilerAPIServiceAction(); }));
    // The fixture's probe again answers that no service exists, so the runtime opens its own
    // listener once more.
    EXPECT_TRUE(test::processEventsUntil(listening)) << "after a failed install the application serves the API again";
    EXPECT_TRUE(f.state().compilerAPIBaseURL.has_value());
}

} // namespace
} // namespace qm
