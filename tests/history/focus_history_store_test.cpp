#include "history_test_support.h"

#include "history/focus_span_deletions_file.h"
#include "history/focus_span_json_file.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Recording = FocusHistoryStore::Recording;

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

FocusSnapshot paneB()
{
    return test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
}

QHash<QString, double> rowStamps(const QString &path)
{
    QHash<QString, double> stamps;
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement select = db->prepare(QStringLiteral("SELECT id, updated_at FROM focus_spans"));
    while (select.step() == SqliteStatement::Step::Row)
        stamps.insert(select.text(0), select.real(1));
    return stamps;
}

TEST(FocusHistoryStore, FocusChangesCloseSpansWithTheirReasons)
{
    test::StoreHarness h;
    auto &store = h.open();
    test::ChangeCounter changes(store);
    const Date t0 = Date::fromReferenceSeconds(800000000);
    const Date t1 = t0.addingSeconds(60);
    const Date t2 = t1.addingSeconds(90);

    EXPECT_FALSE(store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook-pane"), t0));
    FocusSnapshot aLater = paneA();
    aLater.toolCallCount = 5;
    store.recordFocusChange(aLater, paneB(), QStringLiteral("hook"), t1);
    EXPECT_FALSE(store.recordFocusChange(paneB(), std::nullopt, QStringLiteral("none"), t2));
    EXPECT_EQ(changes.count(), 3);

    const QList<FocusSpan> spans = store.spans().toList();
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].enteredBecause, QStringLiteral("hook-pane"));
    EXPECT_EQ(spans[0].endedAt, t1);
    EXPECT_EQ(spans[0].endedBecause, QStringLiteral("focus_changed"));
    EXPECT_EQ(spans[0].endSnapshot, aLater);
    EXPECT_EQ(spans[1].startedAt, t1);
    EXPECT_EQ(spans[1].endedBecause, QStringLiteral("focus_cleared"));
    ASSERT_TRUE(store.flushDatabaseWrites());
    EXPECT_EQ(h.database().loadSpans(), spans);

    // Nothing focused and nothing open: nothing happens, nothing is announced.
    store.recordFocusChange(std::nullopt, std::nullopt, QStringLiteral("none"), t2.addingSeconds(5));
    EXPECT_EQ(changes.count(), 3);

    // Back to A: what changed since A was last focused.
    FocusSnapshot aAgain = paneA();
    aAgain.toolActivities = QList<FocusToolActivity>{test::tool(QStringLiteral("new"))};
    const auto summary = store.recordFocusChange(std::nullopt, aAgain, QStringLiteral("hook"), t2.addingSeconds(100));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->lastFocusedAt, t0);
    EXPECT_EQ(summary->timeAway, 190);
    EXPECT_EQ(summary->toolCallDelta, 1);
}

TEST(FocusHistoryStore, TheSameTargetOnlyRefreshesTheOpenSpan)
{
    test::StoreHarness h;
    auto &store = h.open();
    const Date t0 = Date::fromReferenceSeconds(800000000);
    store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(10));
    store.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), t0.addingSeconds(20));
    test::ChangeCounter changes(store);

    // Unchanged snapshot: nothing written.
    auto summary = store.recordFocusChange(paneA(), paneA(), QStringLiteral("again"), t0.addingSeconds(30));
    EXPECT_EQ(changes.count(), 0);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->currentFocusedAt, t0.addingSeconds(20));

    FocusSnapshot busier = paneA();
    busier.gitStatusCount = 3;
    store.recordFocusChange(paneA(), busier, QStringLiteral("again"), t0.addingSeconds(40));
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(store.spans().size(), 3);
    EXPECT_EQ(store.spans().last().startSnapshot, busier);
    EXPECT_EQ(store.spans().last().enteredBecause, QStringLiteral("hook"));
    ASSERT_TRUE(store.flushDatabaseWrites());
    EXPECT_EQ(h.database().loadSpans().last(), store.spans().last());

    // A refresh keeps the open span current too, but not with another target's snapshot.
    FocusSnapshot refreshed = busier;
    refreshed.agentTodoCount = 2;
    store.refreshActiveFocus(refreshed);
    EXPECT_EQ(store.spans().last().startSnapshot, refreshed);
    store.refreshActiveFocus(paneB());
    EXPECT_EQ(store.spans().last().startSnapshot, refreshed);
    EXPECT_EQ(store.spans().size(), 3);
}

