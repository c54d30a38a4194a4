/*
 * Drives AgentContextMonitorService against a test store, mostly with fake builds and a clock set
 * by hand, to show when it polls, what it hands to a build and which results reach the store.
 * Polls come from the timer, from start() or from the store's focus signal. A build runs on a pool
 * thread, and its result is applied on the main thread if its project is still the current one.
 * Tests hold a build, change the focus or stop the monitor, then release it. Events must run
 * before a count is final, which waitFor and settle take care of.
 */
#include "agents/agent_context_monitor_service.h"

#include "app/monitor_suspension_coordinator.h"
#include "base/cancel_token.h"
#include "base/process_quit.h"
#include "store/agent_context_state.h"

#include "support/process_of_its_own.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace qm {
namespace {

using AgentContext::AgentContextBuildResult;
using Field = SidebarStoreField;
using Profile = AgentContextMonitorService::PollingProfile;

// The arguments of one build and the thread it ran on. `previousFingerprint` tells what the
// monitor believes the store already shows; nullopt means the build cannot be skipped as
// unchanged.
struct BuildCall {
    QString projectPath;
    DetectedBinary focusedBinary = DetectedBinary::unknown;
    bool force = false;
    std::optional<qint64> previousFingerprint;
    bool onMainThread = false;
};

// Stands in for fingerprint and assembly: call n builds a snapshot whose Claude status
// reads "build n for <project>", with n as its fingerprint. While held, calls wait on
// their worker thread until released or cancelled.
class FakeBuilds {
public:
    // Releases first, since a held call would keep the wait from returning, then waits, since
    // calls on the pool still use this object's mutex and list.
    ~FakeBuilds()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }

    void hold() { m_held = true; }
    void release() { m_held = false; }

    // Returns a copy taken under the lock, so a test can walk through it while workers append
    // further calls.
    QList<BuildCall> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    qsizetype count() const { return calls().size(); }
    qsizetype forcedCount() const
    {
        const QList<BuildCall> all = calls();
        return std::count_if(all.cbegin(), all.cend(), [](const BuildCall &call) { return call.force; });
    }

    // The returned function keeps `this`, so this object has to outlive each monitor that was
    // given it.
    AgentContextMonitorService::BuildFunction function()
    {
        return [this](const QString &path, DetectedBinary binary, bool force, const std::optional<qint64> &previous) {
            qint64 number = 0;
            {
                // The number is taken under the same lock as the append, so it equals the call's
                // place in the list. The lock ends before the wait below; otherwise calls() would
                // block for as long as a build is held.
                std::lock_guard lock(m_mutex);
                m_calls.append({path, binary, force, previous, QThread::currentThread() == qApp->thread()});
                number = m_calls.size();
            }
            // Cancellation ends the wait as well as release(), so a monitor that cancels its build
            // is not stuck on a held one. A cancelled call still returns a snapshot, which lets a
            // test notice if that result is delivered.
            while (m_held && !CancelToken::current().isCancelled())
                QThread::msleep(2);
            AgentContextSnapshot snapshot;
            snapshot.claudeStatusText = QStringLiteral("build %1 for %2").arg(number).arg(path);
            return AgentContextBuildResult{snapshot, number};
        };
    }

private:
    mutable std::mutex m_mutex;
    QList<BuildCall> m_calls;
    // Set by the test and read by workers outside the mutex, hence atomic.
    std::atomic<bool> m_held{false};
};

// Time stands still until a test moves `now`. Reads are counted because a timer tick that decides
// against a build still asks for the time, which makes idle ticks visible.
struct FakeClock {
    Date now = Date::fromReferenceSeconds(800000000);
    int reads = 0;

    std::function<Date()> function()
    {
        return [this] {
            ++reads;
            return now;
        };
    }
};

TmuxPaneContext agentPane(const QString &paneID, const QString &path, DetectedBinary binary)
{
    TmuxPaneContext context = test::pane(paneID, path);
    context.detectedBinary = binary;
    return context;
}

