/*
 * Checks the dashboard from its parts up to the whole. First come the pure functions that turn
 * times, counts and window contexts into texts and tiles, then the JSON form of the records, and
 * last a headless store in which tasks, tiles, activity and timeline change together. In the store
 * tests the steps build on each other, so an expected count depends on the operations before it. A
 * ChangeSpy marks the steps that must announce nothing.
 */
#include "store/sidebar_store_state.h"
#include "store/status_texts.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = SidebarStoreField;

// Units are cut off, not rounded: 3599 seconds are 59.98 minutes and read "59m ago", and 7300
// seconds are 2.03 hours and read "2h ago". Below 60 seconds, and for a time in the future such as
// -30, the text is "Just now".
TEST(StatusTexts, RelativeSyncText)
{
    const Date now = Date::fromReferenceSeconds(800000000);
    const struct {
        double secondsAgo;
        const char *text;
    } cases[] = {{59.9, "Just now"}, {-30, "Just now"}, {60, "1m ago"},    {420, "7m ago"},
                 {3599, "59m ago"},  {3600, "1h ago"},  {7300, "2h ago"}};
    for (const auto &c : cases)
        EXPECT_EQ(relativeSyncText(now.addingSeconds(-c.secondsAgo), now), c.text) << c.secondsAgo;
}

TEST(StatusTexts, TilesFollowTasksNotesAndThePane)
{
    // The tiles are found by position: 0 is tasks, 2 is notes and 3 is the pane. Changing their
    // order breaks these checks.
    const auto tile = [](const StatusTileInputs &inputs, int index) { return buildStatusTiles(inputs)[index]; };
    EXPECT_EQ(tile({0, "Just now", "n", std::nullopt, false}, 0).detail, "All clear");
    EXPECT_EQ(tile({0, "Just now", "n", std::nullopt, false}, 0).iconName, "checkmark.circle.fill");
    EXPECT_EQ(tile({0, "Just now", "n", std::nullopt, false}, 0).level, StatusLevel::good);
    // Five open tasks are still neutral and six are the first warning.
    EXPECT_EQ(tile({5, "Just now", "n", std::nullopt, false}, 0).level, StatusLevel::neutral);
    EXPECT_EQ(tile({6, "Just now", "n", std::nullopt, false}, 0).level, StatusLevel::warning);
    EXPECT_EQ(tile({6, "Just now", "n", std::nullopt, false}, 0).detail, "6 open");
    // Notes are not trimmed here: three blanks count as ready, and the empty text gives the
    // warning.
    EXPECT_EQ(tile({0, "Just now", "   ", std::nullopt, false}, 2).detail, "Notes ready");
    EXPECT_EQ(tile({0, "Just now", "", std::nullopt, false}, 2).level, StatusLevel::warning);
    EXPECT_EQ(tile({0, "Just now", "", std::nullopt, false}, 3).detail, "No pane");
    EXPECT_EQ(tile({0, "Just now", "", std::nullopt, false}, 3).level, StatusLevel::warning);
    const TmuxPaneContext work = test::pane(QStringLiteral("%1"), QStringLiteral("/w"), QStringLiteral("work"),
                                            QStringLiteral("1"), QStringLiteral("0"));
    // The detail joins session, window and pane as "work:1.0". The last input changes only the
    // level, from neutral to good.
    EXPECT_EQ(tile({0, "Just now", "", work, false}, 3).detail, "work:1.0");
    EXPECT_EQ(tile({0, "Just now", "", work, false}, 3).level, StatusLevel::neutral);
    EXPECT_EQ(tile({0, "Just now", "", work, true}, 3).level, StatusLevel::good);

    ClaudeDesktopWindowContext claude;
    claude.title = QStringLiteral("Fix login");
    // A known window title is shown even when the first argument is false. Without a window, that
    // argument decides between the waiting and the frontmost text.
    EXPECT_EQ(claudeDesktopFocusStatus(false, claude), "Focused Fix login");
    EXPECT_EQ(claudeDesktopFocusStatus(false, std::nullopt), "Waiting for Claude Desktop focus...");
    EXPECT_EQ(t3CodeFocusStatus(true, std::nullopt), "T3 Code frontmost");
    EXPECT_EQ(codexFocusStatus(true, std::nullopt), "Codex frontmost");
}

