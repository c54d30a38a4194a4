/*
 * Builds stores over files prepared in a StoreFixture's folder and checks the state they come up
 * with. Each test writes its files first and only then calls headless() or application(), because
 * the store takes them in from there. Where the focus history matters, a HeldHistoryLoad is made
 * before the application store and released later. This fixes the order of poll, load and
 * announcement, which would otherwise depend on the worker's timing. A ChangeSpy attached between
 * the poll and the release then counts only what the load causes.
 */
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Records made here share project and time and differ in name and id, so the names alone decide
// how they are folded.
AgentEditableModuleRecord record(const QString &name)
{
    AgentEditableModuleRecord r;
    r.id = QUuid::createUuid();
    r.name = name;
    r.scopeKey = QStringLiteral("/work/app");
    r.updatedAt = Date::fromReferenceSeconds(800000000);
    return r;
}

// The four names are handled in order. "brief" becomes "Agent Brief", "Brief 2" keeps its number,
// and in the third only the old prefix is replaced. The last is already in the new form but now
// clashes with the first, and as 2 is taken too it becomes "Agent Brief 3".
TEST(SidebarStoreConstruction, LegacyWritableModuleNamesAreFoldedAndWrittenBack)
{
    test::StoreFixture fixture;
    const QString file = fixture.path(QStringLiteral("agent-editable-module.json"));
    AgentEditableModuleConfigPayload payload;
    payload.recordsByProjectPath.insert(QStringLiteral("/work/app"),
                                        {record("brief"), record("Brief 2"), record("agent editable module notes"),
                                         record("Agent Brief")});
    test::writeFile(file, payload.encoded());
    SidebarStore &store = fixture.headless();

    QStringList names;
    for (const AgentEditableModuleRecord &each :
         store.agentEditableModules().agentEditableModulesByProjectPath().value(QStringLiteral("/work/app")))
        names.append(each.name);
    EXPECT_EQ(names, QStringList({"Agent Brief", "Agent Brief 2", "Agent Brief notes", "Agent Brief 3"}));
    // Reads the file again, since a store that folded the names only in memory would pass the
    // check above.
    EXPECT_TRUE(test::readFile(file).contains("Agent Brief notes"));
}

TEST(SidebarStoreConstruction, TheHeadlessStoreStartsNothingInTheBackground)
{
    test::StoreFixture fixture;
    // An idle time of over an hour, which the headless store must not turn into an idle user.
    fixture.idle.seconds = 4000;
    SidebarStore &headless = fixture.headless();
    EXPECT_FALSE(headless.state().isUserIdle);
    // findChildren searches the whole tree of children, so a timer owned by a part of the store
    // would be found too.
    EXPECT_TRUE(headless.findChildren<QTimer *>().isEmpty());
    EXPECT_EQ(fixture.events.observerCount(), 0);
    EXPECT_FALSE(headless.agentEditableModules().isWatchingAgentEditableModuleFolder());

    // A fixture of its own keeps the two observer counts apart. The application store shows that
    // the watcher and the observers can be seen at all, which gives the zeros above their meaning.
    test::StoreFixture application;
    SidebarStore &store = application.application();
    EXPECT_TRUE(store.agentEditableModules().isWatchingAgentEditableModuleFolder());
    EXPECT_EQ(application.events.observerCount(), 4);
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "today");
}

// The focus history loads on a worker; what the store worked out without it is worked
// out again once it is in.
TEST(SidebarStoreConstruction, TheFocusHistoryArrivesLaterAndIsTakenIn)
{
    test::StoreFixture fixture;
    const double t = fixture.clock.referenceSeconds();
    FocusSnapshot app;
    app.focusSource = FocusSourceKind::tmux;
    app.focusIdentifier = QStringLiteral("%9");
    app.projectPath = QStringLiteral("/work/app");
    // The id has room for a single digit, so n must stay between 0 and 9. Each span lasts 60
    // seconds and is closed, with the same snapshot at both ends.
    const auto closed = [&](int n, double start) {
        return FocusSpan{QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(n), Date::fromReferenceSeconds(start),
                         Date::fromReferenceSeconds(start + 60), QStringLiteral("hook"), QStringLiteral("focus_changed"),
                         app, app};
    };
    // Stored before the store exists: one span two hours and one span one hour before the
    // fixture's clock.
    ASSERT_TRUE(FocusHistoryDatabase(fixture.path(QStringLiteral("focus-history.sqlite")))
                    .upsertSpans({closed(1, t - 7200), closed(2, t - 3600)}));

    // Has to come before application(), or the load could finish before the poll below is applied.
    test::HeldHistoryLoad load(fixture);
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")),
                                             QStringLiteral("/work/app")));
    EXPECT_TRUE(store.focusTracking().sinceLastFocusHistory.isEmpty()) << "no history yet";

    // Attached after the poll, so that the changes made by the poll are not counted.
    test::ChangeSpy spy(store);
    load.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.history->isLoaded(); }, 30000));
    EXPECT_EQ(spy.count(SidebarStoreField::SinceLastFocusHistory), 1);
    EXPECT_EQ(store.focusTracking().sinceLastFocusHistory.size(), 1);
    // The focus change made before the load was recorded on the loaded history.
    ASSERT_EQ(fixture.history->spans().size(), 3);
    // Two spans came from the database; the third began with the poll on pane %1 and has no end
    // yet, so it must come last.
    EXPECT_TRUE(fixture.history->spans().last().isOpen());
}

