// The desktop focus services under a real window manager: openbox on a private Xvfb,
// started by the test main, with xterm standing in for the agent applications (its
// -class option names its window as theirs do). Skipped where Xvfb cannot start.

#include "app/compiler_api_service_runtime.h"
#include "desktop/claudedesktop/claude_desktop_focus_service.h"
#include "platform/x11_application_workspace.h"
#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"
#include "support/event_loop_wait.h"
#include "support/loopback_port.h"
#include "support/store_test_support.h"
#include "support/xvfb_session.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

using test::processEventsUntil;

// An xterm whose window class is `windowClass`, on the private display.
class Xterm {
public:
    // Only DISPLAY is replaced in the inherited environment, so the window opens on the private
    // display and not on the developer's own. The sleep keeps the window open for up to ten
    // minutes; xterm closes when its command ends.
    explicit Xterm(const QString &windowClass)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(test::XvfbSession::displayName()));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("xterm"), {QStringLiteral("-class"), windowClass, QStringLiteral("-e"),
                                                  QStringLiteral("sleep"), QStringLiteral("600")});
        // Tells only that the process runs. The window appears later, so tests must still wait for
        // it to come to the front.
        m_process.waitForStarted(10000);
    }
    ~Xterm() { quit(); }

    // Zero once the process has ended, so a test that needs the number afterwards must read it
    // before quit.
    qint64 pid() const { return m_process.processId(); }
    // Asks politely first and kills after ten seconds. The last wait collects a killed process and
    // returns at once for one that already finished. The destructor calls this again after an
    // explicit quit, hence the early return.
    void quit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would run on. The display is checked first, as xterm is of
// no use without it.
#define QM_REQUIRE_XTERM()                                                                                             \
    do {                                                                                                               \
        QM_REQUIRE_XVFB();                                                                                             \
        if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())                                         \
            GTEST_SKIP() << "xterm is not installed";                                                                  \
    } while (false)

// False also when no application is in front, so it can be polled while a window is still on its
// way.
bool isFront(const X11ApplicationWorkspace &workspace, const QString &id)
{
    const auto frontmost = workspace.frontmostApplication();
    return frontmost && frontmost->bundleIdentifier == id;
}

TEST(DesktopFocusWindowManager, AFrontWindowOfClassClaudeIsClaudeDesktopUntilItQuits)
{
    QM_REQUIRE_XTERM();
    // The workspace and both spies exist before the first xterm starts, so that its activation
    // cannot slip by unrecorded.
    X11ApplicationWorkspace workspace(test::XvfbSession::displayName());
    QSignalSpy activated(&workspace, &ApplicationWorkspace::didActivateApplication);
    QSignalSpy terminated(&workspace, &ApplicationWorkspace::didTerminateApplication);

    Xterm claude(QStringLiteral("Claude"));
    ASSERT_TRUE(processEventsUntil([&] { return isFront(workspace, ClaudeDesktopFocusService::applicationID); }));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, claude.pid());
    ASSERT_FALSE(activated.isEmpty());
    EXPECT_EQ(activated.last().at(0).value<RunningApplication>().bundleIdentifier, ClaudeDesktopFocusService::applicationID);

    // A second process of the same application coming to the front is an activation too.
    Xterm second(QStringLiteral("claude-desktop"));
    // Both processes map to the same application id, although their window classes differ, so only
    // the process id tells which one is in front.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto frontmost = workspace.frontmostApplication();
        return frontmost && frontmost->processIdentifier == second.pid();
    }));
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, ClaudeDesktopFocusService::applicationID);

    // The first one quits; the second still runs.
    const qint64 firstPid = claude.pid();
    claude.quit();
    ASSERT_TRUE(processEventsUntil([&] { return !terminated.isEmpty(); }));
    const auto gone = terminated.first().at(0).value<RunningApplication>();
    EXPECT_EQ(gone.bundleIdentifier, ClaudeDesktopFocusService::applicationID);
    EXPECT_EQ(gone.processIdentifier, firstPid);
    // One process ended, so one signal is expected, even though the application as a whole lives
    // on in the second process.
    EXPECT_EQ(terminated.size(), 1);
    const QList<RunningApplication> running = workspace.runningApplications();
    EXPECT_TRUE(std::any_of(running.cbegin(), running.cend(), [&](const RunningApplication &application) {
        return application.bundleIdentifier == ClaudeDesktopFocusService::applicationID;
    }));
}

TEST(DesktopFocusWindowManager, TheHeadlessServiceFollowsClaudeDesktopOnlyWithTheSwitch)
{
    QM_REQUIRE_XTERM();
    X11ApplicationWorkspace workspace(test::XvfbSession::displayName());
    Xterm claude(QStringLiteral("Claude"));
    // Claude is in front before either runtime starts. The service therefore has to pick up the
    // present state at its start and cannot count on a later activation signal.
    ASSERT_TRUE(processEventsUntil([&] { return isFront(workspace, ClaudeDesktopFocusService::applicationID); }));

    // Both rounds look at the same window with a fresh store and runtime, so the switch is what
    // makes the difference.
    for (const bool on : {false, true}) {
        test::StoreFixture storeFixture;
        CompilerAPIServiceRuntime::Configuration c;
        // A free port for each round keeps the runtime from clashing with another server on this
        // machine.
        c.environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), QString::number(test::freeLoopbackPort()));
        if (on)
            c.environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_FOCUS_SERVICES"), QStringLiteral("1"));
        c.store = storeFixture.configuration(false);
        // The configuration takes plain pointers here and for the workspace. Both objects are
        // declared before the runtime and so are destroyed after it.
        c.workspaceSessionEvents = &storeFixture.events;
        c.applicationWorkspace = &workspace;
        c.writeStatusLine = [](const QByteArray &) {};
        CompilerAPIServiceRuntime runtime(std::move(c));
        runtime.start();
        // A reference, not a copy: the waits below see the state change as events are processed.
        const DesktopFocusState &state = runtime.store().desktopFocus();
        if (on) {
            // No Claude Desktop folder in the test's home: frontmost, without a session.
            EXPECT_TRUE(processEventsUntil([&] {
                return state.claudeDesktopResolverStatusText
                    == u"Claude desktop frontmost; no Claude Code session found";
            }));
            EXPECT_TRUE(state.isClaudeDesktopFrontmost);
        } else {
            // That nothing happens cannot be waited for, so the event loop gets 300 ms in which an
            // unwanted service would show itself.
            test::processEventsFor(300);
            EXPECT_FALSE(state.isClaudeDesktopFrontmost);
            EXPECT_EQ(state.claudeDesktopResolverStatusText, QStringLiteral("Waiting for Claude Desktop foreground"));
        }
        runtime.stop();
    }
}

} // namespace
} // namespace qm
