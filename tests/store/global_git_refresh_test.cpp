/*
 * Runs real git repositories through the global activity refresh and checks when a scan starts,
 * which period it covers and what the store shows afterwards. A pane listing or an explicit
 * request starts a scan in the background, and its result reaches the store through the event
 * loop, so the tests wait between steps. Requests made during a scan either wait for its end or
 * are dropped, depending on their source. Periods are calendar days worked out from the fixture's
 * clock, which is why the time zone is pinned and midnight is crossed by moving that clock. The
 * closing tests cover a headless store that rereads the history file and a process that is
 * quitting.
 */
#include "base/local_calendar.h"
#include "base/process_quit.h"
#include "history/global_git_activity_service.h"
#include "store/global_activity_refresh.h"
#include "store/sidebar_store_state.h"
#include "support/git_test_repository.h"
#include "support/process_of_its_own.h"
#include "support/scoped_time_zone.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"

#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

namespace qm {
namespace {

using Field = SidebarStoreField;
using Source = GlobalGitActivityRefreshSource;

// Pins the local time zone, so that the store clock's day is the same on every machine.
class ScopedUtc {
public:
    // The member below is initialised before this body runs, so TZ is already set when tzset reads
    // it.
    ScopedUtc() { ::tzset(); }
    ~ScopedUtc()
    {
        // The variable has to be restored before tzset runs again. Left to the member's own
        // destructor it would come back only after this body, and the C library would stay on UTC.
        m_zone.reset();
        ::tzset();
    }

private:
    // An optional, so that the destructor can end it early; it is built in place from the name and
    // the value.
    std::optional<test::ScopedEnvironmentVariable> m_zone{std::in_place, "TZ", QByteArray("UTC")};
};

// Members are built in the order of declaration and destroyed in reverse, so the order here is
// part of the setup.
class GlobalGitRefreshTest : public ::testing::Test {
protected:
    // First, so that the zone is pinned before the fixture exists and restored after the store is
    // gone.
    ScopedUtc utc;
    // Declared before the fixture: a store waits for its scan when it goes.
    GlobalGitActivityService service;
    test::StoreFixture fixture;

    // Builds either kind of store on the test's own git service. The fixture keeps the store, and
    // callers get a reference to it.
    SidebarStore &build(bool application)
    {
        SidebarStoreConfiguration c = fixture.configuration(application);
        c.globalGitActivityService = &service;
        return fixture.build(std::move(c));
    }

    Date minutesAgo(double minutes) const { return fixture.clock.addingSeconds(-60 * minutes); }
    // Worked out anew at each call: once the clock passes midnight it gives another day, so a test
    // that needs the old range saves it beforehand.
    GlobalGitActivityDateRange today() const { return GlobalGitActivityDateRange::today(fixture.clock); }
    GlobalGitActivityDateRange sevenDays() const
    {
        // Six days back from this morning up to the end of today, which makes seven calendar days
        // with today included.
        return {*LocalCalendar::addingDays(LocalCalendar::startOfDay(fixture.clock), -6), today().until};
    }
    GlobalGitActivityDateRange yesterday() const
    {
        const Date start = LocalCalendar::startOfDay(fixture.clock);
        // Ends exactly where today begins, so the two ranges neither overlap nor leave a gap.
        return {*LocalCalendar::addingDays(start, -1), start};
    }

    // Runs the event loop until no scan is running (a waiting request runs meanwhile).
    static bool finish(SidebarStore &store)
    {
        // Gives up after 60 seconds and then returns false, so the tests assert on the result
        // before they read the state.
        return QTest::qWaitFor([&store] { return !store.state().globalGitIsRefreshing; }, 60000);
    }

