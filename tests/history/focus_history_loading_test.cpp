#include "history_test_support.h"

#include "history/focus_span_json_file.h"
#include "history/history_presentation.h"
#include "history/history_time.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <utility>

namespace qm {
namespace {

using test::idsOf;
using test::span;
using test::uuid;

const FocusSnapshot &snapshotA()
{
    static const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
    return s;
}

void writeSpans(const QString &path, const QList<FocusSpan> &spans)
{
    QJsonArray array;
    for (const FocusSpan &s : spans)
        array.append(s.toJson());
    test::writeFile(path, QJsonDocument(array).toJson());
}

TEST(FocusHistoryLoading, RecoveryFilesComeInTheirOrderAndThePrimaryCopyWins)
{
    const QString data = QStringLiteral("/d");
    EXPECT_EQ(FocusHistoryStore::defaultRecoveryJSONPaths(data, QStringLiteral("/legacy")),
              (QStringList{"/d/focus-history.json.pre-rename-backup", "/d/focus-history.json.bak",
                           "/d/focus-history.json.backup", "/d/focus-history.backup.json",
                           "/legacy/focus-history.json", "/legacy/focus-history.json.pre-rename-backup"}));

    const QString folder = test::makeTempFolder();
    const QString legacy = folder + QStringLiteral("/legacy");
    const QString primary = folder + QStringLiteral("/focus-history.json");
    writeSpans(primary, {span(uuid(1), 10, 20, snapshotA())});
    writeSpans(folder + QStringLiteral("/focus-history.json.bak"),
               {span(uuid(1), 10, 99, snapshotA()), span(uuid(2), 5, 6, snapshotA())});
    writeSpans(legacy + QStringLiteral("/focus-history.json"), {span(uuid(3), 30, 40, snapshotA())});
    // One malformed span spoils its whole file.
    test::writeFile(folder + QStringLiteral("/focus-history.json.backup"),
                    R"([{"id":")" + uuid(4).toUtf8() + R"(","startedAt":1,"enteredBecause":"x","startSnapshot":{}}])");

    const auto spans =
        FocusHistoryStore::loadMergedJSONSpans(primary, FocusHistoryStore::defaultRecoveryJSONPaths(folder, legacy));
    EXPECT_EQ(idsOf(spans), (QStringList{uuid(2), uuid(1), uuid(3)}));
    EXPECT_EQ(spans[1].endedAt, Date::fromReferenceSeconds(20));
}

TEST(FocusHistoryLoading, JsonCopiesAreUpsertedIntoTheTableWithTheDatabaseCopyWinningUnlessOpen)
{
    test::StoreHarness h;
    const QString primary = h.folder + QStringLiteral("/focus-history.json");
    const FocusHistoryDatabase database = h.database();

    // An empty table is filled from the JSON history.
    writeSpans(primary, {span(uuid(1), 10, 20, snapshotA()), span(uuid(2), 30, 40, snapshotA())});
    EXPECT_EQ(idsOf(FocusHistoryStore::loadSpans(primary, {}, &database)), (QStringList{uuid(1), uuid(2)}));
    EXPECT_EQ(idsOf(database.loadSpans()), (QStringList{uuid(1), uuid(2)}));

    // The table's copy of a span wins; only spans the table lacks are added.
    FocusSpan changed = span(uuid(1), 10, 25, snapshotA());
    ASSERT_TRUE(database.upsertSpans({changed}));
    writeSpans(primary, {span(uuid(1), 10, 20, snapshotA()), span(uuid(3), 50, 60, snapshotA())});
    const auto loaded = FocusHistoryStore::loadSpans(primary, {}, &database);
    EXPECT_EQ(idsOf(loaded), (QStringList{uuid(1), uuid(2), uuid(3)}));
    EXPECT_EQ(loaded[0], changed);
    EXPECT_EQ(database.loadSpans(), loaded);

    // Except over a row still open: the closed copy is the later one (left by a session
    // that quit while the table was locked).
    ASSERT_TRUE(database.upsertSpans({span(uuid(4), 70, std::nullopt, snapshotA())}));
    const FocusSpan closed = span(uuid(4), 70, 80, snapshotA());
    writeSpans(primary, {closed});
    EXPECT_EQ(FocusHistoryStore::loadSpans(primary, {}, &database).last(), closed);
    EXPECT_EQ(database.loadSpans().last(), closed);
}

TEST(FocusHistoryLoading, LegacyImportNeverReplacesRowsThisVersionCannotRead)
{
    test::StoreHarness h;
    const FocusHistoryDatabase database = h.database();
    {
        auto db = SqliteDatabase::open(h.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO focus_spans VALUES ('") + uuid(9) +
                             QStringLiteral("', 1, NULL, NULL, NULL, 'vscode', NULL, '{\"future\":true}', 0)")));
    }
    const QString primary = h.folder + QStringLiteral("/focus-history.json");
    writeSpans(primary, {span(uuid(1), 10, 20, snapshotA())});
    EXPECT_EQ(idsOf(FocusHistoryStore::loadSpans(primary, {}, &database)), QStringList{uuid(1)});

    auto db = SqliteDatabase::open(h.databasePath(), SqliteDatabase::Mode::ReadOnly);
    SqliteStatement ids = db->prepare(QStringLiteral("SELECT id FROM focus_spans ORDER BY id"));
    QStringList rows;
    while (ids.step() == SqliteStatement::Step::Row)
        rows.append(ids.text(0));
    EXPECT_EQ(rows, (QStringList{uuid(1), uuid(9)}));
}

TEST(FocusHistoryLoading, JsonSpansThatRetentionDropsAreNotImported)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    const FocusHistoryDatabase database = h.database();
    const Date now = Date::fromReferenceSeconds(800000000);
    const double day = 86400;
    const QString primary = h.folder + QStringLiteral("/focus-history.json");
    writeSpans(primary, {span(uuid(1), now.referenceSeconds() - 20 * day, now.referenceSeconds() - 10 * day, snapshotA()),
                         span(uuid(2), now.referenceSeconds() - 2 * day, now.referenceSeconds() - day, snapshotA())});