// The path doubles as the thread id, so windows for two projects differ in their thread too,
// although the window id stays 7.
CodexWindowContext codexWindow(const QString &projectPath)
{
    CodexWindowContext window;
    window.windowID = 7;
    window.threadID = projectPath;
    window.projectPath = projectPath;
    return window;
}

// Runs the event loop while waiting, so timers, queued signals and finished builds are handled on
// this thread. Gives false if the condition does not hold within 5 seconds.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// Lets what is under way end and what is queued run, until nothing is left: a build in
// flight, its delivery, and any poll those start. For checks that nothing else happens.
void settle(AgentContextMonitorService &monitor)
{
    do {
        // Idle once is not enough: the events sent next may start another poll, so the loop checks
        // again. On a timeout ASSERT_TRUE records the failure and leaves this function, not the
        // calling test.
        ASSERT_TRUE(waitFor([&] { return !monitor.isPolling(); }));
        QCoreApplication::sendPostedEvents();
    } while (monitor.isPolling());
}

class AgentContextMonitorTest : public ::testing::Test {
protected:
    // Focuses a tmux pane in `project` (the application store announces the change).
    void focusPane(const QString &paneID, const QString &project, DetectedBinary binary = DetectedBinary::claudeCode)
    {
        fixture.store->applyTmuxPollResult(test::panePoll(agentPane(paneID, project, binary), project));
    }

    // The default profile ticks once an hour, so tests that keep it see builds from start() and
    // focus changes alone. The store has to exist already, so tests call fixture.application()
    // first. The reference is valid until `monitor` is reset or replaced.
    AgentContextMonitorService &makeMonitor(Profile profile = {3600, 120})
    {
        monitor = std::make_unique<AgentContextMonitorService>(
            *fixture.store, profile, AgentContextMonitorService::Dependencies{builds.function(), clock.function()});
        // As the owner wires them.
        QObject::connect(fixture.store.get(), &SidebarStore::tmuxContextDidChange, monitor.get(),
                         &AgentContextMonitorService::pollForContextChange);
        return *monitor;
    }

    // Asks for the exact count and an idle monitor. The count rises when a build begins, so by
    // itself it would say nothing about the result having been applied, and a surplus build makes
    // this time out.
    bool waitForBuilds(qsizetype count)
    {
        return waitFor([&] { return builds.count() == count && !monitor->isPolling(); });
    }

    QString claudeStatus() const { return fixture.store->agentContext().claudeStatusText; }

    // Declared first so that it outlives the monitor and waits for its workers.
    FakeBuilds builds;
    FakeClock clock;
    test::StoreFixture fixture;
    // Declared last and so destroyed first, while the store, clock and builds it uses still exist.
    std::unique_ptr<AgentContextMonitorService> monitor;
};

TEST(AgentContextMonitor, EachRuntimeRunsOneTimerAtItsProfileIntervalWhileStarted)
{
    struct Case {
        bool application;
        Profile profile;
        double interval;
        double passivePollInterval;
    };
    const Case cases[] = {
        {true, Profile::sidebarApplication(), 6, 120},
        {false, Profile::compilerAPIService(), 60, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.application ? "application" : "headless service");
        EXPECT_EQ(c.profile.interval, c.interval);
        EXPECT_EQ(c.profile.passivePollInterval, c.passivePollInterval);
        test::StoreFixture fixture;
        FakeBuilds builds;
        AgentContextMonitorService monitor(c.application ? fixture.application() : fixture.headless(), c.profile,
                                           {builds.function(), {}});
        // Looks through all timers below the monitor, so a second one added by a repeated start()
        // would be found.
        const auto activeTimers = [&] {
            QList<QTimer *> active;
            for (QTimer *timer : monitor.findChildren<QTimer *>()) {
                if (timer->isActive())
                    active.append(timer);
            }
            return active;
        };
        EXPECT_TRUE(activeTimers().isEmpty()) << "created stopped";

        monitor.start();
        monitor.start();
        ASSERT_EQ(activeTimers().size(), 1);
        // The profile counts in seconds and QTimer in milliseconds: 6 becomes 6000 and 60 becomes
        // 60000.
        EXPECT_EQ(activeTimers().first()->interval(), int(c.interval * 1000));
        EXPECT_TRUE(monitor.isRunning());
        // No focused project: the attempt counts, but nothing is built.
        EXPECT_TRUE(monitor.lastPollAttemptAt());
        EXPECT_FALSE(monitor.isPolling());
        EXPECT_EQ(builds.count(), 0);

        monitor.stop();
        EXPECT_FALSE(monitor.isRunning());
        EXPECT_TRUE(activeTimers().isEmpty());
    }
}