    static void showPanes(SidebarStore &store, const QStringList &paths)
    {
        TmuxPollResult poll;
        poll.statusText = QStringLiteral("Waiting for tmux focus...");
        QList<SessionPaneEntry> panes;
        // Index and id come from the size before the append: the first path becomes pane 0 with id
        // %0, the second pane 1 with id %1.
        for (const QString &path : paths)
            panes.append({"main", "1", QString::number(panes.size()), u'%' + QString::number(panes.size()), path, "zsh",
                          DetectedBinary::unknown});
        // Assigned even when it is empty, so a call without paths reports that no pane is left,
        // instead of reporting nothing about panes.
        poll.sessionPanes = panes;
        store.applyTmuxPollResult(poll);
    }
};

// Writes the files and commits everything at `when`; without files the commit is empty.
void commit(const test::GitTestRepository &repo, Date when, const QList<QPair<QString, QByteArray>> &files = {})
{
    for (const auto &[relativePath, content] : files)
        repo.write(relativePath, content);
    // Git's raw date form, seconds since 1970 with a zero offset, so the commit lands on the
    // intended day whatever the machine's zone is.
    repo.commitAll(QStringLiteral("work"), test::GitTestAuthor(),
                   QStringLiteral("@%1 +0000").arg(qint64(when.secondsSince1970())));
}

// lines(2, 'a') gives a0 and a1. Another letter changes every line, so replacing 100 lines of a by
// 100 of b counts as 100 added and 100 removed.
QByteArray lines(int count, char letter)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += letter + QByteArray::number(i) + '\n';
    return text;
}

TEST_F(GlobalGitRefreshTest, SumsTheRepositoriesOfTheLivePanesIntoTheStatusLine)
{
    const Date earlier = minutesAgo(60 * 24 * 3);
    // alpha: 5 commits, +140 / -100, an untracked file.
    const auto alpha = test::GitTestRepository::createAt(fixture.path("alpha"));
    // Three days old and so outside today. What counts is the replacement, +100 / -100, and then
    // four files of ten lines: five commits, +140 / -100.
    commit(alpha, earlier, {{"src/a.txt", lines(100, 'a')}});
    commit(alpha, minutesAgo(50), {{"src/a.txt", lines(100, 'b')}});
    for (int i = 0; i < 4; ++i)
        commit(alpha, minutesAgo(40 - i), {{QStringLiteral("new%1.txt").arg(i), lines(10, 'n')}});
    alpha.write("scratch.txt", "x\n");
    // beta: 4 commits, +200 / -20, a changed file.
    const auto beta = test::GitTestRepository::createAt(fixture.path("beta"));
    commit(beta, earlier, {{"old.txt", lines(20, 'o')}});
    beta.remove("old.txt");
    // No files are passed, but the removal is in the work tree and gets committed: this is where
    // beta's 20 removed lines come from.
    commit(beta, minutesAgo(30));
    commit(beta, minutesAgo(29), {{"b1.txt", lines(50, 'b')}});
    commit(beta, minutesAgo(28), {{"b2.txt", lines(50, 'b')}});
    commit(beta, minutesAgo(27), {{"b3.txt", lines(100, 'b')}});
    // Changed after the last commit and left uncommitted, which makes beta the second dirty
    // project next to alpha.
    beta.write("b1.txt", "changed\n");
    // gamma: 3 empty commits and a clean tree.
    const auto gamma = test::GitTestRepository::createAt(fixture.path("gamma"));
    for (int i = 0; i < 3; ++i)
        commit(gamma, minutesAgo(20 - i));

    SidebarStore &store = build(true);
    const QString plain = test::makeTempFolder(QStringLiteral("plain"));
    const QString before = store.state().globalGitStatusText;
    // Alpha is given by its src folder and must still come out as the repository root. The plain
    // folder is no repository and must not raise the number of projects.
    showPanes(store, {alpha.path() + "/src", beta.path(), gamma.path(), plain});
    EXPECT_TRUE(store.state().globalGitIsRefreshing);
    EXPECT_EQ(store.state().globalGitStatusText, before) << "the text changes when the scan is applied";
    ASSERT_TRUE(finish(store));

    const SidebarStoreState &state = store.state();
    // 5 + 4 + 3 commits, 140 + 200 lines added and 100 + 20 removed. Gamma adds commits but no
    // lines, and with its clean tree it is not among the dirty ones.
    EXPECT_EQ(state.globalGitStatusText, "12 commits today across 3 projects \u2022 +340 / -120 \u2022 2 dirty");
    EXPECT_EQ(state.globalGitLastUpdatedAt, fixture.clock);
    EXPECT_EQ(state.globalGitActivityDateRange, today());
    EXPECT_EQ(state.globalGitActivityDateRangeLabel, "today");
    ASSERT_EQ(state.globalGitActivityProjects.size(), 3);
    EXPECT_EQ(state.globalGitActivityProjects[0].projectPath, alpha.path());
    EXPECT_EQ(state.globalGitRecentCommits.size(), 12);
    // The rows follow the applied scan; without focus time they go by commits.
    QStringList rows;
    for (const GlobalProjectActivitySummary &row : state.globalProjectActivities)
        rows << QStringLiteral("%1 %2").arg(row.projectName).arg(row.liveSessionCount);
    EXPECT_EQ(rows, QStringList({"alpha 1", "beta 1", "gamma 1"}));
}

TEST_F(GlobalGitRefreshTest, SaysSoWhenThereIsNothingToScanOrNoRepository)
{
    SidebarStore &store = build(true);
    // The start-up request found nothing to scan.
    EXPECT_EQ(store.state().globalGitStatusText, "No repositories in active sessions.");
    EXPECT_FALSE(store.state().globalGitLastUpdatedAt);
    EXPECT_FALSE(store.state().globalGitIsRefreshing);

    const QString plain = test::makeTempFolder(QStringLiteral("plain"));
    // Now there is a folder to scan, unlike at the start, so a scan does run. It finds no
    // repository, which gives another text and, as a scan took place, a time of update.
    showPanes(store, {plain});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(store.state().globalGitStatusText, "No git repositories detected.");
    EXPECT_EQ(store.state().globalGitLastUpdatedAt, fixture.clock);

    const auto repo = test::GitTestRepository::createAt(fixture.path("app"));
    commit(repo, minutesAgo(5));
    // Just over a minute, since pane listings are held to one scan a minute; without the step the
    // next listing would start none.
    fixture.advance(61);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    ASSERT_EQ(store.state().globalGitActivityProjects.size(), 1);

    // Every pane gone: the last scan's data goes with them.
    fixture.advance(61);
    // With no path left the answer comes at once, without a scan, which is why nothing is waited
    // for here.
    showPanes(store, {});
    EXPECT_FALSE(store.state().globalGitIsRefreshing);
    EXPECT_EQ(store.state().globalGitStatusText, "No repositories in active sessions.");
    EXPECT_TRUE(store.state().globalGitActivityProjects.isEmpty());
    EXPECT_TRUE(store.state().globalGitRecentCommits.isEmpty());
    EXPECT_FALSE(store.state().globalGitLastUpdatedAt);
}

TEST_F(GlobalGitRefreshTest, SessionPanesStartAScanAtMostOnceAMinute)
{
    const auto repo = test::GitTestRepository::createAt(fixture.path("app"));
    commit(repo, minutesAgo(5));
    SidebarStore &store = build(true);
    // Attached after construction, so the start-up request does not enter the count.
    test::ChangeSpy spy(store);
    // A scan changes the flag twice, on at its start and off at its end, so half the changes is
    // the number of scans.
    auto scans = [&spy] { return spy.count(Field::GlobalGitIsRefreshing) / 2; };

    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(scans(), 1);
    fixture.advance(30);
    showPanes(store, {repo.path()});
    EXPECT_FALSE(store.state().globalGitIsRefreshing);
    // 30 + 31 = 61 seconds since the first scan. The refused listing in between did not restamp
    // the time, or this one would be refused too.
    fixture.advance(31);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(scans(), 2);

    // Forced and explicit requests pass the throttle without restamping it.
    const std::optional<Date> stamp = store.globalActivityRefresh().gitActivityRequests.last();
    store.refreshGlobalGitActivity(std::nullopt, "today", true, Source::sessionPanes);
    ASSERT_TRUE(finish(store));
    store.refreshGlobalGitActivity(std::nullopt, "today", false, Source::manual);
    ASSERT_TRUE(finish(store));
    // Two from the listings and two from these requests, the first let through by its force flag
    // and the second by its manual source.
    EXPECT_EQ(scans(), 4);
    EXPECT_EQ(store.globalActivityRefresh().gitActivityRequests.last(), stamp);

    // The clock was set back: a stamp in the future does not hold requests off.
    fixture.advance(-3600);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(scans(), 5);
    // The scan replaces the future stamp with the present time, so the one-minute limit works
    // again from here.
    EXPECT_EQ(store.globalActivityRefresh().gitActivityRequests.last(), fixture.clock);
}

TEST_F(GlobalGitRefreshTest, ARangeChosenDuringAScanRunsWhenTheScanEnds)
{
    const auto repo = test::GitTestRepository::createAt(fixture.path("app"));
    // Two commits yesterday and one today: the text at the end can say 2 only if yesterday's
    // request was the one that ran.
    commit(repo, yesterday().since.addingSeconds(3600));
    commit(repo, yesterday().since.addingSeconds(7200));
    commit(repo, minutesAgo(5));
    SidebarStore &store = build(true);

    // Starts the scan that the following requests run into; the event loop does not turn before
    // finish, so it cannot end in between.
    showPanes(store, {repo.path()});
    ASSERT_TRUE(store.state().globalGitIsRefreshing);
    // Both wait; the later one wins. Neither changes the store while they wait.
    store.refreshGlobalGitActivity(sevenDays(), "in 7 days", true, Source::manual);
    store.refreshGlobalGitActivity(yesterday(), "yesterday", true, Source::manual);
    // Session-pane requests are not kept: they would undo the user's choice.
    store.refreshGlobalGitActivity(std::nullopt, "today", true, Source::sessionPanes);
    EXPECT_TRUE(store.hasPendingGlobalGitActivityRequest());
    EXPECT_EQ(store.state().globalGitActivityDateRange, today());
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "today");