TEST(FocusHistoryStore, SuspendClosesOnceAndResumeOpensOnlyWhenNeeded)
{
    test::StoreHarness h;
    auto &store = h.open();
    test::ChangeCounter changes(store);
    const Date t0 = Date::fromReferenceSeconds(800000000);
    store.suspendActiveFocus(t0, QStringLiteral("user_idle"));
    EXPECT_TRUE(store.spans().isEmpty());

    store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    store.resumeActiveFocus(paneA(), QStringLiteral("user_active"), t0.addingSeconds(5)); // still open: no-op
    EXPECT_EQ(store.spans().size(), 1);
    EXPECT_EQ(changes.count(), 1);
    store.suspendActiveFocus(t0.addingSeconds(60), QStringLiteral("user_idle"));
    store.suspendActiveFocus(t0.addingSeconds(90), QStringLiteral("screens_sleep"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(store.spans()[0].endedAt, t0.addingSeconds(60));
    EXPECT_EQ(store.spans()[0].endedBecause, QStringLiteral("user_idle"));
    EXPECT_EQ(store.spans()[0].endSnapshot, paneA());

    const auto summary = store.resumeActiveFocus(paneA(), QStringLiteral("user_active"), t0.addingSeconds(300));
    ASSERT_EQ(store.spans().size(), 2);
    EXPECT_EQ(store.spans()[1].enteredBecause, QStringLiteral("user_active"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->timeAway, 240);
    EXPECT_EQ(summary->currentFocusedAt, t0.addingSeconds(300));
    EXPECT_FALSE(store.resumeActiveFocus(std::nullopt, QStringLiteral("user_active"), t0));
}

TEST(FocusHistoryStore, ClosingForShutdownEndsTheSpanAndWritesDailyActivityAtOnce)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    auto &store = h.open();
    const Date t0 = Date::fromReferenceSeconds(800000000);
    store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    // The writer has seen the file through: a quit during its check would leave the span
    // in focus-history.json for the next start.
    ASSERT_TRUE(store.flushDatabaseWrites());
    store.closeActiveSpan(QStringLiteral("app_terminated"), t0.addingSeconds(600));

    EXPECT_EQ(h.database().loadSpans().last().endedBecause, QStringLiteral("app_terminated"));
    EXPECT_FALSE(h.daily->hasPendingWrite());
    const QByteArray file = test::readFile(h.daily->filePath());
    EXPECT_TRUE(file.contains(store.spans().last().id.toUtf8()));
    EXPECT_TRUE(file.contains("600"));

    // After a restart the closed span stays closed; the next focus opens a new one.
    auto &reopened = h.open();
    reopened.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0.addingSeconds(7200));
    ASSERT_EQ(reopened.spans().size(), 2);
    EXPECT_EQ(reopened.spans()[0].endedAt, t0.addingSeconds(600));
}

// A user who copies focus-history.sqlite alone takes the whole history with it: closing
// folds the write-ahead log into the file, and the last process to close removes it.
TEST(FocusHistoryStore, ClosingLeavesTheWholeHistoryInTheDatabaseFileAlone)
{
    for (const bool serviceReads : {false, true}) {
        SCOPED_TRACE(serviceReads ? "the service still reads" : "alone");
        test::StoreHarness h;
        auto &app = h.open();
        const Date t0 = Date::fromReferenceSeconds(800000000);
        app.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
        app.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(10));
        // The writer has seen the file through: a quit during its check would leave the
        // spans in focus-history.json for the next start.
        ASSERT_TRUE(app.flushDatabaseWrites());
        std::unique_ptr<FocusHistoryStore> service;
        if (serviceReads) {
            service = std::make_unique<FocusHistoryStore>(h.configuration(Recording::readsOnly));
            ASSERT_EQ(service->spans().size(), 2);
            // Its query started a read; one still running at the app's close would keep
            // the log from being emptied.
            ASSERT_TRUE(service->flushDatabaseWrites());
        }
        app.closeActiveSpan(QStringLiteral("app_quit"), t0.addingSeconds(20));
        app.close();

        const QString wal = h.databasePath() + QStringLiteral("-wal");
        const QString copy = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
        ASSERT_TRUE(QFile::copy(h.databasePath(), copy));
        EXPECT_EQ(rowStamps(copy).size(), 2);
        if (service) {
            EXPECT_EQ(QFileInfo(wal).size(), 0);
            service->close();
        }
        EXPECT_FALSE(QFileInfo::exists(wal));
        EXPECT_FALSE(QFileInfo::exists(h.databasePath() + QStringLiteral("-shm")));
        EXPECT_EQ(h.database().loadSpans(), app.spans().toList());
    }
}

