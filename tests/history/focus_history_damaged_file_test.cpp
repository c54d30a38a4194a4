// A focus-history.sqlite damaged past its first page (SQLite opens it and reads its
// schema, but some of its pages are gone): a read that meets the damage, the writer's
// check as it starts and a write that meets it later all find it; either way the file is
// moved aside as it was, a new one made with every row that can still be read, and the
// history is written there from then on.

#include "history_test_support.h"

#include "base/quillmarsh_storage_paths.h"
#include "support/damaged_sqlite_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {

namespace {

using test::idsOf;

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

FocusSnapshot paneB()
{
    return test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
}

QStringList movedAside(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("focus-history.unreadable-*.sqlite")}, QDir::Files);
}

// Enough closed spans for the table and its indexes to take many pages.
QList<FocusSpan> earlierSpans()
{
    QList<FocusSpan> spans;
    for (int i = 1; i <= 300; ++i)
        spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
    return spans;
}

// Two focus changes of this session after the history's start.
QList<FocusSpan> recordTwoChanges(FocusHistoryStore &store)
{
    const qsizetype before = store.spans().size();
    const Date t0 = Date::fromReferenceSeconds(800000000);
    store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(60));
    return store.spans().toList().mid(before);
}

TEST(FocusHistoryDamagedFile, FoundAtStartIsMovedAsideAndItsReadableRowsCarried)
{
    const QList<FocusSpan> earlier = earlierSpans();
    using Damage = std::pair<QList<int>, QStringList>; // the pages to damage, the spans readable then
    struct Case {
        const char *name;
        std::function<Damage(const QString &path)> damage;
        bool everyRowRead = false;
    };
    // The table's leaves that hold the given spans, and the spans outside them.
    const auto leavesOf = [&](const QString &path, const QList<int> &spans) {
        Damage damage{{}, idsOf(earlier)};
        for (int n : spans) {
            const int page = test::sqliteTableLeafPageHolding(path, test::uuid(n).toUtf8());
            const QByteArray bytes = test::sqlitePage(path, page);
            damage.first.append(page);
            damage.second.removeIf([&](const QString &id) { return bytes.contains(id.toUtf8()); });
        }
        return damage;
    };
    const Case cases[] = {
        // The reliability run's `dd ... bs=4096 seek=1`: nothing of the table can be read.
        {"the table's root page",
         [](const QString &path) {
             return Damage({test::sqliteRootPage(path, QStringLiteral("focus_spans"))}, {});
         }},
        // A scan stops at it: the rows after it are read from the other end.
        {"a leaf of the table", [&](const QString &path) { return leavesOf(path, {150}); }},
        // The rows between them are looked up one by one, as an index lists them.
        {"three leaves of the table", [&](const QString &path) { return leavesOf(path, {60, 150, 240}); }},
        // The rows are all there; only the check sees the damage.
        {"an index",
         [&](const QString &path) {
             return Damage({test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time"))}, idsOf(earlier));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        ASSERT_TRUE(h.database().upsertSpans(earlier));
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        const auto [pages, readable] = c.damage(path);
        for (int page : pages) {
            ASSERT_GT(page, 1);
            test::zeroSqlitePage(path, page);
        }
        const QByteArray damaged = test::readFile(path);

        auto &store = h.open();
        EXPECT_EQ(idsOf(store.spans().toList()), readable);
        // Changes recorded at once wait for the check: a read that met no damage leaves it
        // to the writer's start, before its first write.
        const QList<FocusSpan> recorded = recordTwoChanges(store);
        ASSERT_EQ(recorded.size(), 2);
        ASSERT_TRUE(test::waitUntil([&] { return store.movedAsideDatabase().has_value(); }));
        const QStringList aside = movedAside(h.folder);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(h.folder + u'/' + aside.first()), damaged) << "kept as it was";
        EXPECT_EQ(QDir(h.folder).entryList({QStringLiteral("focus-history.unreadable-*")}, QDir::Files), aside)
            << "nothing written into it, nor left beside it by the read of its rows";
        EXPECT_EQ(store.movedAsideDatabase(),
                  (FocusHistoryDatabase::MovedAside{h.folder + u'/' + aside.first(), readable.size(), readable.size(), 0,
                                                    std::nullopt, c.everyRowRead}));
        EXPECT_EQ(store.recordingProblem(), std::nullopt);

        // The new file takes this session's spans beside the carried ones, so a quit
        // leaves nothing behind in focus-history.json.
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(h.database().loadSpans(), store.spans().toList());
        store.close();
        EXPECT_FALSE(QFileInfo::exists(h.folder + QStringLiteral("/focus-history.json")));
    }
}

TEST(FocusHistoryDamagedFile, FoundByAWriteIsReplacedAndTheWholeHistoryWrittenAgain)
{
    test::StoreHarness h;
    const QString path = h.databasePath();
    ASSERT_TRUE(h.database().upsertSpans(earlierSpans()));
    auto &store = h.open();
    recordTwoChanges(store);
    ASSERT_TRUE(store.flushDatabaseWrites());

    // The damage comes while the writer holds its connection: the log folded into the
    // file first, so that it hides nothing, and a commit of another connection after it,
    // so that the writer reads its pages afresh.
    auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(other);
    other->setBusyTimeout(30000);
    ASSERT_TRUE(other->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("focus_spans")));
    ASSERT_TRUE(other->exec(QStringLiteral("PRAGMA user_version = 1")));
    other.reset();

    QSignalSpy replaced(&store, &FocusHistoryStore::movedAsideDatabaseChanged);
    store.suspendActiveFocus(Date::fromReferenceSeconds(800000100), QStringLiteral("user_idle"));
    ASSERT_TRUE(test::waitUntil([&] { return store.movedAsideDatabase().has_value(); }));
    EXPECT_EQ(replaced.count(), 1);
    const QStringList aside = movedAside(h.folder);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(store.movedAsideDatabase(),
              (FocusHistoryDatabase::MovedAside{h.folder + u'/' + aside.first(), qsizetype(0), qsizetype(0)}));
    EXPECT_EQ(store.recordingProblem(), std::nullopt);

    // None of the rows could be read from the damaged file: the new one has them from the
    // history in memory.
    ASSERT_TRUE(store.flushDatabaseWrites());
    EXPECT_EQ(store.spans().size(), 302);
    EXPECT_EQ(h.database().loadSpans(), store.spans().toList());
}

// What is told counts both ends: the rows SQLite could read of the damaged file (every one
// here: only an index is damaged), and what the new file holds of them (a row it does not
// take, without its span's text, stays behind in the file aside).
TEST(FocusHistoryDamagedFile, TellsWhatWasReadOfItAndWhatTheNewFileHolds)
{
    test::StoreHarness h;
    const QString path = h.databasePath();
    {
        auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(connection && connection->exec(QStringLiteral(
                                      "CREATE TABLE focus_spans (id TEXT PRIMARY KEY, started_at REAL, ended_at REAL, "
                                      "project_id TEXT, project_path TEXT, focus_source TEXT, focus_identifier TEXT, "
                                      "span_json TEXT, updated_at REAL)")));
    }
    ASSERT_TRUE(h.database().upsertSpans(earlierSpans()));
    {
        auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(connection && connection->exec(QStringLiteral(
                                      "INSERT INTO focus_spans (id, started_at, focus_source, updated_at) "
                                      "VALUES ('no-text', 790000000, 'tmux', 790000000)")));
    }
    test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_started_at")));

    auto &store = h.open();
    ASSERT_TRUE(store.flushDatabaseWrites());
    const QStringList aside = movedAside(h.folder);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(store.movedAsideDatabase(),
              (FocusHistoryDatabase::MovedAside{h.folder + u'/' + aside.first(), qsizetype(300), qsizetype(301), 0,
                                                std::nullopt, true}));
    EXPECT_EQ(store.movedAsideMessage(),
              QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; SQLite could "
                             "still read 301 spans of it through its table and indexes, and a new one holds 300 of "
                             "them; any others are only in %1.")
                  .arg(aside.first()));
    EXPECT_EQ(idsOf(h.database().loadSpans()), idsOf(earlierSpans()));
}

enum class Rest { none, some, all }; // of the spans, left only in the file aside

// What Settings > History says of a damaged history of `spans` spans moved aside as
// `aside`, of which `carried` came across into the new file; counts with separators.
QString movedAsideSentence(const QString &aside, Rest rest, qsizetype carried, qsizetype spans)
{
    const QLocale english(QLocale::English);
    const QString start =
        QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; ").arg(aside);
    switch (rest) {
    case Rest::none:
        EXPECT_EQ(carried, spans);
        return start
            + QStringLiteral("SQLite could still read every span of it, and a new one holds them all (%1 spans).")
                  .arg(english.toString(spans));
    case Rest::some:
        EXPECT_GT(carried, 0);
        EXPECT_LT(carried, spans);
        return start
            + QStringLiteral("a new one holds the %1 spans SQLite could still read through its table and indexes, "
                             "and any others are only in %2.")
                  .arg(english.toString(carried), aside);
    case Rest::all:
        EXPECT_EQ(carried, 0);
        return start
            + QStringLiteral("SQLite could read none of its spans through its table or indexes, so the new one "
                             "starts empty and they are all still in %1.")
                  .arg(aside);
    }
    return {};
}

// What Settings says of a damaged history moved aside is true of its carry: where SQLite read
// every span of it through its table (only an index, or what it removed, was damaged), it
// tells of no others only in the file aside; where rows were left behind, or none could be
// read, it says the rest is only there. What it removed that could not be read is told
// either way.
TEST(FocusHistoryDamagedFile, SettingsTellsOfSpansOnlyInTheFileAsideOnlyWhereTheCarryLeftSome)
{
    struct Case {
        const char *name;
        QString damagedPage; // the root page of this table or index, else a leaf of the spans
        Rest rest;
        bool removalsUnread = false;
    };
    const Case cases[] = {
        {"what it removed, every span read", QStringLiteral("focus_span_removals"), Rest::none, true},
        {"an index, every span and removal read", QStringLiteral("idx_focus_spans_source_time"), Rest::none},
        {"a leaf of the spans", QString(), Rest::some},
        {"the spans' root page", QStringLiteral("focus_spans"), Rest::all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        const QString path = h.databasePath();
        ASSERT_TRUE(h.database().upsertSpans(earlierSpans()));
        {
            // Enough removals for their table to take many pages.
            QStringList removed;
            for (int n = 1; n <= 2000; ++n)
                removed.append(test::spreadUUID(n));
            auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
            ASSERT_TRUE(connection && connection->exec(QStringLiteral("BEGIN"))
                        && FocusHistoryDatabase::rememberRemovals(*connection, removed)
                        && connection->exec(QStringLiteral("COMMIT")));
            FocusHistoryDatabase::closeConnection(*connection);
        }
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        test::zeroSqlitePage(path, c.damagedPage.isEmpty()
                                       ? test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8())
                                       : test::sqliteRootPage(path, c.damagedPage));

        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        ASSERT_TRUE(test::waitUntil([&] { return store.movedAsideDatabase().has_value(); }));
        const QStringList aside = movedAside(h.folder);
        ASSERT_EQ(aside.size(), 1);
        const qsizetype carried = h.database().loadSpans().size();
        switch (c.rest) {
        case Rest::none: ASSERT_EQ(carried, 300); break;
        case Rest::some: ASSERT_GT(carried, 0); ASSERT_LT(carried, 300); break;
        case Rest::all: ASSERT_EQ(carried, 0); break;
        }
        QString expected = movedAsideSentence(aside.first(), c.rest, carried, 300);
        const std::optional<FocusHistoryDatabase::Removals> kept = h.database().removals();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->unreadBefore.has_value(), c.removalsUnread);
        if (kept->unreadBefore)
            expected += QStringLiteral(" What it had removed could not all be read, so copies of spans from before %1 "
                                       "that the new one does not hold are not taken in.")
                            .arg(QDateTime::fromSecsSinceEpoch(qint64(*kept->unreadBefore), Qt::UTC)
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
        EXPECT_EQ(store.movedAsideMessage(), expected);
        store.close();
    }
}

// A scan of the table can end without an error short of its rows: where a page above its
// leaves lists only some of its children (a stray write into its cell count, which only the
// check finds), or its one leaf counts no cell. Its indexes still list every row: Settings
// names the file aside as holding the spans that did not come across, as it does for any
// other damage that left some behind. Where only an index is damaged, the table's scan and
// its other indexes agree, and Settings says the new file holds them all. Counts are
// written with separators.
TEST(FocusHistoryDamagedFile, SettingsNamesTheFileAsideWhereTheTablesScanEndsShortOfItsIndexes)
{
    struct Case {
        const char *name;
        int spans;
        std::function<void(const QString &path)> damage;
        Rest rest;
    };
    const Case cases[] = {
        {"a page above the leaves lists only half its children", 3000, &test::halveTheSpansPageListingChildren,
         Rest::some},
        {"its one leaf counts no cell", 2, &test::countNoCellInTheSpansOneLeaf, Rest::all},
        {"an index, the table whole", 3000,
         [](const QString &path) {
             test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));
         },
         Rest::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        QList<FocusSpan> spans;
        for (int i = 1; i <= c.spans; ++i)
            spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
        ASSERT_TRUE(h.database().upsertSpans(spans));
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        c.damage(path);
        if (testing::Test::HasFatalFailure())
            return;

        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        ASSERT_TRUE(test::waitUntil([&] { return store.movedAsideDatabase().has_value(); }));
        const QStringList aside = movedAside(h.folder);
        ASSERT_EQ(aside.size(), 1);
        const qsizetype carried = h.database().loadSpans().size();
        if (c.rest == Rest::some) {
            ASSERT_GE(carried, 1000) << "enough for the count to need a separator";
        }
        const QString expected = movedAsideSentence(aside.first(), c.rest, carried, c.spans);
        EXPECT_EQ(store.movedAsideMessage(), expected);
        store.close();
    }
}

