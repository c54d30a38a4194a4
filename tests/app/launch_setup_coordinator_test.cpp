/*
 * Checks when the setup window is offered at launch, first as a plain decision over a tmux status
 * and the stored flag, then through the whole delayed path. That path waits out a delay, runs the
 * given detection on a pool worker and acts on its result in the main thread, where the flag is
 * set and the show function called. SetupFixture holds the settings, the context and the log these
 * callbacks use, so it has to outlive the runs it starts. The tests drive everything through the
 * event loop and call settled() before they start another run or judge that nothing was shown.
 */
#include "app/launch_setup_coordinator.h"

#include "support/event_loop_wait.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using namespace std::chrono_literals;
using State = TmuxIntegrationStatus::State;

// Both flags default to false, so a bare status(State::installed) means that no server runs, not
// that a running one lacks the hooks.
TmuxIntegrationStatus status(State state, bool serverRunning = false, bool hooksLoaded = false)
{
    TmuxIntegrationStatus s;
    s.state = state;
    s.tmuxServerRunning = serverRunning;
    s.hooksLoadedInServer = hooksLoaded;
    return s;
}

TEST(LaunchSetupCoordinator, PresentsOnFirstLaunchAndWhenTmuxNeedsTheUser)
{
    struct Case {
        const char *name;
        TmuxIntegrationStatus status;
        bool presented;
        bool expected;
    };
    // With the flag unset, setup shows even when all is in place. Once it is set, a legacy or
    // partial install still shows it, but an installed one does so only if a running server lacks
    // the hooks; without a server there is nothing to load them into.
    const Case cases[] = {
        {"first launch, tmux missing", status(State::tmuxMissing), false, true},
        {"first launch, installed", status(State::installed, true, true), false, true},
        {"later, tmux missing", status(State::tmuxMissing), true, false},
        {"later, not installed", status(State::notInstalled), true, false},
        {"later, legacy block", status(State::legacyInstalled), true, true},
        {"later, partial", status(State::partial), true, true},
        {"later, hooks missing in running server", status(State::installed, true, false), true, true},
        {"later, installed, no server", status(State::installed, false, false), true, false},
        {"later, installed and loaded", status(State::installed, true, true), true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LaunchSetupCoordinator::shouldPresent(c.status, c.presented), c.expected) << c.name;
}

// Until the context has no watcher left: the detection's result was acted on.
bool settled(QObject &context)
{
    // Plain event processing can leave deleteLater() deletions pending, so they are delivered by
    // hand here; otherwise a finished child could linger until the 5000 ms are over.
    return test::processEventsUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return context.children().isEmpty();
        },
        5000);
}

struct SetupFixture {
    // The settings file lies in a temporary folder, so the flag starts unset; two schedule() calls
    // on one fixture act as two launches that share it.
    UserDefaults defaults{test::makeTempFolder(QStringLiteral("setup")) + QStringLiteral("/defaults.conf")};
    QObject context;
    QStringList log;
    // Written by the worker and read by the test's thread, hence atomic. Null means that no
    // detection has run.
    std::atomic<Qt::HANDLE> detectionThread{nullptr};

    std::function<TmuxIntegrationStatus()> detect(State state)
    {
        return [this, state] {
            detectionThread = QThread::currentThreadId();
            return status(state);
        };
    }
    std::function<void()> showSetup()
    {
        return [this] {
            // The flag is already set when the window is asked to show itself.
            log.append(QStringLiteral("show, flag %1").arg(defaults.boolean(LaunchSetupCoordinator::hasPresentedSetupKey)));
        };
    }
    void schedule(State state)
    {
        LaunchSetupCoordinator::schedulePresentationIfNeeded(&context, showSetup(), 1ms, defaults, detect(state));
    }
};

TEST(LaunchSetupCoordinator, FirstLaunchSetsTheFlagBeforeShowingAndTheNextLaunchStaysQuiet)
{
    SetupFixture f;
    f.schedule(State::tmuxMissing);
    EXPECT_TRUE(f.log.isEmpty()) << "presented before the delay";
    ASSERT_TRUE(test::processEventsUntil([&] { return !f.log.isEmpty(); }));
    EXPECT_EQ(f.log, QStringList{"show, flag 1"});
    // Detection ran on a worker, never on the main thread.
    EXPECT_NE(f.detectionThread.load(), QThread::currentThreadId());

    ASSERT_TRUE(settled(f.context));
    // Cleared so that a non-null value further down proves that the second detection ran, and is
    // not left over from the first.
    f.detectionThread = nullptr;
    f.schedule(State::tmuxMissing);
    ASSERT_TRUE(test::processEventsUntil([&] { return f.detectionThread.load() != nullptr; }));
    // The detection having run is not enough: its result still has to come back to the main
    // thread. Only then does a log that kept its single entry show that the second launch stayed
    // quiet.
    ASSERT_TRUE(settled(f.context));
    EXPECT_EQ(f.log.size(), 1);
}

TEST(LaunchSetupCoordinator, WithoutASettingsWindowNothingIsDetectedOrSet)
{
    SetupFixture f;
    // The empty function stands for having no window to show. State::partial would ask for setup
    // whatever the flag says, so the silence comes from the missing function alone.
    LaunchSetupCoordinator::schedulePresentationIfNeeded(&f.context, {}, 0ms, f.defaults, f.detect(State::partial));
    // Nothing was scheduled at all.
    EXPECT_TRUE(f.context.children().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.detectionThread.load(), nullptr);
    EXPECT_FALSE(f.defaults.contains(LaunchSetupCoordinator::hasPresentedSetupKey));
}

TEST(LaunchSetupCoordinator, AResultArrivingAfterTheContextWentIsDropped)
{
    SetupFixture f;
    auto context = std::make_unique<QObject>();
    // The two semaphores hold the worker inside the detection while the context is deleted:
    // `started` tells that it got there, `release` lets it finish.
    QSemaphore started;
    QSemaphore release;
    LaunchSetupCoordinator::schedulePresentationIfNeeded(context.get(), f.showSetup(), 0ms, f.defaults, [&] {
        started.release();
        release.acquire();
        return status(State::partial);
    });
    ASSERT_TRUE(test::processEventsUntil([&] { return started.available() > 0; }));
    context.reset();
    release.release();
    // The worker has to be done before events are processed, so that anything it posted back is
    // delivered now and would show up in the log.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_FALSE(f.defaults.contains(LaunchSetupCoordinator::hasPresentedSetupKey));
}

} // namespace
} // namespace qm
