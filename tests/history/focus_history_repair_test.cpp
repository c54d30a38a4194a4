// Replacing a damaged focus-history.sqlite never leaves the live file without a span that
// SQLite could read from it: not when the process is killed at any point of the carry or
// the swap, not when it quits, and not when the disk has no room for the new file.

#include "history_test_support.h"

#include "history/focus_history_repair.h"
#include "support/damaged_sqlite_file.h"
#include "support/private_mount_namespace.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {
namespace {

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

FocusSnapshot paneB()
{
    return test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
}

QStringList idsOf(const QList<FocusSpan> &spans)
{
    QStringList ids;
    for (const FocusSpan &span : spans)
        ids.append(span.id);
    return ids;
}

QStringList entries(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
}

// A history damaged in one leaf of its table, as a failing disk leaves it, with its last
// commits still in its write-ahead log, as a process that was killed leaves them.
struct DamagedHistory {
    QByteArray file;     // the damaged file's bytes
    QByteArray log;      // its log's
    QStringList readable; // the ids SQLite can still read, in table order
};

DamagedHistory makeDamagedHistory(const QString &path, int damagedSpan = 150)
{
    QList<FocusSpan> earlier;
    for (int i = 1; i <= 300; ++i)
        earlier.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
    EXPECT_TRUE(FocusHistoryDatabase(path).upsertSpans(earlier));
    const int leaf = test::sqliteTableLeafPageHolding(path, test::uuid(damagedSpan).toUtf8());
    EXPECT_GT(leaf, 1);
    const QByteArray leafBytes = test::sqlitePage(path, leaf);
    DamagedHistory damaged;
    damaged.readable = idsOf(earlier);
    damaged.readable.removeIf([&](const QString &id) { return leafBytes.contains(id.toUtf8()); });

    const QList<FocusSpan> logged = {test::span(test::uuid(301), 790100000, 790100030, paneA()),
                                     test::span(test::uuid(302), 790100060, 790100090, paneB())};
    {
        // The last connection to close would fold the log in; this one ends as a killed
        // process does.
        auto holder = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        EXPECT_TRUE(holder && holder->exec(QStringLiteral("SELECT count(*) FROM focus_spans")));
        EXPECT_TRUE(FocusHistoryDatabase(path).upsertSpans(logged));
        holder->setCheckpointOnClose(false);
    }
    EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    damaged.readable += idsOf(logged);
    test::zeroSqlitePage(path, leaf);
    damaged.file = test::readFile(path);
    damaged.log = test::readFile(path + QStringLiteral("-wal"));
    return damaged;
}

// A replacement that a process killed at `step` left half done. Started with posix_spawn:
// QProcess starts its child in the parent's memory until the exec, which the thread
// sanitizer does not follow, and it then reports races between the parent's threads
// that are not there.
void killReplacementAt(const QString &path, const char *step)
{
    const QByteArray program = QM_HISTORY_REPAIR_PROGRAM;
    const QByteArray file = QFile::encodeName(path);
    char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(file.constData()),
                               const_cast<char *>(step), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.constData(), nullptr, nullptr, arguments, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed at the step: " << status;
}

QList<FocusSpan> numberedSpans(int first, int count)
{
    QList<FocusSpan> spans;
    for (int i = first; i < first + count; ++i)
        spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
    return spans;
}

// A history file of `count` sound spans, numbered from `first`, with nothing beside it.
void makeHistory(const QString &path, int first, int count)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(numberedSpans(first, count)));
}