    const FocusHistoryStore::Retention week{FocusHistoryRetentionPolicy::sevenDays, 100000, now};
    EXPECT_EQ(idsOf(FocusHistoryStore::loadSpans(primary, {}, &database, week)), QStringList{uuid(2)});
    EXPECT_EQ(idsOf(database.loadSpans()), QStringList{uuid(2)});

    // The same at the next start: nothing to write, nothing comes back.
    h.defaults.setValue(FocusHistoryStore::retentionPolicyKey, QStringLiteral("sevenDays"));
    h.clock = now;
    auto &store = h.open();
    EXPECT_EQ(idsOf(store.spans().toList()), QStringList{uuid(2)});
    EXPECT_FALSE(store.hasPendingDatabaseWrite());
}

TEST(FocusHistoryLoading, RetentionPolicyMigratesTheLegacyThirtyDaysOnce)
{
    const UserDefaults defaults(test::makeTempFolder() + QStringLiteral("/Quillmarsh.conf"));
    const QString &key = FocusHistoryStore::retentionPolicyKey;
    const QString &flag = FocusHistoryStore::migratedLegacyThirtyDayRetentionKey;

    EXPECT_EQ(FocusHistoryStore::loadRetentionPolicy(defaults), FocusHistoryRetentionPolicy::forever);
    EXPECT_FALSE(defaults.contains(key));

    defaults.setValue(key, QStringLiteral("fortnight"));
    EXPECT_EQ(FocusHistoryStore::loadRetentionPolicy(defaults), FocusHistoryRetentionPolicy::forever);
    EXPECT_EQ(defaults.string(key), QStringLiteral("fortnight")); // left as it was

    defaults.setValue(key, QStringLiteral("thirtyDays"));
    EXPECT_EQ(FocusHistoryStore::loadRetentionPolicy(defaults), FocusHistoryRetentionPolicy::forever);
    EXPECT_EQ(defaults.string(key), QStringLiteral("forever"));
    EXPECT_TRUE(defaults.boolean(flag));

    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::thirtyDays, defaults);
    EXPECT_EQ(FocusHistoryStore::loadRetentionPolicy(UserDefaults(defaults.filePath())),
              FocusHistoryRetentionPolicy::thirtyDays);
    // The file is plain INI that survives the process.
    EXPECT_TRUE(test::readFile(defaults.filePath()).contains("thirtyDays"));
}