TEST_F(AgentContextMonitorTest, WithoutAnAgentInThePaneTimerPollsWaitThePassiveInterval)
{
    fixture.application();
    // The project comes from a desktop Codex window, so no tmux pane (and no agent) is focused.
    fixture.store->updateCodexState(true, codexWindow(QStringLiteral("/work/api")), QStringLiteral("codex_click"));
    // The timer fires every 10 ms while the clock stands still, so the 120 passive seconds do not
    // pass until the test moves `now`.
    AgentContextMonitorService &m = makeMonitor({0.01, 120});
    m.start();
    m.start(); // still one timer and one observer
    ASSERT_TRUE(waitForBuilds(1));
    EXPECT_EQ(builds.calls().first().focusedBinary, DetectedBinary::unknown);

    // Ten more clock reads show that ticks came and were turned down. A mere pause would also pass
    // with a timer that had died.
    const int reads = clock.reads;
    ASSERT_TRUE(waitFor([&] { return clock.reads >= reads + 10; })) << "the timer keeps firing";
    EXPECT_EQ(builds.count(), 1);

    // Exactly the passive interval is already enough. The poll comes from the timer, so it is not
    // forced.
    clock.now = clock.now.addingSeconds(120);
    ASSERT_TRUE(waitForBuilds(2));
    EXPECT_FALSE(builds.calls().last().force);

    // A focus change polls at once, passive interval or not, and only once although
    // start() ran twice.
    fixture.store->updateCodexState(true, codexWindow(QStringLiteral("/work/web")), QStringLiteral("codex_click"));
    EXPECT_TRUE(m.isPolling()) << "started as the store's update ended, with the new project";
    ASSERT_TRUE(waitForBuilds(3));
    EXPECT_TRUE(builds.calls().last().force);
    EXPECT_EQ(builds.calls().last().projectPath, "/work/web");
    // A second observer would start its own poll after the first, so everything has to finish
    // before the count is checked.
    settle(m);
    EXPECT_EQ(builds.count(), 3);

    // With an agent in the focused pane every tick polls.
    fixture.store->updateCodexState(false, std::nullopt, QStringLiteral("codex_background"));
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"), DetectedBinary::codex);
    // Counting starts after the builds so far and leaves out the forced one that the focus change
    // causes. The three that remain are timer polls, although the clock has not moved since the
    // jump above.
    const qsizetype before = builds.count();
    ASSERT_TRUE(waitFor([&] {
        const QList<BuildCall> calls = builds.calls();
        return std::count_if(calls.cbegin() + before, calls.cend(), [](const BuildCall &call) {
                   return !call.force && call.focusedBinary == DetectedBinary::codex;
               }) >= 3;
    }));
}