    // Covers both scans, the running one and the waiting one.
    ASSERT_TRUE(finish(store));
    EXPECT_FALSE(store.hasPendingGlobalGitActivityRequest());
    EXPECT_EQ(store.state().globalGitActivityDateRange, yesterday());
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "yesterday");
    EXPECT_EQ(store.state().globalGitStatusText, "2 commits yesterday across 1 project \u2022 +0 / -0");
}

TEST_F(GlobalGitRefreshTest, SessionPanesRefreshThePeriodShownWorkedOutForNow)
{
    const auto repo = test::GitTestRepository::createAt(fixture.path("app"));
    // One commit on the first of the seven days, two yesterday and one today, so every period
    // tried below has a count of its own.
    commit(repo, sevenDays().since.addingSeconds(3600));
    commit(repo, yesterday().since.addingSeconds(3600));
    commit(repo, yesterday().since.addingSeconds(7200));
    commit(repo, minutesAgo(5));
    SidebarStore &store = build(true);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));

    // A view of yesterday stays yesterday's when the panes change.
    store.refreshGlobalGitActivity(yesterday(), "yesterday", true, Source::manual);
    ASSERT_TRUE(finish(store));
    fixture.advance(61);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(store.state().globalGitIsRefreshing) << "the pane listing asks again";
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "yesterday");
    EXPECT_EQ(store.state().globalGitActivityDateRange, yesterday());
    EXPECT_EQ(store.state().globalGitStatusText, "2 commits yesterday across 1 project \u2022 +0 / -0");

    store.refreshGlobalGitActivity(sevenDays(), "in 7 days", true, Source::manual);
    ASSERT_TRUE(finish(store));
    fixture.advance(61);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "in 7 days");
    EXPECT_EQ(store.state().globalGitStatusText, "4 commits in 7 days across 1 project \u2022 +0 / -0");

    // The period moves with the calendar: after midnight, seven days end with the new day.
    const GlobalGitActivityDateRange before = store.state().globalGitActivityDateRange;
    // Ten minutes past midnight, which is also beyond the one-minute limit. The window moves on by
    // a day and loses the commit of its former first day, so 4 becomes 3.
    fixture.clock = before.until->addingSeconds(600);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(store.state().globalGitActivityDateRange, sevenDays());
    EXPECT_EQ(store.state().globalGitActivityDateRange.since, *LocalCalendar::addingDays(before.since, 1));
    EXPECT_EQ(store.state().globalGitStatusText, "3 commits in 7 days across 1 project \u2022 +0 / -0");

    // A label the store does not know gives today.
    store.refreshGlobalGitActivity(yesterday(), "last sprint", true, Source::manual);
    ASSERT_TRUE(finish(store));
    fixture.advance(61);
    showPanes(store, {repo.path()});
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "today");
    EXPECT_EQ(store.state().globalGitActivityDateRange, today());
}

