#include "platform/x_screen_saver_idle_time.h"
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <csignal>

namespace qm {
namespace {

using Event = test::FakeWorkspaceSessionEvents::Event;

class IdleDetectionTest : public ::testing::Test {
protected:
    SidebarStore &focusedStore()
    {
        SidebarStore &store = fixture.application();
        store.applyTmuxPollResult(
            test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")), QStringLiteral("/work/app")));
        return store;
    }
    const FrontTrimmedList<FocusSpan> &spans() { return fixture.history->spans(); }

    test::StoreFixture fixture;
};

TEST_F(IdleDetectionTest, HalfAnHourWithoutInputSuspendsTheFocusWhenTheThresholdWasCrossed)
{
    SidebarStore &store = focusedStore();
    fixture.advance(3000);
    fixture.idle.seconds = 1799;
    store.pollUserActivityState();
    EXPECT_FALSE(store.state().isUserIdle);
    EXPECT_TRUE(spans().last().isOpen());

    fixture.idle.seconds = 2000;
    store.pollUserActivityState();
    EXPECT_TRUE(store.state().isUserIdle);
    ASSERT_EQ(spans().size(), 1);
    EXPECT_EQ(spans()[0].endedAt, fixture.clock.addingSeconds(-200));
    EXPECT_EQ(spans()[0].endedBecause, "user_idle");

    fixture.advance(60);
    fixture.idle.seconds = 2060;
    store.pollUserActivityState();
    EXPECT_EQ(spans().size(), 1);
    EXPECT_EQ(spans()[0].endedAt, fixture.clock.addingSeconds(-260)) << "a later poll changes nothing";

    fixture.idle.seconds = 2;
    store.pollUserActivityState();
    EXPECT_FALSE(store.state().isUserIdle);
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(spans()[1].startedAt, fixture.clock);
    EXPECT_EQ(spans()[1].enteredBecause, "user_active");
    EXPECT_EQ(spans()[1].startSnapshot->focusIdentifier, "%1");
}

// The focus moved (a script selected another window) well after the last input: the idle
// end, dated back to when the threshold was crossed, lies before the new span began. That
// span ends where it began, never before, so its length is never negative.
TEST_F(IdleDetectionTest, AnEndDatedBackBeforeTheSpanBeganEndsItWhereItBegan)
{
    SidebarStore &store = focusedStore();
    fixture.advance(3000);
    store.applyTmuxPollResult(
        test::panePoll(test::pane(QStringLiteral("%2"), QStringLiteral("/work/lib")), QStringLiteral("/work/lib")));
    ASSERT_EQ(spans().size(), 2);
    const Date began = spans()[1].startedAt;
    fixture.advance(60);
    fixture.idle.seconds = 2000; // the threshold was crossed 140 s before the span began
    store.pollUserActivityState();
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(spans()[1].endedAt, began);
    EXPECT_EQ(spans()[1].endedBecause, "user_idle");
    EXPECT_EQ(spans()[0].endedAt, began) << "the span before ended at the focus change";
}

TEST_F(IdleDetectionTest, SleepAndInactiveSessionsSuspendOnceAndInputResumes)
{
    SidebarStore &store = focusedStore();
    EXPECT_EQ(fixture.events.observerCount(), 4);
    fixture.advance(100);
    fixture.events.post(Event::screensDidSleep);
    EXPECT_TRUE(store.state().isUserIdle);
    EXPECT_EQ(spans()[0].endedAt, fixture.clock);
    EXPECT_EQ(spans()[0].endedBecause, "screens_sleep");

    fixture.advance(10);
    fixture.events.post(Event::sessionDidResignActive);
    fixture.events.post(Event::screensDidSleep);
    EXPECT_EQ(spans()[0].endedBecause, "screens_sleep");
    EXPECT_EQ(spans()[0].endedAt, fixture.clock.addingSeconds(-10));

    // Waking without fresh input resumes nothing; recent input resumes the focus.
    fixture.idle.seconds = 4000;
    fixture.events.post(Event::screensDidWake);
    EXPECT_TRUE(store.state().isUserIdle);
    fixture.idle.seconds = 5;
    fixture.events.post(Event::sessionDidBecomeActive);
    EXPECT_FALSE(store.state().isUserIdle);
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(spans()[1].enteredBecause, "user_active");

    fixture.store.reset();
    EXPECT_EQ(fixture.events.observerCount(), 0);
}

TEST_F(IdleDetectionTest, AnApplicationStartedAfterALongAbsenceIsIdleUntilInput)
{
    fixture.idle.seconds = 40 * 60;
    SidebarStore &store = focusedStore();
    EXPECT_TRUE(store.state().isUserIdle);
    EXPECT_TRUE(spans().isEmpty()) << "no focus is recorded while idle";

    fixture.idle.seconds = 1;
    store.pollUserActivityState();
    ASSERT_EQ(spans().size(), 1);
    EXPECT_EQ(spans()[0].enteredBecause, "user_active");
}

TEST(XScreenSaverIdleTime, WithoutADisplayNobodyIsEverIdle)
{
    test::ScopedEnvironmentVariable display("DISPLAY", std::nullopt);
    XScreenSaverIdleTime idle;
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
}

// The idle time's own connection to the X server is closed at the end of the program,
// also when the server went first (the session ended, then the quit came): Xlib's handler
// would end the process from inside that close with status 1 and its "XIO" lines, and
// this test's process with it.
TEST(XScreenSaverIdleTime, ItsConnectionClosesAfterTheServerWentWithoutEndingTheProcess)
{
    // As in the application, a write to the closed socket reports an error instead.
    ::signal(SIGPIPE, SIG_IGN);
    for (const bool explicitly : {true, false}) {
        SCOPED_TRACE(explicitly ? "closed" : "destroyed");
        test::XvfbServer server;
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb could not start (is the xvfb package installed?)";
        test::ScopedEnvironmentVariable display("DISPLAY", server.displayName());
        auto idle = std::make_unique<XScreenSaverIdleTime>();
        idle->secondsSinceLastInput();
        server.stop();
        if (explicitly) {
            idle->close();
            EXPECT_EQ(idle->secondsSinceLastInput(), 0) << "asks no server once closed";
        }
        idle.reset();
    }
}

} // namespace
} // namespace qm