TEST_F(AgentContextMonitorTest, ContextChangesDuringABuildBecomeOneForcedPollAfterIt)
{
    fixture.application();
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));
    AgentContextMonitorService &m = makeMonitor();
    // Gets one entry for each store change that touches the Claude status, so it counts the
    // applied results as well as checking their thread.
    QList<bool> changesOnMainThread;
    // Declared after the list its slot fills, so it is destroyed first and ends the connection
    // while that list still exists.
    QObject receiver;
    QObject::connect(fixture.store.get(), &SidebarStore::changed, &receiver, [&](const SidebarStoreFields &fields) {
        if (fields.contains(Field::ClaudeStatusText))
            changesOnMainThread.append(QThread::currentThread() == qApp->thread());
    });

    // Held before start(), so the first build is certain to be under way when the focus changes
    // arrive.
    builds.hold();
    m.start();
    // Waits for the count alone: waitForBuilds also wants an idle monitor and would time out on a
    // held build.
    ASSERT_TRUE(waitFor([&] { return builds.count() == 1; }));
    // The main thread stays free while the build waits: the event loop runs and the
    // store takes three focus changes.
    for (const char *pane : {"%2", "%3", "%4"})
        focusPane(QString::fromLatin1(pane), QStringLiteral("/work/api"));
    bool eventLoopRan = false;
    QTimer::singleShot(0, [&] { eventLoopRan = true; });
    ASSERT_TRUE(waitFor([&] { return eventLoopRan; }));
    // Hands over notices that are still queued, so they reach the monitor while build 1 is running
    // and not after it.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(m.isPolling());
    EXPECT_EQ(builds.count(), 1);

    builds.release();
    // One build from start() and one for the three focus changes together: 2 in all, not 4.
    ASSERT_TRUE(waitForBuilds(2));
    settle(m);
    const QList<BuildCall> calls = builds.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_FALSE(calls[0].force);
    EXPECT_TRUE(calls[1].force);
    EXPECT_EQ(calls[1].previousFingerprint, 1) << "the first snapshot was applied";
    EXPECT_FALSE(calls[0].onMainThread);
    EXPECT_FALSE(calls[1].onMainThread);
    EXPECT_EQ(claudeStatus(), "build 2 for /work/api");
    EXPECT_EQ(m.lastSnapshotFingerprint(), 2);
    // Two entries: build 1 was applied too, since the project stayed /work/api throughout.
    EXPECT_EQ(changesOnMainThread, QList<bool>({true, true}));
}

TEST_F(AgentContextMonitorTest, SnapshotBuiltForAProjectNoLongerCurrentIsDropped)
{
    fixture.application();
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));
    AgentContextMonitorService &m = makeMonitor();
    // Logs the text at each change, so a stale result that showed up and was then overwritten
    // would still be caught.
    QStringList applied;
    QObject receiver;
    QObject::connect(fixture.store.get(), &SidebarStore::changed, &receiver, [&](const SidebarStoreFields &fields) {
        if (fields.contains(Field::ClaudeStatusText))
            applied.append(fixture.store->agentContext().claudeStatusText);
    });

    builds.hold();
    m.start();
    ASSERT_TRUE(waitFor([&] { return builds.count() == 1; }));
    // Build 1 is held and belongs to /work/api, while the store has now moved on to /work/web.
    focusPane(QStringLiteral("%2"), QStringLiteral("/work/web"));
    QCoreApplication::sendPostedEvents();
    builds.release();
    ASSERT_TRUE(waitForBuilds(2));
    const BuildCall second = builds.calls().last();
    EXPECT_EQ(second.projectPath, "/work/web");
    EXPECT_TRUE(second.force);
    EXPECT_EQ(second.previousFingerprint, std::nullopt) << "the dropped build's fingerprint is not kept";
    EXPECT_EQ(applied, QStringList({"build 2 for /work/web"}));

    // A project that is gone altogether drops the build as well.
    builds.hold();
    // Another pane in the same project is enough to force a build; holding it lets the project
    // disappear meanwhile.
    focusPane(QStringLiteral("%3"), QStringLiteral("/work/web"));
    ASSERT_TRUE(waitFor([&] { return builds.count() == 3; }));
    fixture.store->clearTmuxContextForSetupState();
    ASSERT_EQ(fixture.store->currentProjectPath(), std::nullopt);
    builds.release();
    ASSERT_TRUE(waitFor([&] { return !m.isPolling(); }));
    settle(m);
    // The queue holds nothing more to build once no project is left, and the fingerprint stays
    // that of build 2, the last one applied.
    EXPECT_EQ(builds.count(), 3);
    EXPECT_EQ(applied, QStringList({"build 2 for /work/web"}));
    EXPECT_EQ(m.lastSnapshotFingerprint(), 2);
}