TEST_F(GlobalGitRefreshTest, DemoModeIgnoresEveryRequest)
{
    SidebarStore &store = build(true);
    store.set<Field::IsDemoModeEnabled>(true);
    // Attached after demo mode is switched on, so that this switch is not counted as a change.
    test::ChangeSpy spy(store);
    store.refreshGlobalGitActivity(yesterday(), "yesterday", true, Source::manual);
    store.refreshGlobalGitActivity(std::nullopt, "today", true, Source::sessionPanes);
    // A poll with a pane changes nothing either: not one field moves.
    showPanes(store, {fixture.folder});
    EXPECT_EQ(spy.total(), 0);
    // Nothing was put aside for later, so leaving demo mode would not set off an old request.
    EXPECT_FALSE(store.hasPendingGlobalGitActivityRequest());
}

TEST_F(GlobalGitRefreshTest, TheHeadlessStoreFollowsThePanesAndTheCalendar)
{
    const auto repo = test::GitTestRepository::createAt(fixture.path("app"));
    commit(repo, minutesAgo(5));
    const Date tomorrow = *today().until;
    // Dated ahead of the clock. Both commits are in the repository from the start, but stay out of
    // today's count until the clock has passed them.
    commit(repo, tomorrow.addingSeconds(60));
    commit(repo, tomorrow.addingSeconds(120));

    SidebarStore &headless = build(false);
    EXPECT_EQ(headless.state().globalGitStatusText, "Waiting for repositories...");
    // The service's start request comes before the tmux monitor has listed a pane.
    headless.refreshGlobalGitActivity(std::nullopt, "today", false, Source::manual);
    EXPECT_EQ(headless.state().globalGitStatusText, "No repositories in active sessions.");

    showPanes(headless, {repo.path()});
    ASSERT_TRUE(finish(headless));
    EXPECT_EQ(headless.state().globalGitStatusText, "1 commits today across 1 project \u2022 +0 / -0");
    EXPECT_TRUE(headless.state().globalSessionFocusSummaries.isEmpty()) << "the headless store keeps no summaries";

    // After midnight the next pane listing moves "today" to the new day.
    fixture.clock = tomorrow.addingSeconds(300);
    showPanes(headless, {repo.path()});
    ASSERT_TRUE(finish(headless));
    EXPECT_EQ(headless.state().globalGitActivityDateRange, today());
    EXPECT_EQ(headless.state().globalGitActivityDateRange.since, tomorrow);
    EXPECT_EQ(headless.state().globalGitStatusText, "2 commits today across 1 project \u2022 +0 / -0");
}

