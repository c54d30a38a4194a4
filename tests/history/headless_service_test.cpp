#include "history_test_support.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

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

// The background service's store beside the application's, over the same folder.
struct ServiceHarness {
    test::StoreHarness app;
    QString serviceDailyPath = test::makeTempFolder(QStringLiteral("service")) + QStringLiteral("/daily.json");
    std::unique_ptr<DailyProjectActivityStore> serviceDaily;
    std::unique_ptr<FocusHistoryStore> service;

    FocusHistoryStore &openService(int hardMaxCount = FocusHistoryStore::hardMaxRetainedSpans)
    {
        service.reset();
        serviceDaily = std::make_unique<DailyProjectActivityStore>(serviceDailyPath,
                                                                   DailyProjectActivityStore::Writes::never);
        auto c = app.configuration(Recording::readsOnly);
        c.dailyProjectActivityStore = serviceDaily.get();
        c.hardMaxCount = hardMaxCount;
        service = std::make_unique<FocusHistoryStore>(std::move(c));
        return *service;
    }
};

// A reading store opened afresh on the folder, with a daily store of its own: what a
// service that follows the application must answer.
struct FreshReader {
    DailyProjectActivityStore daily;
    FocusHistoryStore store;

    FreshReader(test::StoreHarness &app, int hardMaxCount)
        : daily(test::makeTempFolder(QStringLiteral("fresh")) + QStringLiteral("/daily.json"),
                DailyProjectActivityStore::Writes::never),
          store([&] {
              auto c = app.configuration(Recording::readsOnly);
              c.dailyProjectActivityStore = &daily;
              c.hardMaxCount = hardMaxCount;
              return c;
          }())
    {
    }
};

QByteArray databaseBytes(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement rows = db->prepare(QStringLiteral("SELECT id, updated_at, span_json FROM focus_spans ORDER BY id"));
    QByteArray all;
    while (rows.step() == SqliteStatement::Step::Row)
        all += rows.text(0).toUtf8() + QByteArray::number(rows.real(1), 'g', 17) + rows.blob(2);
    return all;
}

TEST(HeadlessFocusHistory, NeverWritesSpansButFollowsTheApplication)
{
    test::ScopedTimeZone zone("UTC");
    ServiceHarness h;
    auto &app = h.app.open();
    const Date t0 = Date::fromReferenceSeconds(800000000);
    app.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    ASSERT_TRUE(app.flushDatabaseWrites());

    auto &service = h.openService();
    test::ChangeCounter serviceChanges(service);
    ASSERT_EQ(service.spans().size(), 1);
    const QByteArray before = databaseBytes(h.app.databasePath());

    // The service refreshes its copy of the open span, records, suspends: nothing reaches the table.
    FocusSnapshot busier = paneA();
    busier.toolCallCount = 9;
    service.refreshActiveFocus(busier);
    service.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(5));
    service.suspendActiveFocus(t0.addingSeconds(6), QStringLiteral("user_idle"));
    service.closeActiveSpan(QStringLiteral("app_terminated"), t0.addingSeconds(7));
    EXPECT_EQ(databaseBytes(h.app.databasePath()), before);
    EXPECT_EQ(service.spans(), app.spans());

    // The application moves on; once its writer has committed, the service reads the
    // change on its own thread, and its answers show it soon after.
    app.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(600));
    ASSERT_TRUE(app.flushDatabaseWrites());
    ASSERT_TRUE(test::waitUntil([&] { return service.spans().size() == 2; }));
    const auto rows = service.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              t0.addingSeconds(700));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].endedBecause, QStringLiteral("focus_changed"));
    EXPECT_EQ(service.spans(), app.spans());
    EXPECT_EQ(serviceChanges.count(), 1);

    // It counts the closed span for its answers, in memory only.
    EXPECT_EQ(h.serviceDaily->snapshot(t0).records.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(h.serviceDailyPath));
    const auto summary = service.refreshActiveFocus(paneA());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->lastUnfocusedAt, t0.addingSeconds(600));
}