// The store empties the context when the focus moves to another project. Coming back
// while the monitor was stopped, its unchanged fingerprint must not leave it empty.
TEST_F(AgentContextMonitorTest, AContextEmptiedByAMoveElsewhereIsBuiltAgainDespiteAnUnchangedFingerprint)
{
    fixture.application();
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));
    AgentContextMonitorService &m = makeMonitor();
    m.start();
    ASSERT_TRUE(waitForBuilds(1));
    ASSERT_EQ(claudeStatus(), "build 1 for /work/api");

    // A stopped monitor starts no build for the focus moves that follow, so nothing refills the
    // context behind the test's back.
    m.stop();
    fixture.store->updateCodexState(true, codexWindow(QStringLiteral("/work/web")), QStringLiteral("codex_click"));
    // With the window gone the focus falls back to the pane in /work/api, but the context emptied
    // by the move stays empty.
    fixture.store->updateCodexState(false, std::nullopt, QStringLiteral("codex_inactive"));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(fixture.store->currentProjectPath(), "/work/api");
    EXPECT_EQ(claudeStatus(), "Waiting for project context...");

    m.start();
    ASSERT_TRUE(waitForBuilds(2));
    EXPECT_FALSE(builds.calls().last().force);
    // Handing over fingerprint 1 would let an unforced build report unchanged inputs without a
    // snapshot, and the store would keep its waiting text.
    EXPECT_EQ(builds.calls().last().previousFingerprint, std::nullopt);
    EXPECT_EQ(claudeStatus(), "build 2 for /work/api");
}

TEST_F(AgentContextMonitorTest, BuildRunningAtStopStillAppliesAndADestroyedMonitorDropsIt)
{
    fixture.application();
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));
    // With an agent in the pane each 10 ms tick polls, so a timer left running by stop() would
    // soon push the count past 2.
    AgentContextMonitorService &m = makeMonitor({0.01, 120});

    builds.hold();
    m.start();
    ASSERT_TRUE(waitFor([&] { return builds.count() == 1; }));
    // Arrives while build 1 is held, so it is remembered as one forced poll for when that build
    // ends.
    focusPane(QStringLiteral("%2"), QStringLiteral("/work/api"));
    QCoreApplication::sendPostedEvents();
    m.stop();
    builds.release();
    // The forced poll asked for before stop() still runs, and starts no timer.
    ASSERT_TRUE(waitForBuilds(2));
    EXPECT_TRUE(builds.calls().last().force);
    EXPECT_EQ(claudeStatus(), "build 2 for /work/api");
    EXPECT_FALSE(m.isRunning());
    settle(m);
    EXPECT_EQ(builds.count(), 2);

    builds.hold();
    m.start();
    ASSERT_TRUE(waitFor([&] { return builds.count() == 3; }));
    // Going away cancels the build and waits for it; its result never arrives.
    monitor.reset();
    // A result that had been posted in spite of the cancellation would be delivered here, before
    // the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(claudeStatus(), "build 2 for /work/api");
}

// Once the process quits, no poll begins (not the timer's, not a focus change's), and its
// stop ends the build under way instead of leaving the quit to wait for it.
TEST_F(AgentContextMonitorTest, AQuitBeginsNoPollAndItsStopEndsTheBuildUnderWay)
{
    // ProcessQuit::begin() holds for the whole process, so in a shared one the monitors of later
    // tests could no longer poll.
    test::expectInProcessOfItsOwn([this] {
        fixture.application();
        focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));
        AgentContextMonitorService &m = makeMonitor({0.01, 120});
        builds.hold();
        m.start();
        ASSERT_TRUE(waitFor([&] { return builds.count() == 1; }));

        ProcessQuit::begin();
        // This change must be dropped altogether: kept as a pending poll, it would start a second
        // build once the first ends.
        focusPane(QStringLiteral("%2"), QStringLiteral("/work/web"));
        QCoreApplication::sendPostedEvents();
        // Outside a quit, stop() lets a running build finish and apply its result; during one it
        // has to cancel it.
        m.stop();
        // The builds are still held at this point, so the pool can only empty if the cancellation
        // reached the waiting call.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(30000)) << "the build under way was waited for";
        builds.release();
        // Starting again after the quit has begun must not poll either, so the count stays at 1.
        m.start();
        settle(m);
        EXPECT_EQ(builds.count(), 1);
        EXPECT_NE(claudeStatus(), "build 1 for /work/api") << "the cancelled build reached the store";
    });
}