// A user's history: rows in the table (one old enough for a week's retention to drop,
// the last still open), one span that only an older JSON copy holds, and the policy.
void seedHistory(test::StoreHarness &h, Date now)
{
    const double t = now.referenceSeconds();
    const double day = 86400;
    const FocusSnapshot b = test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
    ASSERT_TRUE(h.database().upsertSpans({span(uuid(1), t - 20 * day, t - 19 * day, snapshotA()),
                                          span(uuid(2), t - 3 * day, t - 2 * day, b),
                                          span(uuid(4), t - 600, std::nullopt, snapshotA())}));
    writeSpans(h.folder + QStringLiteral("/focus-history.json"), {span(uuid(3), t - day, t - day + 60, b)});
    h.defaults.setValue(FocusHistoryStore::retentionPolicyKey, QStringLiteral("sevenDays"));
    h.clock = now;
}

// The spans with the id of the newest left out: it is made up when the span opens.
QList<FocusSpan> withoutNewestID(QList<FocusSpan> spans)
{
    if (!spans.isEmpty())
        spans.last().id.clear();
    return spans;
}

// The application's history loads on a worker: the store starts empty, keeps the
// operations called meanwhile, and ends as a store that loaded at once and was then
// called, whether the load arrives through the event loop or is waited for at quit.
TEST(FocusHistoryLoading, ALoadInTheBackgroundEndsLikeALoadAtOnce)
{
    test::ScopedTimeZone zone("UTC");
    const Date now = Date::fromReferenceSeconds(800000000);
    const FocusSnapshot c = test::paneSnapshot(QStringLiteral("%3"), QStringLiteral("/work/c"));

    test::StoreHarness atOnce;
    seedHistory(atOnce, now);
    FocusHistoryStore &reference = atOnce.open();
    reference.recordFocusChange(snapshotA(), c, QStringLiteral("hook"), now);
    ASSERT_TRUE(reference.flushDatabaseWrites());
    ASSERT_EQ(idsOf(reference.spans().toList()).mid(0, 3), (QStringList{uuid(2), uuid(3), uuid(4)}));

    for (const bool waitedForAtQuit : {false, true}) {
        SCOPED_TRACE(waitedForAtQuit ? "waited for at quit" : "through the event loop");
        test::StoreHarness h;
        seedHistory(h, now);
        // Its file is read and brought up to date by the load, as the application's is.
        DailyProjectActivityStore daily(h.folder + QStringLiteral("/daily-project-activity.json"),
                                        DailyProjectActivityStore::Writes::duringRun,
                                        DailyProjectActivityStore::defaultWriteDelayMilliseconds, nullptr,
                                        DailyProjectActivityStore::Reading::later);
        // The load waits behind a task that holds the pool's only thread.
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QSemaphore gate;
        pool.start([&gate] { gate.acquire(); });
        FocusHistoryStore::Configuration configuration = h.configuration();
        configuration.dailyProjectActivityStore = &daily;
        configuration.loading = FocusHistoryStore::Loading::inBackground;
        configuration.loadingPool = &pool;
        FocusHistoryStore store(std::move(configuration));
        int loadedSignals = 0;
        QObject::connect(&store, &FocusHistoryStore::historyLoaded, [&loadedSignals] { ++loadedSignals; });

        EXPECT_FALSE(store.isLoaded());
        EXPECT_TRUE(store.spans().isEmpty());
        EXPECT_EQ(store.recordFocusChange(snapshotA(), c, QStringLiteral("hook"), now), std::nullopt);
        EXPECT_TRUE(store.spans().isEmpty()) << "kept until the history is in";

        gate.release();
        if (waitedForAtQuit)
            ASSERT_TRUE(store.flushDatabaseWrites());
        else
            ASSERT_TRUE(test::waitUntil([&] { return store.isLoaded(); }, 30000));
        EXPECT_EQ(loadedSignals, 1);
        EXPECT_EQ(withoutNewestID(store.spans().toList()), withoutNewestID(reference.spans().toList()));
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(withoutNewestID(h.database().loadSpans()), withoutNewestID(atOnce.database().loadSpans()));
        EXPECT_EQ(daily.recordsByID(), atOnce.daily->recordsByID());
        EXPECT_EQ(daily.ingestedSpanIDs(), atOnce.daily->ingestedSpanIDs());
        daily.flush();
        atOnce.daily->flush();
        EXPECT_EQ(DailyProjectActivityStore::Counts::read(daily.filePath()).ingestedSpanIDs,
                  DailyProjectActivityStore::Counts::read(atOnce.daily->filePath()).ingestedSpanIDs);
    }
}