// The application writes in every way it does (spans closed and opened, older JSON
// copies imported at a restart, retention, the cap) and a newer version writes rows
// this one cannot decode; after each, the service's answers become those of a store
// opened afresh. The steps touch a few rows and many, at the end of the history and in
// its middle.
TEST(HeadlessFocusHistory, FollowsEveryKindOfWriteLikeAFreshLoad)
{
    test::ScopedTimeZone zone("UTC");
    const int cap = 40;
    const double t0 = 800000000;
    const double day = 86400;
    ServiceHarness h;
    h.app.clock = Date::fromReferenceSeconds(t0);
    h.app.open(Recording::recordsFocus, cap).recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"),
                                                                h.app.clock);
    ASSERT_TRUE(h.app.store->flushDatabaseWrites());
    auto &service = h.openService(cap);
    ASSERT_EQ(service.spans().size(), 1);

    const auto restartImporting = [&](const QList<FocusSpan> &legacy) {
        const QString path = h.app.folder + QStringLiteral("/legacy/focus-history.json");
        QJsonArray array;
        for (const FocusSpan &span : legacy)
            array.append(span.toJson());
        test::writeFile(path, QJsonDocument(array).toJson());
        h.app.open(Recording::recordsFocus, cap);
        QFile::remove(path);
    };
    const auto changeFocus = [&](int count, double every) {
        for (int i = 0; i < count; ++i) {
            h.app.clock = h.app.clock.addingSeconds(every);
            const bool toB = h.app.store->spans().last().startSnapshot->paneID == QStringLiteral("%1");
            h.app.store->recordFocusChange(toB ? paneA() : paneB(), toB ? paneB() : paneA(), QStringLiteral("hook"),
                                           h.app.clock);
        }
    };
    const auto newerVersionWrites = [&](const QString &sql) {
        auto db = SqliteDatabase::open(h.app.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(db->exec(sql)) << db->lastError().toStdString();
    };
    const QString newerJson = QStringLiteral("'{\"id\":\"%1\",\"kind\":\"newer\"}'");
    // Starts and ends before anything else; ends after every retention cut-off below.
    const FocusSpan longSpan = test::span(test::uuid(900), t0 - 2 * day, t0 + 60 * day, paneB());

    struct Step {
        const char *name;
        std::function<void()> write;
        bool sameDailyActivity; // false once spans counted earlier left the table
    };
    const Step steps[] = {
        {"the open span closed, new ones opened", [&] { changeFocus(2, 600); }, true},
        {"a few older spans imported at a restart",
         [&] {
             restartImporting({longSpan, test::span(test::uuid(901), t0 - 7200, t0 - 7000, paneB()),
                               test::span(test::uuid(902), t0 + 100, t0 + 200, paneB())});
         },
         true},
        {"many older spans imported at a restart, between the others",
         [&] {
             QList<FocusSpan> legacy;
             for (int i = 0; i < 20; ++i)
                 legacy.append(test::span(test::uuid(910 + i), t0 + 300 + i * 40, t0 + 310 + i * 40,
                                          i % 2 ? paneA() : paneB()));
             restartImporting(legacy);
         },
         true},
        {"a newer version adds a row this one cannot decode",
         [&] {
             newerVersionWrites(QStringLiteral("INSERT INTO focus_spans VALUES ('%1', %2, NULL, NULL, NULL, 'tmux', "
                                               "NULL, %3, 1)")
                                    .arg(test::uuid(990))
                                    .arg(Date::fromReferenceSeconds(t0 + 500).secondsSince1970(), 0, 'g', 17)
                                    .arg(newerJson.arg(test::uuid(990))));
         },
         true},
        {"a newer version rewrites a span so that this one cannot decode it",
         [&] {
             newerVersionWrites(QStringLiteral("UPDATE focus_spans SET span_json = %1, updated_at = updated_at + 1 "
                                               "WHERE id = '%2'")
                                    .arg(newerJson.arg(test::uuid(901)), test::uuid(901)));
         },
         false},
        {"retention prunes many, around a long span",
         [&] {
             FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::sevenDays, h.app.defaults);
             h.app.clock = Date::fromReferenceSeconds(t0 + 20 * day);
             h.app.store->applyRetentionPolicy(h.app.clock);
         },
         false},
        {"the focus moves on", [&] { changeFocus(5, 60); }, false},
        {"retention prunes a few, after the long span",
         [&] {
             h.app.clock = h.app.clock.addingSeconds(8 * day);
             h.app.store->applyRetentionPolicy(h.app.clock);
         },
         false},
        {"at the cap the oldest go", [&] { changeFocus(cap + 5, 60); }, false},
    };
    for (const Step &step : steps) {
        step.write();
        ASSERT_TRUE(h.app.store->flushDatabaseWrites()) << step.name;
        FreshReader fresh(h.app, cap);
        ASSERT_TRUE(test::waitUntil([&] { return service.spans() == fresh.store.spans(); }))
            << step.name << ": " << service.spans().size() << " spans, expected " << fresh.store.spans().size();
        const Date now = h.app.clock;
        EXPECT_EQ(service.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, now),
                  fresh.store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, now))
            << step.name;
        for (const QString &project : {QStringLiteral("/work/a"), QStringLiteral("/work/b")})
            EXPECT_EQ(service.recentHistory(project, 50), fresh.store.recentHistory(project, 50)) << step.name;
        if (step.sameDailyActivity) {
            EXPECT_EQ(service.dailyProjectActivitySnapshot(Date::fromReferenceSeconds(t0), now),
                      fresh.store.dailyProjectActivitySnapshot(Date::fromReferenceSeconds(t0), now))
                << step.name;
        }
    }
    EXPECT_EQ(service.spans().size(), cap);
    // The rows this version cannot decode stay in the table.
    auto db = SqliteDatabase::open(h.app.databasePath(), SqliteDatabase::Mode::ReadOnly);
    SqliteStatement newer = db->prepare(QStringLiteral("SELECT count(*) FROM focus_spans WHERE span_json LIKE '%newer%'"));
    ASSERT_EQ(newer.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(newer.integer(0), 1); // 901 was pruned with its age; 990 has no end and stays
}