TEST_F(AgentContextMonitorTest, SuspensionStopsItAndWakingPollsAtOnce)
{
    fixture.application();
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));
    // The coordinator works on shared pointers, so this monitor is made here and not through
    // makeMonitor.
    auto shared = std::make_shared<AgentContextMonitorService>(
        *fixture.store, Profile::sidebarApplication(),
        AgentContextMonitorService::Dependencies{builds.function(), clock.function()});
    MonitorSuspensionCoordinator coordinator({shared}, nullptr);
    shared->start();
    ASSERT_TRUE(waitFor([&] { return builds.count() == 1 && !shared->isPolling(); }));

    coordinator.suspend(QStringLiteral("screens_sleep"));
    EXPECT_FALSE(shared->isRunning());
    focusPane(QStringLiteral("%2"), QStringLiteral("/work/api"));
    settle(*shared);
    EXPECT_EQ(builds.count(), 1) << "no focus observer while suspended";

    coordinator.resume();
    EXPECT_TRUE(shared->isRunning());
    // The profile ticks every 6 seconds and waitFor gives up after 5, so a build seen here comes
    // from the resume itself and not from the timer.
    ASSERT_TRUE(waitFor([&] { return builds.count() == 2 && !shared->isPolling(); }));
    EXPECT_FALSE(builds.calls().last().force);
}