// A quit that ends the start's read part way leaves a table that was only partly read:
// an older JSON copy of a row it did not reach must not be written over that row, as
// when a lock kept the read out.
TEST(FocusHistoryLoading, AQuitDuringTheReadWritesNoOlderCopyOverTheTable)
{
    test::StoreHarness h;
    QList<FocusSpan> spans;
    for (int i = 1; i <= 3000; ++i)
        spans.append(span(uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, snapshotA()));
    ASSERT_TRUE(h.database().upsertSpans(spans));
    // The last span as an earlier session left it in focus-history.json: still open.
    writeSpans(h.folder + QStringLiteral("/focus-history.json"), {span(uuid(3000), spans.last().startedAt.referenceSeconds(),
                                                                       std::nullopt, snapshotA())});

    // The load waits until the quit has begun.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::atomic<FocusHistoryStore *> quitting = nullptr;
    pool.start([&quitting] {
        while (!quitting.load() || !quitting.load()->database()->lockWaitsInterrupted())
            QThread::msleep(1);
    });
    FocusHistoryStore::Configuration configuration = h.configuration();
    configuration.loading = FocusHistoryStore::Loading::inBackground;
    configuration.loadingPool = &pool;
    FocusHistoryStore store(std::move(configuration));
    quitting = &store;
    store.close();

    const QList<FocusSpan> table = h.database().loadSpans();
    ASSERT_EQ(table.size(), spans.size());
    EXPECT_EQ(table.last(), spans.last()) << "the older copy was written over the row";
    EXPECT_TRUE(readFocusSpanJSONFile(h.folder + QStringLiteral("/focus-history.json")).has_value())
        << "the copy waits for a start that reads the table";
}

// Holds a background load at the first call of a test seam until the quit has begun, and
// counts the seam's calls after that: a load the quit ends makes none.
struct LoadHeldUntilQuit {
    std::atomic<FocusHistoryStore *> store = nullptr; // set once the store exists
    QSemaphore reached;
    std::atomic<bool> quitNeverCame = false;
    std::atomic<int> callsAfterQuit = 0;
    bool first = true; // the seam is called on the load's one thread

    bool quitBegan() const { return store.load() && store.load()->database()->lockWaitsInterrupted(); }
    void hold()
    {
        if (!std::exchange(first, false)) {
            callsAfterQuit += quitBegan() ? 1 : 0;
            return;
        }
        reached.release();
        QDeadlineTimer giveUp(30000);
        while (!quitBegan() && !giveUp.hasExpired())
            QThread::msleep(1);
        quitNeverCame = !quitBegan();
    }
};

// Starts a store that loads in the background beside `daily`, focuses pane b, and quits
// once `Watch` (a seam of the load) has held the load at its first call; b is returned.
template <typename Watch>
FocusSnapshot quitWhileTheLoadIsHeld(test::StoreHarness &h, DailyProjectActivityStore &daily,
                                     LoadHeldUntilQuit &held)
{
    std::optional<Watch> watch;
    watch.emplace([&held] { held.hold(); });
    FocusHistoryStore::Configuration configuration = h.configuration();
    configuration.loading = FocusHistoryStore::Loading::inBackground;
    configuration.dailyProjectActivityStore = &daily;
    FocusHistoryStore store(std::move(configuration));
    held.store = &store;
    const FocusSnapshot b = test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
    store.recordFocusChange(snapshotA(), b, QStringLiteral("hook"), h.clock);
    EXPECT_TRUE(held.reached.tryAcquire(1, 30000)) << "the load never reached the seam";

    store.closeActiveSpan(QStringLiteral("app_quit"), h.clock.addingSeconds(30));
    store.close();
    watch.reset();
    held.store = nullptr;
    return b;
}