// The last commits are in the log alone when the file is found damaged: another process
// (the background service) held the file open, so no one folded the log in, or the last
// process to write was killed. Neither the read nor the check folds it in either: the
// file and its log go aside as they were, the log's commits come across, and reading
// them makes nothing beside the file aside. The damage is met by the read, or seen only
// by the writer's check.
TEST(FocusHistoryDamagedFile, ItsLogGoesAsideWithItAndTheLogsCommitsComeAcross)
{
    struct Case {
        const char *name;
        bool heldByAnotherProcess;
        bool damageInAnIndex;
    };
    const Case cases[] = {
        {"held open by another process, a damaged leaf", true, false},
        {"left by a killed process, a damaged leaf", false, false},
        {"left by a killed process, a damaged index", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        const QList<FocusSpan> earlier = earlierSpans();
        ASSERT_TRUE(h.database().upsertSpans(earlier));
        const int page = c.damageInAnIndex
            ? test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time"))
            : test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8());
        ASSERT_GT(page, 1);
        const QByteArray pageBytes = test::sqlitePage(path, page);
        QStringList readable = idsOf(earlier);
        readable.removeIf([&](const QString &id) { return !c.damageInAnIndex && pageBytes.contains(id.toUtf8()); });

        auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->exec(QStringLiteral("SELECT count(*) FROM focus_spans")));
        const QList<FocusSpan> logged = {test::span(test::uuid(301), 790100000, 790100030, paneA()),
                                         test::span(test::uuid(302), 790100060, 790100090, paneB())};
        ASSERT_TRUE(h.database().upsertSpans(logged));
        if (!c.heldByAnotherProcess) {
            // Ends as a killed process does: folding nothing in.
            other->setCheckpointOnClose(false);
            other.reset();
        }
        ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        test::zeroSqlitePage(path, page);
        const QByteArray damaged = test::readFile(path);
        const QByteArray log = test::readFile(path + QStringLiteral("-wal"));

        auto &store = h.open();
        ASSERT_TRUE(test::waitUntil([&] { return store.movedAsideDatabase().has_value(); }));
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(idsOf(store.spans().toList()), readable + idsOf(logged));
        const QStringList aside = movedAside(h.folder);
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = h.folder + u'/' + aside.first();
        EXPECT_EQ(QDir(h.folder).entryList({QStringLiteral("focus-history.unreadable-*")}, QDir::Files),
                  (QStringList{aside.first(), aside.first() + QStringLiteral("-shm"),
                               aside.first() + QStringLiteral("-wal")}));
        EXPECT_EQ(test::readFile(asidePath), damaged);
        EXPECT_EQ(test::readFile(asidePath + QStringLiteral("-wal")), log);
        EXPECT_EQ(store.movedAsideDatabase(), (FocusHistoryDatabase::MovedAside{asidePath, readable.size() + 2,
                                                                                readable.size() + 2, 0, std::nullopt,
                                                                                c.damageInAnIndex}));
        store.close();
    }
}