TEST_F(GlobalGitRefreshTest, ARangeLabelledTodayMovesToTheNewDay)
{
    const auto repo = test::GitTestRepository::createAt(fixture.path("app"));
    SidebarStore &store = build(true);
    // Becomes outdated when the clock passes midnight below, and is then passed on as it is to
    // test the label "today".
    const GlobalGitActivityDateRange first = store.state().globalGitActivityDateRange;

    // A request for today that waits through midnight asks for the day it runs in.
    showPanes(store, {repo.path()});
    // Has to wait, because the listing has just started a scan. It carries the old day's range,
    // which must not be used as given once the day has changed.
    store.refreshGlobalGitActivity(first, "today", true, Source::manual);
    fixture.clock = first.until->addingSeconds(10);
    ASSERT_TRUE(finish(store));
    EXPECT_EQ(store.state().globalGitActivityDateRange, today());
    // Makes sure that midnight was really crossed; if not, the check above would prove nothing.
    EXPECT_NE(today(), first);

    // The session sync reads the focus time of the day it is in.
    store.refreshGlobalGitActivity(first, "today", true, Source::manual);
    ASSERT_TRUE(finish(store));
    store.syncGlobalSessionFocusSummaries(true);
    EXPECT_EQ(store.state().globalGitActivityDateRange, today());

    // A range the user chose stays as it is.
    const GlobalGitActivityDateRange chosen = yesterday();
    store.refreshGlobalGitActivity(chosen, "yesterday", true, Source::manual);
    ASSERT_TRUE(finish(store));
    // A full day passes, but no pane is listed. The session sync renews a range labelled today and
    // leaves this one, even though its label no longer fits the calendar.
    fixture.advance(86400);
    store.syncGlobalSessionFocusSummaries(true);
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "yesterday");
    EXPECT_EQ(store.state().globalGitActivityDateRange, chosen);
}

