// The Codex focus service reading a real window over AT-SPI: a Qt program of class
// "codex" (tests/support/programs/fake_codex_window.cpp) with accessibility always on,
// on the private Xvfb with openbox, inside the private session bus the test main runs
// in, whose accessibility bus starts on demand. Skipped where any of these is missing.

#include "desktop/codex/codex_database.h"
#include "desktop/codex/codex_focus_service.h"
#include "platform/atspi_application_accessibility.h"
#include "platform/x11_application_workspace.h"
#include "store/desktop_focus_sink.h"
#include "store/desktop_focus_state.h"
#include "support/codex_test_threads.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "support/wait_until.h"
#include "support/xvfb_session.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::processEventsUntil;

// Says, on the session bus, that other applications may be read; false when no
// accessibility bus answers.
bool enableAccessibility()
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    // Set takes the interface, the property name and a variant. Without the QDBusVariant wrapper
    // the value would go out as a bare boolean and the call would not fit the signature of Set.
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    // Blocks for up to 20 seconds, which leaves time for a bus that is started on demand. An error
    // reply or a timeout has another message type and so gives false, which the test turns into a
    // skip.
    return QDBusConnection::sessionBus().call(set, QDBus::Block, 20000).type() == QDBusMessage::ReplyMessage;
}

// Runs the window program for as long as the object lives. The constructor returns once the
// program has said it is ready or the wait has failed, so isReady() must be checked before the pid
// is used.
class FakeCodexWindow {
public:
    FakeCodexWindow()
    {
        // Starts from the environment of the test itself, so that the child gets the same display
        // and session bus; an empty one would cut it off from both.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Forces an X11 window whatever platform the surrounding session asks for, as the
        // workspace under test looks at an X display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QM_FAKE_CODEX_WINDOW), {});
        // The output is gathered over several reads because a pipe may deliver "ready" in pieces,
        // such as "rea" and then "dy". A program that does not start makes the && skip the wait
        // for its word.
        m_ready = m_process.waitForStarted(10000) && processEventsUntil([&] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains("ready");
        });
    }
    ~FakeCodexWindow() { quit(); }

    bool isReady() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    // Can be called more than once: the test quits the program itself, and the destructor then
    // finds it not running and returns. The program is asked to end first and killed only after 10
    // seconds without an exit.
    void quit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        // After a kill this collects the process before the QProcess goes away. If it had already
        // finished, the call returns at once.
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
    bool m_ready = false;
};

TEST(CodexWindowOverAtspi, AQtWindowOfClassCodexIsReadAndMatchedToItsThread)
{
    QM_REQUIRE_XVFB();
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no private session bus (is dbus-run-session installed?)";
    if (!enableAccessibility())
        GTEST_SKIP() << "no accessibility bus (is at-spi2-core installed?)";

    const QString folder = test::makeTempFolder(QStringLiteral("codex-atspi"));
    // Both threads belong to the same project folder, so the path alone can't pick one of them.
    // The result has to come from what the window shows.
    test::CodexTestThreads threads(folder + QStringLiteral("/codex"));
    threads.add(QStringLiteral("t-tests"), QStringLiteral("Add tests"), QStringLiteral("/work/myapp"));
    // The branch, model and effort recorded here differ on purpose from those expected below:
    // "main" against "feature/login", "gpt-5" against "gpt-5-codex", "medium" against "High". The
    // checks thus prove that the values come from the window and not from the database.
    threads.add(QStringLiteral("t-login"), QStringLiteral("Fix login form"), QStringLiteral("/work/myapp"),
                QStringLiteral("main"), QStringLiteral("gpt-5"), QStringLiteral("medium"));

    X11ApplicationWorkspace workspace(test::XvfbSession::displayName());
    FakeCodexWindow codex;
    ASSERT_TRUE(codex.isReady());
    // openbox gives the new window the focus.
    ASSERT_TRUE(processEventsUntil([&] {
        // The class alone would also match another window of that class, so the process id is
        // compared as well. The optional is tested first, as there may be no frontmost application
        // yet.
        const auto frontmost = workspace.frontmostApplication();
        return frontmost && frontmost->bundleIdentifier == CodexFocusService::applicationID
            && frontmost->processIdentifier == codex.pid();
    }));

    // The window registers its tree a moment after it shows; until then Codex would be
    // "Waiting for Codex application" until its next activation or click.
    const auto accessibility = std::make_shared<AtspiApplicationAccessibility>();
    // Each try has its own 2 second deadline, so one slow answer does not use up the whole wait.
    // The service is started only after this, so its first reading finds a tree.
    ASSERT_TRUE(test::waitUntil([&] { return accessibility->application(codex.pid(), QDeadlineTimer(2000)).has_value(); }));

    test::StoreFixture storeFixture;
    SidebarStore &store = storeFixture.application();
    CodexFocusService::Dependencies d;
    // The service is given a plain pointer, so the workspace must outlive it. It does, being
    // declared earlier and therefore destroyed later.
    d.workspace = &workspace;
    d.accessibility = accessibility;
    d.database = std::make_shared<const CodexDatabase>(threads.path());
    // This path and the two after it lie in the temporary folder, which keeps the test away from
    // the files of whoever runs it.
    d.globalStatePath = folder + QStringLiteral("/global-state.json");
    d.homeDirectory = folder + QStringLiteral("/home");
    d.diagnosticsFolder = folder + QStringLiteral("/diagnostics");
    CodexFocusService service(makeCodexFocusSink(store), std::move(d));
    service.start();

    // A reference, not a copy: the service writes to the store through its sink while events are
    // processed, and the waits below see the change through this name.
    const DesktopFocusState &state = store.desktopFocus();
    ASSERT_TRUE(processEventsUntil([&] { return state.codexFocusedWindow.has_value(); }))
        << state.codexResolverStatusText.toStdString();
    // Refers into the optional, so it is valid only while a window is focused. It must not be used
    // after the program quits below, when the optional is emptied.
    const CodexWindowContext &window = *state.codexFocusedWindow;
    EXPECT_EQ(window.windowID, workspace.frontmostWindowID());
    EXPECT_EQ(window.threadID, QStringLiteral("t-login"));
    EXPECT_EQ(window.chatTitle, QStringLiteral("Fix login form"));
    EXPECT_EQ(window.projectPath, QStringLiteral("/work/myapp"));
    EXPECT_EQ(window.model, QStringLiteral("gpt-5-codex"));
    EXPECT_EQ(window.reasoningEffort, QStringLiteral("High"));
    EXPECT_EQ(window.sandboxMode, QStringLiteral("Full access"));
    EXPECT_EQ(window.workMode, QStringLiteral("Work locally"));
    EXPECT_EQ(window.branch, QStringLiteral("feature/login"));
    EXPECT_EQ(window.inputDraft, QStringLiteral("Please add a test for the empty password"));
    EXPECT_TRUE(state.isCodexFrontmost);
    EXPECT_TRUE(state.codexAccessibilityTrusted);
    EXPECT_EQ(state.codexResolverStatusText, QStringLiteral("Codex window readable \u00B7 window header"));
    EXPECT_EQ(service.observedApplication()->processIdentifier, codex.pid());
    EXPECT_TRUE(service.hasFallbackTimer());

    // Codex quits: the focus goes.
    codex.quit();
    // The end of the program reaches the service through the event loop, so the state is waited
    // for rather than read straight after quit().
    ASSERT_TRUE(processEventsUntil([&] { return !state.isCodexFrontmost; }));
    EXPECT_EQ(state.codexFocusedWindow, std::nullopt);
    service.stop();
}

} // namespace
} // namespace qm