TEST_F(AgentContextMonitorTest, WithoutAgentModulesNothingPollsButAFocusChangeStillRescansCodexSessions)
{
    SidebarStore &store = fixture.application();
    for (SidebarModuleID module : {SidebarModuleID::goal, SidebarModuleID::agentSkills, SidebarModuleID::agentTodo,
                                   SidebarModuleID::claudeCode, SidebarModuleID::codex,
                                   SidebarModuleID::toolCallTimeline, SidebarModuleID::agentCLISettings})
        store.setModule(module, false);
    // Other modules are still enabled, so the missing polls are due to the agent modules being off
    // and not to an empty sidebar.
    ASSERT_FALSE(store.enabledModulesForCurrentProject().isEmpty());
    focusPane(QStringLiteral("%1"), QStringLiteral("/work/api"));

    const QString sessions = test::makeTempFolder(QStringLiteral("sessions"));
    const Date cutoff = Date::now().addingSeconds(-3600);
    // Stores an empty scan. The file written next stays unseen until something drops that scan,
    // which turns the cache into a probe for the rescan below.
    EXPECT_TRUE(AgentContext::recentCodexFiles(sessions, cutoff).isEmpty());
    test::writeFile(sessions + QStringLiteral("/2025/03/02/rollout-1.jsonl"), "{}\n");
    EXPECT_TRUE(AgentContext::recentCodexFiles(sessions, cutoff).isEmpty()) << "the scan is cached";

    AgentContextMonitorService &m = makeMonitor({0.01, 120});
    m.start();
    QCoreApplication::sendPostedEvents();
    // Unlike a missing project, which still counts as an attempt, having no agent module enabled
    // leaves no attempt on record.
    EXPECT_EQ(m.lastPollAttemptAt(), std::nullopt);
    EXPECT_EQ(AgentContext::recentCodexFiles(sessions, cutoff).size(), 0) << "unforced polls leave the cache";

    // A forced poll drops the cached scan before it finds that no module needs a build: the file
    // appears, yet there is neither an attempt nor a build.
    focusPane(QStringLiteral("%2"), QStringLiteral("/work/api"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(AgentContext::recentCodexFiles(sessions, cutoff).size(), 1);
    EXPECT_EQ(m.lastPollAttemptAt(), std::nullopt);
    EXPECT_EQ(builds.count(), 0);
}

TEST(AgentContextMonitor, AppliesTheAgentFilesOfTheFocusedProjectAndSkipsUnchangedOnes)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const QString project = QStringLiteral("/home/dev/src/demo-app");
    // The folder name is the project path with its slashes turned into dashes:
    // /home/dev/src/demo-app becomes -home-dev-src-demo-app.
    const QString transcript = home + QStringLiteral("/.claude/projects/-home-dev-src-demo-app/main.jsonl");
    // Works on a copy, because the test appends to the transcript later.
    test::writeFile(transcript, test::readFile(test::fixturePath(QStringLiteral("agents/claude/demo-app-main.jsonl"))));

    // The real fingerprint and assembly, counted.
    std::atomic<int> polls = 0;
    std::atomic<int> built = 0;
    // Runs on a pool thread, hence the atomic counters. `polls` rises last, so a test that sees it
    // reach a number also sees the matching value of `built`.
    const auto build = [&](const QString &path, DetectedBinary binary, bool force, const std::optional<qint64> &previous) {
        AgentContextBuildResult result = AgentContext::buildSnapshotIfInputsChanged(path, binary, force, previous);
        built += result.snapshot ? 1 : 0;
        ++polls;
        return result;
    };

    test::StoreFixture fixture;
    SidebarStore &store = fixture.headless();
    store.applyTmuxPollResult(
        test::panePoll(agentPane(QStringLiteral("%1"), project, DetectedBinary::claudeCode), project));
    {
        AgentContextMonitorService monitor(store, {3600, 120}, {build, {}});
        QObject::connect(&store, &SidebarStore::tmuxContextDidChange, &monitor,
                         &AgentContextMonitorService::pollForContextChange);
        const auto waitForPolls = [&](int count) {
            return waitFor([&] { return polls == count && !monitor.isPolling(); });
        };

        monitor.start();
        ASSERT_TRUE(waitForPolls(1));
        const AgentContextState &state = store.agentContext();
        ASSERT_TRUE(state.claudeTranscriptSummary);
        EXPECT_EQ(state.claudeTranscriptSummary->sessionID, "5f1c2a9e-7b3d-4c1e-9a2f-1d2e3f4a5b6c");
        EXPECT_TRUE(state.toolCallTimelineStatusText.endsWith(" recent tool calls.")) << state.toolCallTimelineStatusText.toStdString();
        EXPECT_EQ(state.codexStatusText, "Paused while focusing Claude Code pane.");
        const std::optional<Date> updatedAt = state.agentContextLastUpdatedAt;
        ASSERT_TRUE(updatedAt);
        const std::optional<qint64> fingerprint = monitor.lastSnapshotFingerprint();

        // A restart polls at once; with nothing changed on disk it builds nothing.
        monitor.stop();
        monitor.start();
        ASSERT_TRUE(waitForPolls(2));
        // Two polls but one snapshot: the second was given the fingerprint of the first and found
        // the same inputs.
        EXPECT_EQ(built, 1);
        EXPECT_EQ(state.agentContextLastUpdatedAt, updatedAt);

        // A focus change rebuilds all the same.
        emit store.tmuxContextDidChange();
        ASSERT_TRUE(waitForPolls(3));
        EXPECT_EQ(built, 2);
        // Forcing skips the comparison, not the calculation, so unchanged files give the same
        // number again.
        EXPECT_EQ(monitor.lastSnapshotFingerprint(), fingerprint);

        // One extra newline adds no record, but the file has changed and that is enough for a new
        // fingerprint.
        test::writeFile(transcript, test::readFile(transcript) + "\n");
        // The monitor is still running: a repeated start() adds no timer but does poll at once,
        // where the next tick would be an hour away.
        monitor.start();
        ASSERT_TRUE(waitForPolls(4));
        EXPECT_EQ(built, 3);
        EXPECT_NE(monitor.lastSnapshotFingerprint(), fingerprint);
    }
    // The build function refers to the local counters, so no call may remain on the pool when they
    // go out of scope.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace qm