// The background service has the file open when the application replaces it: the service
// goes on to the new file, and its quitting, before or after it has, changes neither the
// file aside nor the new file's log.
TEST(FocusHistoryDamagedFile, AServiceReadingBesideFollowsTheNewFileAndLeavesBothAlone)
{
    for (const bool followsFirst : {true, false}) {
        SCOPED_TRACE(followsFirst ? "quits after following" : "quits before its next look");
        test::StoreHarness h;
        const QString path = h.databasePath();
        const QList<FocusSpan> earlier = earlierSpans();
        ASSERT_TRUE(h.database().upsertSpans(earlier));
        // Only the check sees this damage: every row still reads.
        test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));
        const QByteArray damaged = test::readFile(path);

        FocusHistoryStore service(h.configuration(FocusHistoryStore::Recording::readsOnly));
        ASSERT_EQ(service.spans().size(), earlier.size());
        ASSERT_TRUE(service.flushDatabaseWrites());
        EXPECT_TRUE(movedAside(h.folder).isEmpty());

        auto &app = h.open();
        const QList<FocusSpan> recorded = recordTwoChanges(app);
        ASSERT_TRUE(test::waitUntil([&] { return app.movedAsideDatabase().has_value(); }));
        ASSERT_TRUE(app.flushDatabaseWrites());
        const QString aside = app.movedAsideDatabase()->path;
        ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0) << "the application's commits are in its log";

        if (followsFirst) {
            // Each query looks at the file; a later one takes in what that look read.
            EXPECT_TRUE(test::waitUntil([&] {
                service.flushDatabaseWrites();
                return service.spans().toList() == app.spans().toList();
            }));
        }
        service.close();
        EXPECT_EQ(test::readFile(aside), damaged);
        EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0) << "the service removed the application's log";
        EXPECT_EQ(h.database().loadSpans(), app.spans().toList());
        EXPECT_EQ(app.spans().size(), earlier.size() + recorded.size());
    }
}

