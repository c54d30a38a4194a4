/*
 * Checks when the store announces a change to its observers and when it stays silent. Writes
 * through set() and monitor polls are compared with the current value first, while update()
 * changes a field in place and notifies. A ChangeSpy records what is announced from the moment it
 * is made, so each test brings the store into its starting state before creating one. The tests
 * also cover rules that hang on a change, such as demo mode's backup, and the throttled work that
 * a poll sets off.
 */
#include "support/store_test_support.h"

#include "store/global_activity_refresh.h"
#include "store/sidebar_store_state.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = SidebarStoreField;

class ObservationTest : public ::testing::Test {
protected:
    test::StoreFixture fixture;
};

// Two results differ in updatedAt alone, the one field that the comparison of snapshots has to
// leave out.
GitWorktreeSnapshot worktrees(double updatedAt)
{
    GitWorktreeSnapshot snapshot;
    snapshot.repoCommonDir = QStringLiteral("/work/app/.git");
    snapshot.currentWorktreePath = QStringLiteral("/work/app");
    snapshot.updatedAt = Date::fromReferenceSeconds(updatedAt);
    snapshot.worktrees = {GitWorktreeEntry{QStringLiteral("/work/app"), QStringLiteral("main")}};
    return snapshot;
}

TEST_F(ObservationTest, EqualWritesAreSilentAndInPlaceChangesAlwaysNotify)
{
    SidebarStore &store = fixture.headless();
    TmuxPollResult poll = test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")));
    poll.gitStatusEntries = QList<GitStatusEntry>{{QStringLiteral("a.txt"), GitFileStatus::modified, {}}};
    poll.gitWorktreeSnapshot = worktrees(100);
    store.applyTmuxPollResult(poll);

    // Made after the first poll, so that only the changes of the second one would count.
    test::ChangeSpy spy(store);
    // A fresh copy of equal data, as the monitor builds it at every poll.
    poll.gitStatusEntries = QList<GitStatusEntry>{{QStringLiteral("a.txt"), GitFileStatus::modified, {}}};
    poll.gitWorktreeSnapshot = worktrees(250);
    store.applyTmuxPollResult(poll);
    EXPECT_EQ(spy.total(), 0);
    // Stored all the same: the later snapshot carries the later time.
    EXPECT_EQ(store.state().tmuxGitWorktreeSnapshot->updatedAt, Date::fromReferenceSeconds(250));

    // This text and the height of 400 on the next line are the values the store already holds, so
    // neither write is a change.
    store.set<Field::CompilerAPIStatusText>(QStringLiteral("Stopped"));
    store.setSidebarWidth(400, SidebarEdge::bottom);
    EXPECT_EQ(spy.total(), 0);

    // Each in-place change is announced on its own: two increments give two notifications, not one
    // for the final value.
    store.update<Field::TmuxFileTreeRefreshToken>([](qint64 &token) { ++token; });
    store.update<Field::TmuxFileTreeRefreshToken>([](qint64 &token) { ++token; });
    store.toggleFileTreeExpanded(QStringLiteral("/work/app/src"));
    EXPECT_EQ(spy.count(Field::TmuxFileTreeRefreshToken), 2);
    EXPECT_EQ(spy.count(Field::ExpandedDirectories), 1);
    EXPECT_EQ(store.state().tmuxFileTreeRefreshToken, 2);

    // Each edge keeps its own size: changing the bottom one leaves the left one at 400.
    store.setSidebarWidth(320, SidebarEdge::bottom);
    EXPECT_EQ(spy.count(Field::BottomSidebarHeight), 1);
    EXPECT_EQ(store.sidebarWidth(SidebarEdge::bottom), 320);
    EXPECT_EQ(store.sidebarWidth(SidebarEdge::left), 400);
}

TEST_F(ObservationTest, CanonicallyEquivalentTextIsTheSameText)
{
    SidebarStore &store = fixture.headless();
    // The accented letter is one code point here and a plain e with a combining accent below.
    // QString's own comparison would call them different, so the store has to compare text by
    // canonical equivalence.
    store.set<Field::CompilerAPIStatusText>(QString::fromUtf8("caf\xC3\xA9"));
    test::ChangeSpy spy(store);
    store.set<Field::CompilerAPIStatusText>(QString::fromUtf8("cafe\xCC\x81"));
    EXPECT_EQ(spy.total(), 0);
    store.set<Field::CompilerAPIStatusText>(QStringLiteral("cafe"));
    EXPECT_EQ(spy.count(Field::CompilerAPIStatusText), 1);
}