TEST(DashboardRecords, DecodingIsStrictAndEqualityCoversTheId)
{
    const StatusItem tile{QUuid::createUuid(), "Sync", "Just now", "icloud.fill", StatusLevel::good};
    EXPECT_EQ(StatusItem::fromJson(tile.toJson()), tile);
    QJsonObject unknownLevel = tile.toJson();
    unknownLevel.insert("level", "unknown");
    // A level that is not known makes the whole record fail to decode; it is not replaced by a
    // default.
    EXPECT_FALSE(StatusItem::fromJson(unknownLevel));
    StatusItem other = tile;
    other.id = QUuid::createUuid();
    // Only the id differs, so this fails if equality looks at the visible fields alone.
    EXPECT_NE(other, tile);

    const TaskItem task{QUuid::createUuid(), "Ship", false, "Today", TaskPriority::high};
    EXPECT_EQ(TaskItem::fromJson(task.toJson()), task);
    QJsonObject noDue = task.toJson();
    noDue.remove("dueLabel");
    EXPECT_FALSE(TaskItem::fromJson(noDue));

    // The half second checks that encoding keeps fractions; .5 is exact in a double, so the
    // comparison is not disturbed by rounding.
    const TimelineEvent event{QUuid::createUuid(), "Task added", "Ship", "plus.circle.fill",
                              Date::fromReferenceSeconds(800000000.5)};
    EXPECT_EQ(TimelineEvent::fromJson(event.toJson()), event);
}

class DashboardTest : public ::testing::Test {
protected:
    test::StoreFixture fixture;
};

TEST_F(DashboardTest, StartsFromTheSharedDefaultsAndRefreshesTheTilesOnce)
{
    SidebarStore &store = fixture.headless();
    EXPECT_EQ(store.state().tasks, SidebarStore::defaultTasks());
    EXPECT_EQ(store.state().timelineEvents, SidebarStore::defaultTimelineEvents());
    // One of the three default tasks is completed, which agrees with the "2 open" on the first
    // tile.
    EXPECT_EQ(store.completionText(), "1/3 complete");
    ASSERT_EQ(store.state().statuses.size(), 4);
    EXPECT_EQ(store.state().statuses[0].detail, "2 open");
    EXPECT_EQ(store.state().statuses[1].detail, "7m ago");
    EXPECT_EQ(store.state().statuses[3].detail, "No pane");

    // Fresh ids alone do not count as a change.
    const QList<StatusItem> tiles = store.state().statuses;
    test::ChangeSpy spy(store);
    store.refreshStatuses();
    // Equality includes the id, so this holds only if the old tiles were kept and not replaced by
    // equal-looking ones.
    EXPECT_EQ(store.state().statuses, tiles);
    EXPECT_EQ(spy.total(), 0);
}

TEST_F(DashboardTest, TaskOperationsRecordActivityAndTheTimelineStaysBounded)
{
    SidebarStore &store = fixture.headless();
    store.set<Field::PendingTaskTitle>(QStringLiteral("   "));
    store.addTaskFromPendingTitle();
    EXPECT_EQ(store.state().tasks.size(), 3);
    EXPECT_EQ(store.state().pendingTaskTitle, "   ") << "a blank title is left as typed";

    store.set<Field::PendingTaskTitle>(QStringLiteral("  Write notes \n"));
    store.addTaskFromPendingTitle();
    // New tasks go to the front with their title trimmed. The two open defaults and this one make
    // "3 open" below.
    EXPECT_EQ(store.state().tasks.first().title, "Write notes");
    EXPECT_EQ(store.state().tasks.first().dueLabel, "Today");
    EXPECT_EQ(store.state().pendingTaskTitle, "");
    EXPECT_EQ(store.state().timelineEvents.first().title, "Task added");
    EXPECT_EQ(store.state().statuses[0].detail, "3 open");

    const QUuid done = store.state().tasks.last().id; // "Send daily update", completed
    const qsizetype events = store.state().timelineEvents.size();
    // The task starts out completed, so the first toggle reopens it and raises the count from 3 to
    // 4. The second completes it again and is the one that is recorded.
    store.toggleTask(done);
    EXPECT_EQ(store.state().timelineEvents.size(), events) << "reopening adds no event";
    EXPECT_EQ(store.state().statuses[0].detail, "4 open");
    store.toggleTask(done);
    EXPECT_EQ(store.state().recentActivity.first().title, "Completed task");
    EXPECT_EQ(store.state().timelineEvents.first().detail, "Send daily update");

    test::ChangeSpy spy(store);
    // An id that belongs to no task must change nothing and announce nothing.
    store.toggleTask(QUuid::createUuid());
    EXPECT_EQ(spy.total(), 0);

    // Seven additions against a limit of six: the newest, "task 6", is in front and the older
    // entries have dropped out.
    for (int i = 0; i < 7; ++i) {
        store.set<Field::PendingTaskTitle>(QStringLiteral("task %1").arg(i));
        store.addTaskFromPendingTitle();
    }
    ASSERT_EQ(store.state().recentActivity.size(), 6);
    EXPECT_EQ(store.state().recentActivity.first().subtitle, "task 6");

    // The timeline already holds events, so 150 more push out just those: the newest is in front
    // and "event 0" is the last one left.
    for (int i = 0; i < 150; ++i)
        store.appendTimeline(QStringLiteral("event %1").arg(i), QString(), QStringLiteral("terminal"));
    ASSERT_EQ(store.state().timelineEvents.size(), 150);
    EXPECT_EQ(store.state().timelineEvents.first().title, "event 149");
    EXPECT_EQ(store.state().timelineEvents.last().title, "event 0");
}

} // namespace
} // namespace qm