// The file made in place of one moved aside is the user's alone, as the first one was.
TEST(FocusHistoryDamagedFile, TheNewFileIsPrivateLikeTheOneItReplaces)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        bool damagedPastTheFirstPage;
    };
    const Case cases[] = {
        {"not a database", [](const QString &path) { test::writeFile(path, QByteArray("not a database").repeated(300)); },
         false},
        {"damaged past its first page",
         [](const QString &path) {
             ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(earlierSpans()));
             test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("focus_spans")));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Below the data folder of this test run's home, which keeps its files private.
        const QString folder = quillmarshHomeDirectoryPath() + QStringLiteral("/") + QString::fromLatin1(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/focus-history.sqlite");
        c.make(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const FocusHistoryDatabase database(path, FocusHistoryDatabase::defaultBusyTimeoutMilliseconds,
                                            FocusHistoryDatabase::Preparing::later);
        FocusHistoryDatabase::Status status = database.prepare();
        if (c.damagedPastTheFirstPage) {
            EXPECT_FALSE(status.movedAside) << "its schema still reads";
            ASSERT_EQ(database.checkIntegrity(), FocusHistoryDatabase::Integrity::damaged);
            status = database.replaceDamaged();
        }
        ASSERT_TRUE(status.movedAside);
        EXPECT_EQ(status.state, FocusHistoryDatabase::Status::State::ready);
        const QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFileInfo(path).permissions() & groupAndOthers, QFileDevice::Permissions());
    }
}

} // namespace
} // namespace qm