// Enough spans for the decoder to work in several chunks, over a few projects.
QList<FocusSpan> longHistory(double now)
{
    // Spans start every 600 seconds and last 590, so they never overlap. The first starts 360000
    // seconds (100 hours) before now, and the last ends 10 seconds before it.
    QList<FocusSpan> spans;
    for (int n = 0; n < 600; ++n) {
        FocusSnapshot snapshot;
        snapshot.focusSource = FocusSourceKind::tmux;
        // Only "%1" is replaced and the first percent sign stays, giving the panes %0, %1 and %2.
        // Pane and project both follow n % 3, so each pane belongs to one project with 200 spans.
        snapshot.focusIdentifier = QStringLiteral("%%1").arg(n % 3);
        snapshot.projectPath = n % 3 == 0 ? QStringLiteral("/work/app") : QStringLiteral("/work/lib%1").arg(n % 3);
        snapshot.changedGitFiles = {QStringLiteral("file%1.cpp").arg(n)};
        const double start = now - 600.0 * (600 - n);
        spans.append(FocusSpan{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                               Date::fromReferenceSeconds(start), Date::fromReferenceSeconds(start + 590),
                               QStringLiteral("hook"), QStringLiteral("focus_changed"), snapshot, snapshot});
    }
    return spans;
}

// A history loaded on a worker reaches the store in one hand-over: one announcement,
// not one per span or per decoded chunk, and afterwards the store shows what it shows
// when the history was read at once.
TEST(SidebarStoreConstruction, ALoadedHistoryComesInOneAnnouncementAndShowsAsIfReadAtOnce)
{
    test::StoreFixture background;
    test::StoreFixture atOnce;
    // Made once and stored in both databases, because the ids are random and two calls would give
    // different histories.
    const QList<FocusSpan> spans = longHistory(background.clock.referenceSeconds());
    for (const test::StoreFixture *fixture : {&background, &atOnce})
        ASSERT_TRUE(FocusHistoryDatabase(fixture->path(QStringLiteral("focus-history.sqlite"))).upsertSpans(spans));
    const TmuxPollResult poll = test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")),
                                               QStringLiteral("/work/app"));

    test::HeldHistoryLoad load(background);
    SidebarStore &loading = background.application();
    loading.applyTmuxPollResult(poll);
    test::ChangeSpy spy(loading);
    load.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return background.history->isLoaded(); }, 30000));
    // Anything the load posted has run.
    QCoreApplication::processEvents();
    // The total over all fields is checked, so a second announcement of any kind would fail here.
    EXPECT_EQ(spy.total(), 1);

    SidebarStore &read = atOnce.application();
    read.applyTmuxPollResult(poll);
    EXPECT_EQ(background.history->spans().size(), atOnce.history->spans().size());
    // Makes sure there is something to compare: two stores that both show nothing would also be
    // equal.
    ASSERT_TRUE(read.focusTracking().sinceLastFocusSummary.has_value());
    ASSERT_FALSE(read.focusTracking().sinceLastFocusHistory.isEmpty());
    ASSERT_FALSE(read.globalActivity().globalDailyProjectActivities.isEmpty());
    EXPECT_EQ(loading.focusTracking().sinceLastFocusSummary, read.focusTracking().sinceLastFocusSummary);
    EXPECT_EQ(loading.focusTracking().sinceLastFocusHistory, read.focusTracking().sinceLastFocusHistory);
    EXPECT_EQ(loading.globalActivity().globalDailyProjectActivities, read.globalActivity().globalDailyProjectActivities);
    EXPECT_EQ(loading.globalActivity().globalProjectActivities, read.globalActivity().globalProjectActivities);
    EXPECT_EQ(loading.globalActivity().globalSessionFocusSummaries, read.globalActivity().globalSessionFocusSummaries);
}

} // namespace
} // namespace qm