// A history of closed spans of the last day, and one left open by an earlier session.
QList<FocusSpan> seedLastDay(test::StoreHarness &h, bool lastOpen)
{
    const double t = h.clock.referenceSeconds();
    QList<FocusSpan> table;
    for (int i = 1; i < 3000; ++i)
        table.append(span(uuid(i), t - 90000 + i * 20.0, t - 90000 + i * 20.0 + 15, snapshotA()));
    table.append(span(uuid(3000), t - 1000, lastOpen ? std::nullopt : std::optional(t - 990), snapshotA()));
    EXPECT_TRUE(h.database().upsertSpans(table));
    return table;
}

// What a quit during the load leaves: the table as it was, and the session's span (a
// focus kept until the history was in, closed by the quit) in focus-history.json. The next
// start takes it in and leaves what a finished load would have: a span an earlier session
// left open (it ended without a quit) closed by the session's first focus change, and
// every span counted.
void expectSessionKeptForTheNextStart(test::StoreHarness &h, const QList<FocusSpan> &table,
                                      const FocusSnapshot &focused)
{
    EXPECT_EQ(h.database().loadSpans(), table);
    const auto kept = readFocusSpanJSONFile(h.jsonPath());
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1);
    const FocusSpan session = kept->first();
    EXPECT_EQ(session.startSnapshot, focused);
    EXPECT_EQ(session.endedAt, h.clock.addingSeconds(30));
    EXPECT_EQ(session.endedBecause, QStringLiteral("app_quit"));

    FocusHistoryStore &next = h.open();
    QList<FocusSpan> expected = table;
    if (!expected.last().endedAt) {
        FocusSpan &leftOpen = expected.last();
        leftOpen.endedAt = h.clock;
        leftOpen.endedBecause = QStringLiteral("focus_changed");
        leftOpen.endSnapshot = leftOpen.startSnapshot;
    }
    expected << session;
    EXPECT_EQ(next.spans().toList(), expected);
    ASSERT_TRUE(next.flushDatabaseWrites());
    EXPECT_EQ(h.database().loadSpans(), expected);
    for (const FocusSpan &span : expected)
        EXPECT_TRUE(h.daily->ingestedSpanIDs().contains(span.id)) << span.id.toStdString();
}

// A quit while the start's load decodes the history ends the load where it is: close()
// returns without it going on. The load read the table part way only, so nothing is
// written into it. The session's span waits in focus-history.json and the daily file is
// left as it is, for the next start, which takes both in and leaves what a finished load
// would have: the span an earlier session left open (it ended without a quit) closed by
// the session's first focus change, and counted.
TEST(FocusHistoryLoading, AQuitDuringTheDecodingEndsTheLoadAndKeepsTheSessionForTheNextStart)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    const QList<FocusSpan> table = seedLastDay(h, true);
    const QString dailyPath = h.folder + QStringLiteral("/daily-project-activity.json");
    const QByteArray dailyFile = R"({"ingestedSpanIDs":[],"records":[]})";
    test::writeFile(dailyPath, dailyFile);
    DailyProjectActivityStore daily(dailyPath, DailyProjectActivityStore::Writes::duringRun,
                                    DailyProjectActivityStore::defaultWriteDelayMilliseconds, nullptr,
                                    DailyProjectActivityStore::Reading::later);

    // The load is held at the first span it hands over until the quit has begun.
    LoadHeldUntilQuit held;
    const FocusSnapshot b = quitWhileTheLoadIsHeld<FocusHistoryDatabase::HandOverWatch>(h, daily, held);
    EXPECT_FALSE(held.quitNeverCame);
    EXPECT_EQ(held.callsAfterQuit, 0) << "the load went on after the quit";
    EXPECT_EQ(QString::fromUtf8(test::readFile(dailyPath)), QString::fromUtf8(dailyFile));
    expectSessionKeptForTheNextStart(h, table, b);
}