TEST_F(GlobalGitRefreshTest, FocusInAFolderOfARepositoryIsCreditedToTheRepositoryRow)
{
    const auto repo = test::GitTestRepository::createAt(fixture.path("work/app"));
    commit(repo, minutesAgo(90), {{"web/index.html", lines(8, 'h')}});
    // Ten minutes in work/app/web today, with no live session left.
    FocusSnapshot web;
    web.focusSource = FocusSourceKind::tmux;
    web.projectPath = repo.path() + "/web";
    web.sessionName = QStringLiteral("main");
    SidebarStore &store = build(true);
    // The span lasts from 30 to 20 minutes ago, which gives the 600 seconds expected below. It
    // goes straight into the daily records, without any change of focus in the store.
    fixture.daily->ingestClosedSpan(
        {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), minutesAgo(30), minutesAgo(20),
         QStringLiteral("hook"), QStringLiteral("focus_changed"), web, web});

    store.refreshGlobalGitActivity(std::nullopt, "today", false, Source::manual);
    // Holds before the scan has ended: focus time is read when the request is made, and only the
    // git part has to be waited for.
    ASSERT_EQ(store.state().globalDailyProjectActivities.size(), 1);
    ASSERT_TRUE(finish(store));
    // One row and not two: the time spent in web is merged with the commits of the repository that
    // contains it.
    ASSERT_EQ(store.state().globalProjectActivities.size(), 1);
    const GlobalProjectActivitySummary &row = store.state().globalProjectActivities[0];
    EXPECT_EQ(row.projectPath, repo.path());
    EXPECT_EQ(row.projectName, "app");
    EXPECT_EQ(row.focusSecondsToday, 600);
    EXPECT_EQ(row.focusSpanCount, 1);
    // The start of the span, not its end.
    EXPECT_EQ(row.lastFocusedAt, minutesAgo(30));
    EXPECT_EQ(row.commitsToday, 1);
    EXPECT_EQ(row.linesAdded, 8);
    EXPECT_EQ(row.branchName, "main");
    EXPECT_EQ(row.liveSessionCount, 0);

    // Over several days the project's days add up into one record.
    fixture.daily->ingestClosedSpan({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                     minutesAgo(60 * 24 * 2), minutesAgo(60 * 24 * 2 - 5), QStringLiteral("hook"),
                                     QStringLiteral("focus_changed"), web, web});
    const Date start = LocalCalendar::startOfDay(fixture.clock);
    const QList<DailyProjectActivityRecord> week =
        store.dailyProjectActivityRecords({*LocalCalendar::addingDays(start, -6), today().until});
    ASSERT_EQ(week.size(), 1);
    EXPECT_EQ(week[0].totalFocusedSeconds, 900);
    EXPECT_EQ(week[0].focusSpanCount, 2);
    EXPECT_EQ(week[0].lastFocusedAt, minutesAgo(30));
}