TEST_F(ObservationTest, DemoModeRunsItsRulesOnlyWhenTheFlagOrScenarioReallyChanges)
{
    SidebarStore &store = fixture.headless();
    store.set<Field::DemoModeScenario>(SidebarDemoModeScenario::agency);
    EXPECT_FALSE(store.demoModeBackup()) << "a scenario change while off only stores the scenario";

    store.set<Field::IsDemoModeEnabled>(true);
    // Switching on takes the backup and clears the cached focus computation; switching off drops
    // the backup again.
    ASSERT_TRUE(store.demoModeBackup());
    EXPECT_FALSE(store.cachedActiveFocusComputation());

    // Demo mode keeps its data: monitor results are ignored while it is on.
    test::ChangeSpy spy(store);
    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app"))));
    store.updateCodexDiagnostics(true, QStringLiteral("ready"));
    EXPECT_EQ(spy.total(), 0);

    store.set<Field::IsDemoModeEnabled>(false);
    EXPECT_FALSE(store.demoModeBackup());
    // The flag is off already, so this runs no rule and makes no backup.
    store.set<Field::IsDemoModeEnabled>(false);
    EXPECT_FALSE(store.demoModeBackup());

    // An in-place toggle runs the rule inside the change.
    store.update<Field::IsDemoModeEnabled>([](bool &on) { on = !on; });
    EXPECT_TRUE(store.demoModeBackup());
    // Cycling goes from agency to dataOps and then to launch. The second call is made with demo
    // mode off, and it both advances the scenario and switches the mode on.
    store.cycleDemoModeScenario();
    EXPECT_EQ(store.state().demoModeScenario, SidebarDemoModeScenario::dataOps);
    store.update<Field::IsDemoModeEnabled>([](bool &on) { on = !on; });
    store.cycleDemoModeScenario();
    EXPECT_EQ(store.state().demoModeScenario, SidebarDemoModeScenario::launch);
    EXPECT_TRUE(store.state().isDemoModeEnabled) << "cycling turns demo mode on";
}

TEST_F(ObservationTest, SessionPanesAskForCrossProjectActivityEvenWhenUnchangedAndSyncSummariesWhenTrackingFocus)
{
    TmuxPollResult poll = test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")));
    // The list is present but empty, which is not the same as a poll without one: it still sets
    // off the requests checked here.
    poll.sessionPanes = QList<SessionPaneEntry>{};

    // The headless store asks for today's git activity too, but keeps no summaries.
    SidebarStore &headless = fixture.headless();
    headless.applyTmuxPollResult(poll);
    EXPECT_FALSE(headless.globalActivityRefresh().sessionFocusSummarySyncs.last());
    EXPECT_EQ(headless.globalActivityRefresh().gitActivityRequests.last(), fixture.clock);

    // A second fixture has its own clock and store, so the throttles of the headless store play no
    // part in what follows.
    test::StoreFixture applicationFixture;
    SidebarStore &store = applicationFixture.application();
    store.applyTmuxPollResult(poll);
    const Date first = applicationFixture.clock;
    EXPECT_EQ(store.globalActivityRefresh().gitActivityRequests.last(), first);

    // The same list again, within the throttles: nothing runs.
    applicationFixture.advance(5);
    store.applyTmuxPollResult(poll);
    EXPECT_EQ(store.globalActivityRefresh().sessionFocusSummarySyncs.last(), first);
    // Past the ten-second throttle the unchanged list syncs the summaries again; the
    // git activity request waits for its minute.
    applicationFixture.advance(6);
    store.applyTmuxPollResult(poll);
    EXPECT_EQ(store.globalActivityRefresh().sessionFocusSummarySyncs.last(), applicationFixture.clock);
    EXPECT_EQ(store.globalActivityRefresh().gitActivityRequests.last(), first);
    // The first scan (of a folder that does not exist) has ended meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.state().globalGitIsRefreshing; }, 30000));
    // The real time spent waiting for the scan does not count towards the minute; only this step
    // carries the clock past it.
    applicationFixture.advance(60);
    store.applyTmuxPollResult(poll);
    EXPECT_EQ(store.globalActivityRefresh().gitActivityRequests.last(), applicationFixture.clock);
}

TEST_F(ObservationTest, WritableModuleChangesAreAnnouncedAsStoreFields)
{
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(
        test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")), QStringLiteral("/work/app")));
    test::ChangeSpy spy(store);
    store.projectChecklist().addProjectChecklistItem(QStringLiteral("Write the release notes"));
    // An edit made on the writable store itself is announced as one change once it is done.
    EXPECT_EQ(spy.total(), 0);
    // The announcement is queued as a posted event, so without this call the spy would still be
    // empty.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(spy.total(), 1);
    // The current project's items and the map by project path change together and arrive in one
    // announcement, so an observer does not see one updated without the other.
    EXPECT_EQ(spy.announcements().first(),
              SidebarStoreFields({Field::ProjectChecklistItems, Field::ProjectChecklistItemsByProjectPath}));
    ASSERT_EQ(store.projectChecklistItems().size(), 1);
}

} // namespace
} // namespace qm