// A start without the daily file (deleted, or never made) counts every span of a long
// history into the daily activity as it loads. A quit then ends the count where it is,
// as it ends the read: the load is dropped, no daily file is made from a count cut short,
// and the next start counts the whole history, the session's span with it.
TEST(FocusHistoryLoading, AQuitWhileTheLoadCountsTheDailyActivityEndsTheCountAndWritesNothing)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    const QList<FocusSpan> table = seedLastDay(h, false);
    const QString dailyPath = h.folder + QStringLiteral("/daily-project-activity.json");
    DailyProjectActivityStore daily(dailyPath, DailyProjectActivityStore::Writes::duringRun,
                                    DailyProjectActivityStore::defaultWriteDelayMilliseconds, nullptr,
                                    DailyProjectActivityStore::Reading::later);

    // The load is held at the first span it counts until the quit has begun.
    LoadHeldUntilQuit held;
    const FocusSnapshot b = quitWhileTheLoadIsHeld<DailyProjectActivityStore::CountWatch>(h, daily, held);
    daily.flush();
    EXPECT_FALSE(held.quitNeverCame);
    EXPECT_EQ(held.callsAfterQuit, 0) << "the count went on after the quit";
    EXPECT_FALSE(QFileInfo::exists(dailyPath)) << "a count cut short was written";
    expectSessionKeptForTheNextStart(h, table, b);
    EXPECT_EQ(h.daily->ingestedSpanIDs().size(), table.size() + 1);
}