// The headless service rebuilds today's activity on its own schedule; each rebuild shows
// the history as the file holds it then: a span the application closed since the service
// last looked counts up to its end, not on to the rebuild, and the span opened in its
// place counts from its start.
TEST(HeadlessGlobalActivity, EachRebuildShowsTheHistoryAsItIsThen)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreFixture fixture;
    const Date t0 = fixture.clock;
    // The number is padded to twelve digits and completes the id, so span 1 written a second time
    // replaces its first version. Without an end the span stays open and has neither an end reason
    // nor an end snapshot.
    const auto span = [](int n, Date start, std::optional<Date> end, const QString &project) {
        FocusSnapshot snapshot;
        snapshot.focusSource = FocusSourceKind::tmux;
        snapshot.projectPath = project;
        FocusSpan s{QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')), start, end,
                    QStringLiteral("hook"), std::nullopt, snapshot, std::nullopt};
        if (end) {
            s.endedBecause = QStringLiteral("focus_changed");
            s.endSnapshot = snapshot;
        }
        return s;
    };
    // A second connection to the history file, which plays the application; the service learns of
    // its writes only by reading the file.
    FocusHistoryDatabase database(fixture.path(QStringLiteral("focus-history.sqlite")));
    ASSERT_TRUE(database.upsertSpans({span(1, t0.addingSeconds(-300), std::nullopt, QStringLiteral("/work/a"))}));
    SidebarStore &service = fixture.headless();
    // The project rows the activity route serves.
    const auto shown = [&] {
        // One line for each row: path, seconds of focus and number of spans. An open span adds
        // seconds up to the clock but is not yet counted, hence "300s 0".
        QStringList lines;
        for (const GlobalProjectActivitySummary &row : service.state().globalProjectActivities)
            lines.append(
                QStringLiteral("%1 %2s %3").arg(row.projectPath).arg(row.focusSecondsToday).arg(row.focusSpanCount));
        // Sorted, so that the comparison does not depend on the order of the rows.
        lines.sort();
        return lines;
    };
    const auto rebuild = [&] {
        service.refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), true, Source::manual);
    };
    rebuild();
    // The rows are polled until they match, because the rebuild need not be complete when the call
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QStringList{QStringLiteral("/work/a 300s 0")}; }, 30000))
        << shown().join(u',').toStdString();

    // The application closes A and opens B; the service has not looked since.
    ASSERT_TRUE(database.upsertSpans(
        {span(1, t0.addingSeconds(-300), t0.addingSeconds(-100), QStringLiteral("/work/a")),
         span(2, t0.addingSeconds(-100), std::nullopt, QStringLiteral("/work/b"))}));
    rebuild();
    // The clock has not moved: A ran from 300 to 100 seconds ago and is closed, so 200s and one
    // span; B is open since then, so 100s and none.
    const QStringList expected{QStringLiteral("/work/a 200s 1"), QStringLiteral("/work/b 100s 0")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == expected; }, 30000)) << shown().join(u',').toStdString();
}

// Once the process quits, no scan of the repositories begins: its git runs are what the
// quit would wait for.
TEST(GlobalActivityRefresh, OnceTheProcessQuitsNoScanBegins)
{
    // Quitting concerns the whole process, so it happens in a separate one and does not reach the
    // tests that run after this.
    test::expectInProcessOfItsOwn([] {
        // Atomic, since the git runs of a scan may take place on pool threads.
        std::atomic<int> gitRuns{0};
        // Counts each run and then carries it out, so a scan that did begin would behave normally
        // and be noticed.
        GlobalGitActivityService service([&gitRuns](const QStringList &arguments, double timeout) {
            ++gitRuns;
            return runCommand(arguments, timeout);
        });
        bool finished = false;
        GlobalActivityRefresh refresh(&service, [&](const GlobalGitActivitySnapshot &, const QString &) { finished = true; });
        // Set up before the quit begins; its own git commands do not go through the counting
        // runner.
        const test::GitTestRepository repository = test::GitTestRepository::create();
        const Date now = Date::now();
        ProcessQuit::begin();
        refresh.startScan({repository.path()}, GlobalGitActivityDateRange::today(now), now, QStringLiteral("today"), true);
        EXPECT_FALSE(refresh.isScanning());
        // Tasks first, then events: a task that ran after all could post its result to this
        // thread, and the callback would be missed in the other order.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(gitRuns.load(), 0);
        EXPECT_FALSE(finished);
    });
}

} // namespace
} // namespace qm