TEST(FocusHistoryStore, RetentionPrunesAtStartAndWhenThePolicyChanges)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    const double day = 86400;
    const double now = 800000000;
    h.clock = Date::fromReferenceSeconds(now);
    const FocusSnapshot a = paneA();
    ASSERT_TRUE(h.database().upsertSpans({test::span(test::uuid(1), now - 200 * day, now - 200 * day + 60, a),
                                          test::span(test::uuid(2), now - 40 * day, now - 40 * day + 60, a),
                                          test::span(test::uuid(3), now - 2 * day, now - 2 * day + 60, a)}));
    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::ninetyDays, h.defaults);
    auto &store = h.open();
    EXPECT_EQ(store.spans().size(), 2);
    ASSERT_TRUE(store.flushDatabaseWrites());
    EXPECT_EQ(rowStamps(h.databasePath()).size(), 2);

    test::ChangeCounter changes(store);
    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::oneEightyDays, h.defaults);
    store.applyRetentionPolicy(h.clock);
    EXPECT_EQ(changes.count(), 0);

    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::sevenDays, h.defaults);
    store.applyRetentionPolicy(h.clock);
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(store.spans().size(), 1);
    EXPECT_EQ(store.spans()[0].id, test::uuid(3));
    ASSERT_TRUE(store.flushDatabaseWrites());
    EXPECT_EQ(rowStamps(h.databasePath()).keys(), QList<QString>{test::uuid(3)});
}