// The service starts while the focus moves: the application opens a span after the moment
// the service's store was made but before its read of the file. That is the application's
// live span, not one dated ahead of the clock: the service shows it open, counts none of it
// as closed, and once the application closes it, counts its whole length.
TEST(HeadlessFocusHistory, ASpanOpenedAsTheServiceStartsIsCountedWholeOnceTheApplicationClosesIt)
{
    test::ScopedTimeZone zone("UTC");
    ServiceHarness h;
    const Date made = Date::fromReferenceSeconds(800000000);
    h.app.clock = made;
    auto &app = h.app.open();
    app.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), made.addingSeconds(-600));
    app.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), made.addingSeconds(10));
    ASSERT_TRUE(app.flushDatabaseWrites());

    auto &service = h.openService();
    ASSERT_EQ(service.spans().size(), 2);
    EXPECT_TRUE(service.spans().last().isOpen()) << "the application's live span";
    const auto recordOfB = [&](Date now) -> std::optional<DailyProjectActivityRecord> {
        for (const DailyProjectActivityRecord &record : service.dailyProjectActivitySnapshot(made, now).records) {
            if (record.projectPath == QStringLiteral("/work/b"))
                return record;
        }
        return std::nullopt;
    };
    EXPECT_FALSE(recordOfB(made.addingSeconds(60))) << "nothing of it is known to be focus yet";

    app.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), made.addingSeconds(70));
    ASSERT_TRUE(app.flushDatabaseWrites());
    h.app.clock = made.addingSeconds(100);
    ASSERT_TRUE(test::waitUntil([&] { return service.spans().size() == 3; }));
    const std::optional<DailyProjectActivityRecord> b = recordOfB(h.app.clock);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->totalFocusedSeconds, 60);
    EXPECT_EQ(b->focusSpanCount, 1);
}

// The service counts the history for its answers but never writes the daily activity
// file: what it read at its start is older than what the application counts beside it.
// Here the application closes and counts a span while the service's start counts the
// history; the file keeps it.
TEST(HeadlessFocusHistory, NeverPutsOlderCountsIntoTheDailyActivityFile)
{
    test::ScopedTimeZone zone("UTC");
    ServiceHarness h;
    const Date t0 = Date::fromReferenceSeconds(800000000);
    auto &app = h.app.open();
    app.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    app.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(60));
    ASSERT_TRUE(app.flushDatabaseWrites());
    // A span an earlier session closed but never counted: the service's start counts it.
    ASSERT_TRUE(h.app.database().upsertSpans({test::span(test::uuid(50), 799990000, 799990100, paneA())}));
    h.app.daily->flush();

    bool closed = false;
    const DailyProjectActivityStore::CountWatch whileTheServiceCounts([&] {
        if (std::exchange(closed, true))
            return;
        app.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), t0.addingSeconds(120));
        ASSERT_TRUE(app.flushDatabaseWrites());
        h.app.daily->flush();
    });
    h.serviceDailyPath = h.app.daily->filePath();
    auto &service = h.openService();
    ASSERT_TRUE(closed);
    service.close();
    h.app.daily->flush();

    const DailyProjectActivityStore::Counts file = DailyProjectActivityStore::Counts::read(h.app.daily->filePath());
    EXPECT_EQ(file.ingestedSpanIDs, h.app.daily->ingestedSpanIDs());
    EXPECT_EQ(file.recordsByID, h.app.daily->recordsByID());
}

// The service shows the older copies the application would take in, but writes nothing
// into the history: not the copies, not the removals of those its retention drops (it
// may start beside the application, whose own start settles them).
TEST(HeadlessFocusHistory, ShowsOlderJsonCopiesButWritesNothingIntoTheHistory)
{
    test::ScopedTimeZone zone("UTC");
    ServiceHarness h;
    h.app.clock = Date::fromReferenceSeconds(800000000);
    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::sevenDays, h.app.defaults);
    const FocusSpan recent = test::span(test::uuid(2), 799990000, 799990100, paneA());
    const FocusSpan old = test::span(test::uuid(1), 700000000, 700000100, paneA());
    ASSERT_TRUE(h.app.database().upsertSpans({}));
    const QByteArray before = test::readFile(h.app.databasePath());
    test::writeFile(h.app.folder + QStringLiteral("/legacy/focus-history.json"),
                    QJsonDocument(QJsonArray{old.toJson(), recent.toJson()}).toJson());
    test::writeFile(h.app.jsonPath(), QJsonDocument(QJsonArray{recent.toJson()}).toJson());
    auto &service = h.openService();
    EXPECT_EQ(service.spans().toList(), QList<FocusSpan>{recent});
    service.close();
    EXPECT_EQ(test::readFile(h.app.databasePath()), before) << "not a row, not a removal";
    EXPECT_TRUE(QFileInfo::exists(h.app.jsonPath()));
}

} // namespace
} // namespace qm