// A span a crashed session left open behind others is closed by a later start where that
// session's next focus change would have closed it: at the start of the first span that
// started after it, and never at a moment after the start reads the history (the span
// after it may come from a session whose clock ran a day fast): then, and without a later
// span, at that moment, as a crashed session's last span is. A span that itself starts
// after that moment ends at its own start, the newest one too: none stays open and none
// ends before it starts. History shows each span's start, end and length; what the start
// closed is written as shown.
TEST(FocusHistoryLoading, ASpanLeftOpenIsClosedAtTheFirstLaterStartButNeverAfterTheLoad)
{
    test::ScopedTimeZone zone("UTC");
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const double t0 = 800040360; // 17:26:00 UTC
    const double load = t0 + 3600;
    struct Row {
        int n;
        double start; // after t0
        std::optional<double> end;
    };
    struct Case {
        const char *name;
        QList<Row> table;
        QStringList shown; // oldest first: "start - end length"
    };
    const Case cases[] = {
        {"the next span starts later, before the load",
         {{1, 0, std::nullopt}, {2, 300, 400}},
         {"17:26 - 17:31 5m", "17:31 - 17:32 1m"}},
        {"a span at the same moment, then a later one",
         {{1, 0, std::nullopt}, {2, 0, 120}, {3, 600, 700}},
         {"17:26 - 17:36 10m", "17:26 - 17:28 2m", "17:36 - 17:37 1m"}},
        {"a span at the same moment and none later",
         {{1, 0, std::nullopt}, {2, 0, 60}},
         {"17:26 - 18:26 1h", "17:26 - 17:27 1m"}},
        // A 25-second span, then a session whose clock ran a day fast.
        {"the only later start is after the load",
         {{1, 0, std::nullopt}, {2, 86400 + 180, 86400 + 200}},
         {"17:26 - 18:26 1h", "17:29 - 17:29 0m"}},
        {"the open span itself starts after the load",
         {{1, 0, 60}, {2, 86400, std::nullopt}, {3, 86400 + 180, 86400 + 200}},
         {"17:26 - 17:27 1m", "17:26 - 17:26 0m", "17:29 - 17:29 0m"}},
        {"the newest span starts after the load",
         {{1, 0, 60}, {2, 86400, std::nullopt}},
         {"17:26 - 17:27 1m", "17:26 - 17:26 0m"}},
        {"a span starting at the load's moment, a later one after it",
         {{1, 3600, std::nullopt}, {2, 86400, 86460}},
         {"18:26 - 18:26 0m", "17:26 - 17:27 1m"}},
        {"the next span starts at the load's moment",
         {{1, 0, std::nullopt}, {2, 3600, std::nullopt}},
         {"17:26 - 18:26 1h", "18:26 - Now 0m"}},
        {"several open spans",
         {{1, 0, std::nullopt}, {2, 120, std::nullopt}, {3, 120, std::nullopt}, {4, 300, 360}},
         {"17:26 - 17:28 2m", "17:28 - 17:31 3m", "17:28 - 17:31 3m", "17:31 - 17:32 1m"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(load);
        QList<FocusSpan> table;
        for (const Row &row : c.table)
            table.append(span(uuid(row.n), t0 + row.start, row.end ? std::optional(t0 + *row.end) : std::nullopt,
                              snapshotA()));
        ASSERT_TRUE(h.database().upsertSpans(table));

        auto &store = h.open();
        const Date now = h.clock;
        QStringList shown;
        const QList<HistoryTimelineEntry> entries =
            store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, now);
        for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
            shown.append(HistoryTime::timeRangeLine(*entry, english) + u' '
                         + historyDurationText(focusedSeconds(*entry, now)));
        EXPECT_EQ(shown, c.shown);
        for (const FocusSpan &span : store.spans()) {
            if (span.endedAt) {
                EXPECT_EQ(span.endedBecause, QStringLiteral("focus_changed")) << span.id.toStdString();
                EXPECT_EQ(span.endSnapshot, span.startSnapshot) << span.id.toStdString();
            }
        }
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(h.database().loadSpans(), store.spans().toList()) << "written as shown";
    }
}

// The session after one whose clock ran a day fast, on the same focus: the span that
// session left open starts a day after this start reads the history. It is neither gone
// on with nor ended before it starts; the session's focus is a span of its own from the
// moment it began, which History's range around that moment lists, and the quit leaves no
// span open, also where a later span of the fast session follows the open one.
TEST(FocusHistoryLoading, ASpanDatedAheadOfTheClockIsNeverGoneOnWith)
{
    test::ScopedTimeZone zone("UTC");
    const double load = 800040360;
    const double ahead = load + 86400;
    const FocusSnapshot b = test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
    struct Case {
        const char *name;
        QList<FocusSpan> table;
    };
    const Case cases[] = {
        {"the newest span", {span(uuid(1), load - 600, load - 300, snapshotA()),
                             span(uuid(2), ahead, std::nullopt, snapshotA())}},
        {"a later span follows it", {span(uuid(1), load - 600, load - 300, snapshotA()),
                                     span(uuid(2), ahead, std::nullopt, snapshotA()),
                                     span(uuid(3), ahead + 60, ahead + 90, snapshotA())}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(load);
        ASSERT_TRUE(h.database().upsertSpans(c.table));
        auto &store = h.open();
        const Date start = h.clock;
        store.recordFocusChange(std::nullopt, snapshotA(), QStringLiteral("hook"), start);
        store.recordFocusChange(snapshotA(), b, QStringLiteral("hook"), start.addingSeconds(600));
        // The writer has seen the file through: a quit during its check would leave the
        // spans in focus-history.json for the next start.
        ASSERT_TRUE(store.flushDatabaseWrites());
        store.closeActiveSpan(QStringLiteral("app_quit"), start.addingSeconds(900));
        ASSERT_TRUE(store.flushDatabaseWrites());

        const QList<FocusSpan> written = h.database().loadSpans();
        ASSERT_EQ(written.size(), c.table.size() + 2);
        for (const FocusSpan &s : written) {
            ASSERT_TRUE(s.endedAt) << s.id.toStdString() << " is open after the quit";
            EXPECT_GE(*s.endedAt, s.startedAt) << s.id.toStdString() << " ends before it starts";
        }
        const auto byID = [&written](const QString &id) {
            return *std::find_if(written.cbegin(), written.cend(), [&id](const FocusSpan &s) { return s.id == id; });
        };
        EXPECT_EQ(byID(uuid(2)).endedAt, Date::fromReferenceSeconds(ahead)) << "ends at its own start";

        const DateInterval around{start.addingSeconds(-3600), start.addingSeconds(3600)};
        const QList<HistoryTimelineEntry> listed =
            store.timelineEntries(std::nullopt, std::nullopt, around, std::nullopt, std::nullopt, h.clock);
        QList<std::pair<double, double>> session;
        for (const HistoryTimelineEntry &entry : listed) {
            if (entry.startedAt >= start)
                session.prepend({entry.startedAt.secondsSince(start), entry.endedAt->secondsSince(start)});
        }
        EXPECT_EQ(session, (QList<std::pair<double, double>>{{0, 600}, {600, 900}})) << "the session's own spans";
    }
}

// A span read as ending before it starts (an earlier version wrote it so while the clock
// was set back, or a copy says so) ends at its start wherever it was read from: History
// shows it 0m long, in the service too, and the application's history holds it so.
TEST(FocusHistoryLoading, ASpanReadAsEndingBeforeItStartsEndsAtItsStart)
{
    test::ScopedTimeZone zone("UTC");
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const double t0 = 800040360; // 17:26:00 UTC
    const FocusSpan backwards = span(uuid(1), t0, t0 - 300, snapshotA());
    struct Case {
        const char *name;
        QList<FocusSpan> table;
        QList<FocusSpan> json;   // focus-history.json
        QList<FocusSpan> legacy; // an older copy, only ever read
    };
    const Case cases[] = {
        {"a row of the table", {backwards}, {}, {}},
        {"a copy that closes the table's open row", {span(uuid(1), t0, std::nullopt, snapshotA())}, {backwards}, {}},
        {"a copy of a span the table lacks", {}, {backwards}, {}},
        {"an older copy of a span the table lacks", {}, {}, {backwards}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(t0 + 3600);
        ASSERT_TRUE(h.database().upsertSpans(c.table));
        if (!c.json.isEmpty())
            writeSpans(h.jsonPath(), c.json);
        if (!c.legacy.isEmpty())
            writeSpans(h.folder + QStringLiteral("/legacy/focus-history.json"), c.legacy);
        for (const auto recording : {FocusHistoryStore::Recording::readsOnly, FocusHistoryStore::Recording::recordsFocus}) {
            auto &store = h.open(recording);
            const QList<HistoryTimelineEntry> entries = store.timelineEntries(
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, h.clock);
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(HistoryTime::timeRangeLine(entries[0], english) + u' '
                          + historyDurationText(focusedSeconds(entries[0], h.clock)),
                      QStringLiteral("17:26 - 17:26 0m"));
            ASSERT_TRUE(store.flushDatabaseWrites());
        }
        const QList<FocusSpan> written = h.database().loadSpans();
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written[0].endedAt, written[0].startedAt) << "the history holds it as shown";
    }
}

TEST(FocusHistoryTrimming, KeepsOpenSpansAndSpansEndingAtTheCutoff)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    // Seven calendar days before 2 April 12:00 is 26 March 12:00, across the clock
    // change of 29 March: 167 hours, not 168.
    const Date now = test::localDate(2026, 4, 2, 12);
    const Date cutoff = test::localDate(2026, 3, 26, 12);
    EXPECT_EQ(FocusHistoryStore::retentionCutoff(FocusHistoryRetentionPolicy::sevenDays, now), cutoff);
    EXPECT_EQ(now.secondsSince(cutoff), 167 * 3600.0);

    const FocusSnapshot &s = snapshotA();
    const double c = cutoff.referenceSeconds();
    const QList<FocusSpan> spans{span(uuid(1), c - 40 * 86400, std::nullopt, s), // open a month: kept
                                 span(uuid(2), c - 100, c - 0.001, s),          // ended just before: dropped
                                 span(uuid(3), c - 100, c, s),                  // ended at the cutoff: kept
                                 span(uuid(4), c - 8 * 86400, c - 86400, s)};   // ended eight days ago: dropped
    EXPECT_EQ(idsOf(FocusHistoryStore::trimmedSpans(spans, FocusHistoryRetentionPolicy::sevenDays, 100, now)),
              (QStringList{uuid(1), uuid(3)}));
    EXPECT_EQ(FocusHistoryStore::trimmedSpans(spans, FocusHistoryRetentionPolicy::forever, 100, now), spans);
}

TEST(FocusHistoryTrimming, TheCapDropsTheOldestAlsoWhenOpen)
{
    QList<FocusSpan> spans;
    spans.reserve(100001);
    const FocusSnapshot &s = snapshotA();
    spans.append(span(uuid(0), 0, std::nullopt, s));
    for (int i = 1; i <= 100000; ++i)
        spans.append(span(uuid(i), i, i + 0.5, s));
    const auto trimmed = FocusHistoryStore::trimmedSpans(spans, FocusHistoryRetentionPolicy::forever,
                                                         FocusHistoryStore::hardMaxRetainedSpans, Date());
    ASSERT_EQ(trimmed.size(), 100000);
    EXPECT_EQ(trimmed.first().id, uuid(1));
    EXPECT_EQ(trimmed.last().id, uuid(100000));
}

} // namespace
} // namespace qm