// A shorter retention: the spans dropped at once (the open one stays whatever its age)
// and the change announced once; the rows go off the main thread, also when the store
// ends right after (quitting) with a later change still unwritten. A quit while the
// writer's check of the file is still under way writes nothing into the file: the ids
// wait in focus-history.pending-deletions.json, and the next start deletes the rows
// although a longer policy was chosen since, without taking them back from copies in
// focus-history.json.
TEST(FocusHistoryStore, ARetentionChangeDropsSpansAtOnceAndDeletesTheirRowsEvenWhenTheStoreEnds)
{
    for (const bool checkUnderWay : {false, true}) {
        SCOPED_TRACE(checkUnderWay ? "quit while the writer checks the file" : "the writer has checked the file");
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        const double day = 86400;
        const double now = 800000000;
        h.clock = Date::fromReferenceSeconds(now);
        QList<FocusSpan> spans;
        QStringList kept;
        QStringList dropped;
        for (int i = 299; i >= 0; --i) {
            const double end = now - i * day - 3600;
            spans.append(test::span(test::uuid(300 - i), end - 600, end, paneA()));
            (i < 7 ? kept : dropped).append(test::uuid(300 - i));
        }
        // The focus of the moment.
        spans.append(test::span(test::uuid(999), now - 1800, std::nullopt, paneB()));
        kept.append(test::uuid(999));
        ASSERT_TRUE(h.database().upsertSpans(spans));

        QThreadPool loadingPool;
        std::optional<SqliteDatabase> other;
        if (checkUnderWay) {
            // Copies an earlier quit left behind, of spans ten and sixty days old.
            ASSERT_EQ(FocusHistoryStore::keepInJSONFile(h.jsonPath(), {spans[289], spans[239]}), std::nullopt);
            // The check waits for the other process's lock until the quit ends it.
            h.busyTimeoutMilliseconds = 3600 * 1000;
            h.loading = FocusHistoryStore::Loading::inBackground;
            h.loadingPool = &loadingPool;
        }
        auto &store = h.open();
        if (checkUnderWay) {
            // The load has read the file; another process takes it whole before the load
            // is taken in and the writer starts.
            loadingPool.waitForDone();
            other = SqliteDatabase::open(h.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
            ASSERT_TRUE(other && other->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))
                        && other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
            store.waitUntilLoaded();
        } else {
            ASSERT_TRUE(store.flushDatabaseWrites()) << "the writer checked the file";
        }
        ASSERT_EQ(store.spans().size(), 301);

        test::ChangeCounter changes(store);
        FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::sevenDays, h.defaults);
        store.applyRetentionPolicy(h.clock);
        EXPECT_EQ(h.defaults.string(FocusHistoryStore::retentionPolicyKey), u"sevenDays");
        EXPECT_TRUE(h.defaults.boolean(FocusHistoryStore::migratedLegacyThirtyDayRetentionKey));
        EXPECT_EQ(changes.count(), 1);
        QStringList ids;
        for (const FocusSpan &span : store.spans())
            ids.append(span.id);
        EXPECT_EQ(ids, kept) << "the closed spans of the last seven days and the open span";

        // A longer policy is stored but brings nothing back and announces nothing.
        FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::ninetyDays, h.defaults);
        store.applyRetentionPolicy(h.clock);
        EXPECT_EQ(h.defaults.string(FocusHistoryStore::retentionPolicyKey), u"ninetyDays");
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(store.spans().size(), 8);

        store.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), h.clock);
        kept.append(store.spans().last().id);
        kept.sort();
        if (!checkUnderWay) {
            h.store.reset();
            QStringList rows = rowStamps(h.databasePath()).keys();
            rows.sort();
            EXPECT_EQ(rows, kept);
            EXPECT_FALSE(QFileInfo::exists(h.pendingDeletionsPath()));
            continue;
        }

        store.close();
        SqliteStatement count = other->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
        ASSERT_EQ(count.step(), SqliteStatement::Step::Row);
        EXPECT_EQ(count.integer(0), 301) << "written into a file whose check did not end";
        count = SqliteStatement();
        std::optional<QStringList> pending = readFocusSpanDeletionsFile(h.pendingDeletionsPath());
        ASSERT_TRUE(pending);
        pending->sort();
        EXPECT_EQ(*pending, dropped);
        ASSERT_TRUE(other->exec(QStringLiteral("ROLLBACK")));
        other.reset();
        h.store.reset();

        // The next start deletes them, and so the one after finds them gone too.
        h.loading = FocusHistoryStore::Loading::atOnce;
        for (const char *start : {"the next start", "the start after"}) {
            SCOPED_TRACE(start);
            auto &next = h.open();
            ids.clear();
            for (const FocusSpan &span : next.spans())
                ids.append(span.id);
            ids.sort();
            EXPECT_EQ(ids, kept);
            ASSERT_TRUE(next.flushDatabaseWrites());
            QStringList rows = rowStamps(h.databasePath()).keys();
            rows.sort();
            EXPECT_EQ(rows, kept);
            EXPECT_FALSE(QFileInfo::exists(h.pendingDeletionsPath()));
            for (const FocusSpan &span : readFocusSpanJSONFile(h.jsonPath()).value_or(QList<FocusSpan>()))
                EXPECT_FALSE(dropped.contains(span.id)) << span.id.toStdString() << " is still in focus-history.json";
        }
    }
}