TEST(FocusHistoryRepair, AProcessKilledAtAnyPointLeavesTheNextStartEveryReadableSpan)
{
    const char *const steps[] = {"carryMade",          "rowsCopied", "carried", "recorded",    "logMovedAside",
                                 "logIndexMovedAside", "movedAside", "inPlace", "folderSynced"};
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        test::StoreHarness h;
        const QString path = h.databasePath();
        const DamagedHistory damaged = makeDamagedHistory(path);

        killReplacementAt(path, step);

        // The next start.
        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(idsOf(store.spans().toList()), damaged.readable);
        EXPECT_EQ(idsOf(h.database().loadSpans()), damaged.readable);
        const QStringList aside = entries(h.folder, QStringLiteral("focus-history.unreadable-*.sqlite"));
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = h.folder + u'/' + aside.first();
        EXPECT_EQ(test::readFile(asidePath), damaged.file) << "kept as it was";
        EXPECT_EQ(test::readFile(asidePath + QStringLiteral("-wal")), damaged.log) << "its log went with it";
        EXPECT_EQ(store.movedAsideDatabase(),
                  (FocusHistoryDatabase::MovedAside{asidePath, qsizetype(damaged.readable.size())}));
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carrying*")), QStringList());
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing*")), QStringList());
        store.close();
    }
}

// A quit arrives while the rows are carried: the carry ends, and the file stays as it was
// for the next start.
TEST(FocusHistoryRepair, AnInterruptedCarryLeavesTheFileAsItWas)
{
    test::StoreHarness h;
    const QString path = h.databasePath();
    const DamagedHistory damaged = makeDamagedHistory(path);
    CancelToken quit;
    const FocusHistoryRepair repair(path, quit, [&](FocusHistoryRepair::Step step) {
        if (step == FocusHistoryRepair::Step::carryMade)
            quit.cancel();
    });

    EXPECT_EQ(repair.replace().result, FocusHistoryRepair::Outcome::Result::interrupted);
    EXPECT_EQ(test::readFile(path), damaged.file);
    EXPECT_EQ(test::readFile(path + QStringLiteral("-wal")), damaged.log);
    EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.*")),
              (QStringList{"focus-history.sqlite", "focus-history.sqlite-shm", "focus-history.sqlite-wal"}));
}

// Too little room for the new file: the true reason is told, nothing is written into the
// damaged file (the session's spans wait in memory, then in focus-history.json), and a
// later start with room carries every readable span. The damage is found by the read, or
// only by the writer's check as it starts.
TEST(FocusHistoryRepair, TooLittleRoomIsToldAndTheNextStartTriesAgain)
{
    if (!test::isInPrivateMountNamespace())
        return test::rerunCurrentTestInPrivateMountNamespace();
    struct Case {
        const char *name;
        std::function<void(const QString &path)> damage;
        QStringList readable;
    };
    QList<FocusSpan> earlier;
    for (int i = 1; i <= 300; ++i)
        earlier.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
    const Case cases[] = {
        {"a leaf of the table",
         [](const QString &path) {
             test::zeroSqlitePage(path, test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8()));
         },
         {}},
        {"an index",
         [](const QString &path) {
             test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));
         },
         idsOf(earlier)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString folder = test::mountSmallTmpfs(4 * 1024 * 1024);
        const QString path = folder + QStringLiteral("/focus-history.sqlite");
        ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(earlier));
        QStringList readable = c.readable;
        if (readable.isEmpty()) {
            const QByteArray leaf =
                test::sqlitePage(path, test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8()));
            readable = idsOf(earlier);
            readable.removeIf([&](const QString &id) { return leaf.contains(id.toUtf8()); });
        }
        c.damage(path);
        const QByteArray damagedBytes = test::readFile(path);
        // Room for a few small files, not for a copy of the history.
        struct statvfs space {};
        ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &space), 0);
        const qint64 filler = qint64(space.f_bavail) * space.f_frsize - damagedBytes.size() / 2;
        test::writeFile(folder + QStringLiteral("/filler"), QByteArray(filler, '\0'));

        auto configuration = h.configuration();
        configuration.folderPath = folder;
        auto store = std::make_unique<FocusHistoryStore>(configuration);
        const Date t0 = Date::fromReferenceSeconds(800000000);
        store->recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
        store->recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(60));
        const QStringList recorded = idsOf(store->spans().toList().mid(store->spans().size() - 2));
        EXPECT_FALSE(store->flushDatabaseWrites());
        ASSERT_TRUE(test::waitUntil([&] { return store->recordingProblem().has_value(); }));
        EXPECT_EQ(store->notRecordingMessage(), QStringLiteral("History is not being recorded: ") + path
                                                    + QStringLiteral(" is damaged and could not be replaced: No "
                                                                     "space left on device."));
        EXPECT_EQ(store->movedAsideDatabase(), std::nullopt);
        store->close();
        store.reset();
        EXPECT_EQ(test::readFile(path), damagedBytes) << "nothing written into the damaged file";
        EXPECT_EQ(entries(folder, QStringLiteral("focus-history.*")),
                  (QStringList{"focus-history.json", "focus-history.sqlite"}));

        // With room again.
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
        store = std::make_unique<FocusHistoryStore>(configuration);
        ASSERT_TRUE(store->flushDatabaseWrites());
        EXPECT_EQ(store->recordingProblem(), std::nullopt);
        const QStringList aside = entries(folder, QStringLiteral("focus-history.unreadable-*.sqlite"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(folder + u'/' + aside.first()), damagedBytes);
        EXPECT_EQ(store->movedAsideDatabase(),
                  (FocusHistoryDatabase::MovedAside{folder + u'/' + aside.first(), qsizetype(readable.size())}));
        EXPECT_EQ(idsOf(FocusHistoryDatabase(path).loadSpans()), readable + recorded);
        store->close();
    }
}