TEST(FocusHistoryStore, AtTheCapThePrunedRowsAreDeletedWithoutRewritingTheRest)
{
    test::StoreHarness h;
    auto &store = h.open(Recording::recordsFocus, 3);
    Date t = Date::fromReferenceSeconds(800000000);
    for (int i = 0; i < 3; ++i) {
        t = t.addingSeconds(10);
        store.recordFocusChange(std::nullopt, i % 2 ? paneB() : paneA(), QStringLiteral("hook"), t);
    }
    const QString oldest = store.spans()[0].id;
    ASSERT_TRUE(store.flushDatabaseWrites());
    const QHash<QString, double> before = rowStamps(h.databasePath());
    ASSERT_EQ(before.size(), 3);
    QThread::msleep(5);

    store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t.addingSeconds(10));
    ASSERT_TRUE(store.flushDatabaseWrites());
    const QHash<QString, double> after = rowStamps(h.databasePath());
    ASSERT_EQ(after.size(), 3);
    EXPECT_FALSE(after.contains(oldest));
    // The middle span was neither changed nor rewritten.
    const QString untouched = store.spans()[0].id;
    EXPECT_EQ(after.value(untouched), before.value(untouched));
    EXPECT_EQ(h.database().loadSpans(), store.spans().toList());
}

TEST(FocusHistoryStore, AFailedWriteStaysPendingAndGoesOutWithTheNextOne)
{
    test::StoreHarness h;
    h.busyTimeoutMilliseconds = 50;
    // No retry on its own while the test looks at the table.
    h.writeRetryDelay = std::chrono::hours(1);
    auto &store = h.open(Recording::recordsFocus, 2);
    const Date t0 = Date::fromReferenceSeconds(800000000);
    store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(10));
    ASSERT_TRUE(store.flushDatabaseWrites());
    const QList<FocusSpan> written = h.database().loadSpans();

    auto other = SqliteDatabase::open(h.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")));
    // Closes B, opens A and pushes the first span over the cap of two.
    store.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), t0.addingSeconds(20));
    EXPECT_FALSE(store.flushDatabaseWrites());
    EXPECT_TRUE(store.hasPendingDatabaseWrite());
    ASSERT_TRUE(other->exec(QStringLiteral("ROLLBACK")));
    other->close();
    EXPECT_EQ(h.database().loadSpans(), written);

    store.suspendActiveFocus(t0.addingSeconds(30), QStringLiteral("user_idle"));
    EXPECT_TRUE(store.flushDatabaseWrites());
    EXPECT_FALSE(store.hasPendingDatabaseWrite());
    EXPECT_EQ(h.database().loadSpans(), store.spans().toList());
}

TEST(FocusHistoryStore, FocusChangesDoNotWaitForTheDatabase)
{
    test::StoreHarness h;
    auto c = h.configuration();
    // Long enough that waiting for the lock would show.
    c.busyTimeoutMilliseconds = 30000;
    FocusHistoryStore store(std::move(c));
    test::ChangeCounter changes(store);
    auto other = SqliteDatabase::open(h.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
    // The writer makes its index at start: that lock is a moment's.
    other->setBusyTimeout(10000);
    ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")));

    QElapsedTimer timer;
    timer.start();
    const Date t0 = Date::fromReferenceSeconds(800000000);
    store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(10));
    store.suspendActiveFocus(t0.addingSeconds(20), QStringLiteral("user_idle"));
    EXPECT_LT(timer.elapsed(), 15000);
    // The history and its listeners move on at once; the rows wait for the lock.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(store.spans().size(), 2);
    EXPECT_TRUE(store.hasPendingDatabaseWrite());

    ASSERT_TRUE(other->exec(QStringLiteral("COMMIT")));
    other->close();
    ASSERT_TRUE(store.flushDatabaseWrites());
    EXPECT_EQ(h.database().loadSpans(), store.spans().toList());
}

} // namespace
} // namespace qm