// What a start finds beside the history after an earlier run is input like any other: a
// leftover record is acted on only while the files are the ones it names. A live file is
// never moved aside or replaced unless it is the damaged file the record was written for
// (or holds no history at all); a carried file that is missing or not the recorded one is
// carried again from the damaged file, wherever it lies; and what is told is what the
// files hold. Records of an earlier version, which name no file, are finished or dropped
// as safely.
TEST(FocusHistoryRepair, ALeftoverRecordIsActedOnOnlyWhileTheFilesAreTheOnesItNames)
{
    const QString earlierAside = QStringLiteral("focus-history.unreadable-20250101T000000Z.sqlite");
    const auto earlierRecord = [](const QString &aside, const char *carried) {
        return QStringLiteral("{\"aside\":\"%1\",\"carriedSpans\":%2}").arg(aside, QLatin1StringView(carried)).toUtf8();
    };
    struct Expected {
        QStringList live;             // the ids the live file holds after the start
        QString movedAside;           // the aside file told of, if any
        QByteArray movedAsideBytes;   // what it holds
        QStringList untouched;        // files beside the history that stay as they were
        bool namesEarlierAside = false; // Settings names the earlier aside file
    };
    struct Case {
        const char *name;
        std::function<Expected(test::StoreHarness &h, const QString &path)> make;
    };
    const auto recordPath = [](const QString &folder) { return folder + QStringLiteral("/focus-history.replacing.json"); };
    const auto carryPath = [](const QString &folder) { return folder + QStringLiteral("/focus-history.carrying.sqlite"); };
    // The state a kill after the damaged file went aside leaves: no live file, the damaged
    // file aside, the carried file whole, this version's record.
    const auto killedAfterTheMove = [&](const QString &path, DamagedHistory &damaged, QString &aside) {
        damaged = makeDamagedHistory(path);
        killReplacementAt(path, "movedAside");
        const QStringList names = entries(QFileInfo(path).absolutePath(), QStringLiteral("focus-history.unreadable-*.sqlite"));
        EXPECT_EQ(names.size(), 1);
        aside = names.value(0);
        EXPECT_FALSE(QFileInfo::exists(path));
    };
    const Case cases[] = {
        {"a sound history, an older one aside, a carry and an earlier record",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             makeHistory(h.folder + u'/' + earlierAside, 401, 7);
             makeHistory(carryPath(h.folder), 501, 5);
             test::writeFile(recordPath(h.folder), earlierRecord(earlierAside, "5"));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path, h.folder + u'/' + earlierAside}, true};
         }},
        {"a sound history and an earlier record naming an aside file that is not there",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             test::writeFile(recordPath(h.folder), earlierRecord(earlierAside, "320"));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path}, false};
         }},
        {"a damaged history and an earlier record, no carry",
         [&](test::StoreHarness &h, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             test::writeFile(recordPath(h.folder), earlierRecord(earlierAside, "317"));
             return Expected{damaged.readable, QStringLiteral("*"), damaged.file, {}, false};
         }},
        {"a damaged history, an aside name that is a link, a carry",
         [&](test::StoreHarness &h, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             test::writeFile(h.folder + QStringLiteral("/elsewhere.txt"), "not to be moved");
             EXPECT_TRUE(QFile::link(h.folder + QStringLiteral("/elsewhere.txt"), h.folder + u'/' + earlierAside));
             makeHistory(carryPath(h.folder), 501, 5);
             test::writeFile(recordPath(h.folder), earlierRecord(earlierAside, "5"));
             return Expected{damaged.readable, QStringLiteral("*"), damaged.file,
                             {h.folder + QStringLiteral("/elsewhere.txt")}, false};
         }},
        {"an earlier record and nothing else",
         [&](test::StoreHarness &h, const QString &) {
             test::writeFile(recordPath(h.folder), earlierRecord(earlierAside, "5"));
             return Expected{};
         }},
        {"an earlier record with a count out of range",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             QString aside;
             killedAfterTheMove(path, damaged, aside);
             test::writeFile(recordPath(h.folder), earlierRecord(aside, "-7e300"));
             return Expected{damaged.readable, aside, damaged.file, {}, false};
         }},
        {"an earlier record and a carry that is not a database",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             QString aside;
             killedAfterTheMove(path, damaged, aside);
             test::writeFile(carryPath(h.folder), QByteArray("not a database").repeated(100));
             test::writeFile(recordPath(h.folder), earlierRecord(aside, "5"));
             return Expected{damaged.readable, aside, damaged.file, {}, false};
         }},
        {"this version's record and a carry that is not the recorded one",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             QString aside;
             killedAfterTheMove(path, damaged, aside);
             QFile::remove(carryPath(h.folder));
             makeHistory(carryPath(h.folder), 501, 5);
             return Expected{damaged.readable, aside, damaged.file, {}, false};
         }},
        {"this version's record and a live file that is no longer the damaged one",
         [&](test::StoreHarness &, const QString &path) {
             makeDamagedHistory(path);
             killReplacementAt(path, "recorded");
             makeHistory(path, 1, 320);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path}, false};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        const Expected expected = c.make(h, path);
        if (testing::Test::HasFatalFailure())
            return;
        QHash<QString, QByteArray> before;
        for (const QString &file : expected.untouched)
            before.insert(file, test::readFile(file));

        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(idsOf(store.spans().toList()), expected.live);
        EXPECT_EQ(idsOf(h.database().loadSpans()), expected.live);
        if (expected.movedAside.isEmpty()) {
            EXPECT_EQ(store.movedAsideDatabase(), std::nullopt);
        } else {
            ASSERT_TRUE(store.movedAsideDatabase());
            const QString told = store.movedAsideDatabase()->path;
            if (expected.movedAside != QLatin1StringView("*")) {
                EXPECT_EQ(told, h.folder + u'/' + expected.movedAside);
            }
            EXPECT_EQ(test::readFile(told), expected.movedAsideBytes);
            EXPECT_EQ(store.movedAsideDatabase()->carriedSpans, expected.live.size());
        }
        EXPECT_EQ(store.leftOutSpansMessage().value_or(QString()).contains(earlierAside), expected.namesEarlierAside)
            << store.leftOutSpansMessage().value_or(QString()).toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(test::readFile(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carrying*")), QStringList());
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing*")), QStringList());
        store.close();
    }
}

// A swap that cannot be finished (a rename or the folder's sync fails) is taken up by the
// next start; until one finishes it, nothing is made or written where the carried file is
// to go, Settings says why and where the spans are, and the sessions' spans wait in
// focus-history.json. None of them is lost when a start finally finishes.
TEST(FocusHistoryRepair, ASwapThatCannotBeFinishedWritesNothingUntilAStartFinishesIt)
{
    for (const FocusHistoryRepair::Step step : {FocusHistoryRepair::Step::inPlace, FocusHistoryRepair::Step::folderSynced}) {
        SCOPED_TRACE(step == FocusHistoryRepair::Step::inPlace ? "the rename into place" : "the folder's sync");
        test::StoreHarness h;
        const QString path = h.databasePath();
        const DamagedHistory damaged = makeDamagedHistory(path);
        QStringList recorded;
        const auto session = [&](int n) {
            auto &store = h.open();
            ASSERT_TRUE(test::waitUntil([&] { return store.recordingProblem().has_value(); }));
            const QString message = store.notRecordingMessage().value_or(QString());
            EXPECT_TRUE(message.contains(QStringLiteral("Input/output error"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("its spans are in focus-history.unreadable-")))
                << message.toStdString();
            EXPECT_EQ(store.leftOutSpansMessage(), std::nullopt) << "the files are named once";
            const Date t0 = Date::fromReferenceSeconds(800000000 + n * 1000);
            store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
            store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(60));
            recorded += idsOf(store.spans().toList().mid(store.spans().size() - 2));
            store.close();
        };
        {
            const FocusHistoryRepair::InjectedFailure failing(step, EIO);
            session(1);
            const QByteArray live = QFileInfo::exists(path) ? test::readFile(path) : QByteArray();
            EXPECT_EQ(QFileInfo::exists(path), step == FocusHistoryRepair::Step::folderSynced);
            session(2);
            EXPECT_EQ(QFileInfo::exists(path) ? test::readFile(path) : QByteArray(), live) << "nothing written";
            EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing.json")).size(), 1);
        }
        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(store.recordingProblem(), std::nullopt);
        EXPECT_EQ(idsOf(h.database().loadSpans()), damaged.readable + recorded);
        const QStringList aside = entries(h.folder, QStringLiteral("focus-history.unreadable-*.sqlite"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(h.folder + u'/' + aside.first()), damaged.file);
        EXPECT_EQ(store.movedAsideDatabase(),
                  (FocusHistoryDatabase::MovedAside{h.folder + u'/' + aside.first(), qsizetype(damaged.readable.size())}));
        store.close();
    }
}

// A start whose message nobody saw (it was killed just after the swap) leaves the file
// aside for later starts to name, as long as it is there.
TEST(FocusHistoryRepair, AFileMovedAsideEarlierIsNamedAtEveryStart)
{
    test::StoreHarness h;
    const QString path = h.databasePath();
    const DamagedHistory damaged = makeDamagedHistory(path);
    const FocusHistoryRepair::Outcome replaced = FocusHistoryRepair(path).replace();
    ASSERT_EQ(replaced.result, FocusHistoryRepair::Outcome::Result::replaced);
    const QString asideName = QFileInfo(replaced.asidePath).fileName();

    for (int start = 1; start <= 2; ++start) {
        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(idsOf(store.spans().toList()), damaged.readable);
        EXPECT_EQ(store.movedAsideDatabase(), std::nullopt);
        EXPECT_EQ(store.leftOutSpansMessage(),
                  QStringLiteral("A history file moved aside earlier because it was damaged or could not be read is "
                                 "still in %1: %2; any of its spans not shown here are only there.")
                      .arg(h.folder, asideName));
        store.close();
    }
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(replaced.asidePath + suffix);
    auto &store = h.open();
    EXPECT_EQ(store.leftOutSpansMessage(), std::nullopt);
    store.close();
}

} // namespace
} // namespace qm
