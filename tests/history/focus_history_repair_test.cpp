// Replacing a damaged focus-history.sqlite never leaves the live file without a span that
// SQLite could read from it: not when the process is killed at any point of the carry or
// the swap, not when it quits, and not when the disk has no room for the new file.

#include "history_test_support.h"

#include "history/focus_history_repair.h"
#include "history/focus_history_repair_record.h"
#include "history/focus_span_carry_merge.h"
#include "history/focus_span_json_file.h"
#include "support/damaged_sqlite_file.h"
#include "support/private_mount_namespace.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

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

QStringList entries(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
}

// A history damaged in one leaf of its table, as a failing disk leaves it, with its last
// commits still in its write-ahead log, as a process that was killed leaves them.
struct DamagedHistory {
    QByteArray file;      // the damaged file's bytes
    QByteArray log;       // its log's
    QByteArray sound;     // the file's bytes before the damage (as long as the damaged file)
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
    damaged.sound = test::readFile(path);
    test::zeroSqlitePage(path, leaf);
    damaged.file = test::readFile(path);
    damaged.log = test::readFile(path + QStringLiteral("-wal"));
    return damaged;
}

// A replacement that a process killed at `step` left half done. Started with posix_spawn:
// QProcess starts its child in the parent's memory until the exec, which the thread
// sanitizer does not follow, and it then reports races between the parent's threads
// that are not there.
// With `finish`, the process does what a start does with what an earlier run left instead.
void killReplacementAt(const QString &path, const char *step, bool finish = false)
{
    const QByteArray program = QM_HISTORY_REPAIR_PROGRAM;
    const QByteArray file = QFile::encodeName(path);
    char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(file.constData()),
                               const_cast<char *>(step), finish ? const_cast<char *>("finish") : nullptr, nullptr};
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

// What a reboot does to the record: file systems get other device numbers (in the order
// they are mounted, devices are found), while the files keep their inodes.
void renumberDevices(const QString &recordPath)
{
    if (!QFileInfo::exists(recordPath))
        return;
    QJsonObject record = QJsonDocument::fromJson(test::readFile(recordPath)).object();
    for (const QString &key : record.keys()) {
        QJsonObject stamp = record.value(key).toObject();
        if (stamp.contains(QStringLiteral("device"))) {
            stamp.insert(QStringLiteral("device"), QString::number(stamp.value(QStringLiteral("device")).toString().toULongLong() + 7));
            record.insert(key, stamp);
        }
    }
    test::writeFile(recordPath, QJsonDocument(record).toJson());
}

TEST(FocusHistoryRepair, AProcessKilledAtAnyPointLeavesTheNextStartEveryReadableSpan)
{
    const char *const steps[] = {"carryMade",          "rowsCopied", "carried", "recorded",    "logMovedAside",
                                 "logIndexMovedAside", "movedAside", "inPlace", "folderSynced"};
    for (const bool reboot : {false, true}) {
        for (const char *step : steps) {
            SCOPED_TRACE(std::string(step) + (reboot ? ", then a reboot" : ""));
            test::StoreHarness h;
            const QString path = h.databasePath();
            const DamagedHistory damaged = makeDamagedHistory(path);

            killReplacementAt(path, step);
            if (reboot)
                renumberDevices(h.folder + QStringLiteral("/focus-history.replacing.json"));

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
            const qsizetype readable = damaged.readable.size();
            EXPECT_EQ(store.movedAsideDatabase(), (FocusHistoryDatabase::MovedAside{asidePath, readable, readable}));
            EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carr*")), QStringList());
            EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing*")), QStringList());
            EXPECT_EQ(store.leftOutSpansMessage(), std::nullopt);
            store.close();
        }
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
        QStringList readable; // empty: those of the other leaves
        bool everyRowRead = false;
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
         idsOf(earlier), true},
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
                  (FocusHistoryDatabase::MovedAside{folder + u'/' + aside.first(), qsizetype(readable.size()),
                                                    qsizetype(readable.size()), 0, std::nullopt, c.everyRowRead}));
        EXPECT_EQ(idsOf(FocusHistoryDatabase(path).loadSpans()), readable + recorded);
        store->close();
    }
}

QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

QString recordPathIn(const QString &folder)
{
    return folder + QStringLiteral("/focus-history.replacing.json");
}

QString carryPathIn(const QString &folder)
{
    return folder + QStringLiteral("/focus-history.carrying.sqlite");
}

// A record of this version naming the files given (an empty path names none).
void writeRecord(const QString &folder, const QString &asideName, const QString &damaged, const QString &carry = {})
{
    FocusHistoryRepairRecord record;
    record.asideName = asideName;
    record.damaged = FocusHistoryRepairRecord::FileStamp::of(damaged);
    if (!carry.isEmpty())
        record.carry = FocusHistoryRepairRecord::FileStamp::of(carry);
    record.carriesRows = record.carry.has_value();
    test::writeFile(recordPathIn(folder), record.toJson());
}

// The state a kill after the damaged file went aside leaves: no live file, the damaged
// file aside, the carried file whole, this version's record. The name it went to.
QString killedAfterTheMove(const QString &path, DamagedHistory &damaged)
{
    damaged = makeDamagedHistory(path);
    killReplacementAt(path, "movedAside");
    const QStringList names = entries(QFileInfo(path).absolutePath(), QStringLiteral("focus-history.unreadable-*.sqlite"));
    EXPECT_EQ(names.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    return names.value(0);
}

// What a start finds beside the history after an earlier run is input like any other: a
// leftover record is acted on only while the files are the ones it names and what it
// took them for. A live file is never moved aside unless it is still damaged, nor
// replaced unless it holds no history; a carried file is never removed while it holds a
// span the live history lacks (it is brought in); and what is told is what this start
// did. Records of an earlier version, which name no file, are finished or dropped as
// safely.
TEST(FocusHistoryRepair, ALeftoverRecordIsActedOnOnlyWhileTheFilesAreTheOnesItNames)
{
    const QString earlierAside = QStringLiteral("focus-history.unreadable-20250101T000000Z.sqlite");
    const auto earlierRecord = [](const QString &aside, const char *carried) {
        return QStringLiteral("{\"aside\":\"%1\",\"carriedSpans\":%2}").arg(aside, QLatin1StringView(carried)).toUtf8();
    };
    struct Expected {
        QStringList live;           // the ids the live file holds after the start, in any order
        QString movedAside;         // the aside file told of, if any ("*": whichever it is)
        QByteArray movedAsideBytes; // what it holds
        QStringList untouched;      // files beside the history that stay as they were
        QStringList named;          // what Settings names among the files left (none: says nothing,
                                    // and no carried file is left)
        QString told;               // in what is told of the file moved aside
    };
    const QString keptName = QStringLiteral("focus-history.carried-20250101T000000Z.sqlite");
    struct Case {
        const char *name;
        std::function<Expected(test::StoreHarness &h, const QString &path)> make;
    };
    const Case cases[] = {
        {"a sound history, an older one aside, a carry and an earlier record",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             makeHistory(h.folder + u'/' + earlierAside, 401, 7);
             makeHistory(carryPathIn(h.folder), 501, 5);
             test::writeFile(recordPathIn(h.folder), earlierRecord(earlierAside, "5"));
             return Expected{idsOf(numberedSpans(1, 320)) + idsOf(numberedSpans(501, 5)), {}, {},
                             {h.folder + u'/' + earlierAside}, {earlierAside}};
         }},
        {"a sound history and an earlier record naming an aside file that is not there",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             test::writeFile(recordPathIn(h.folder), earlierRecord(earlierAside, "320"));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path}, {}};
         }},
        {"a damaged history and an earlier record, no carry",
         [&](test::StoreHarness &h, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             test::writeFile(recordPathIn(h.folder), earlierRecord(earlierAside, "317"));
             return Expected{damaged.readable, QStringLiteral("*"), damaged.file, {}, {}};
         }},
        {"a damaged history, an aside name that is a link, a carry it does not hold",
         [&](test::StoreHarness &h, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             test::writeFile(h.folder + QStringLiteral("/elsewhere.txt"), "not to be moved");
             EXPECT_TRUE(QFile::link(h.folder + QStringLiteral("/elsewhere.txt"), h.folder + u'/' + earlierAside));
             makeHistory(carryPathIn(h.folder), 501, 5);
             test::writeFile(recordPathIn(h.folder), earlierRecord(earlierAside, "5"));
             // The damaged history takes nothing in: the carry is kept for a start that can
             // bring it into a sound one.
             return Expected{damaged.readable, QStringLiteral("*"), damaged.file,
                             {h.folder + QStringLiteral("/elsewhere.txt")}, {QStringLiteral("focus-history.carried-")}};
         }},
        {"an earlier record and nothing else",
         [&](test::StoreHarness &h, const QString &) {
             test::writeFile(recordPathIn(h.folder), earlierRecord(earlierAside, "5"));
             return Expected{};
         }},
        {"an earlier record with a count out of range",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             const QString aside = killedAfterTheMove(path, damaged);
             test::writeFile(recordPathIn(h.folder), earlierRecord(aside, "-7e300"));
             return Expected{damaged.readable, aside, damaged.file, {}, {}};
         }},
        // SQLite reads nothing of it: a history with a damaged header would look the same.
        {"an earlier record and a carry that is not a database",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             const QString aside = killedAfterTheMove(path, damaged);
             test::writeFile(carryPathIn(h.folder), QByteArray("not a database").repeated(100));
             test::writeFile(recordPathIn(h.folder), earlierRecord(aside, "5"));
             return Expected{damaged.readable, aside, damaged.file, {}, {QStringLiteral("focus-history.carried-")}};
         }},
        {"this version's record and a carry that is not the recorded one",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             const QString aside = killedAfterTheMove(path, damaged);
             QFile::remove(carryPathIn(h.folder));
             makeHistory(carryPathIn(h.folder), 501, 5);
             return Expected{damaged.readable + idsOf(numberedSpans(501, 5)), aside, damaged.file, {}, {}};
         }},
        {"this version's record and a live file that is no longer the damaged one",
         [&](test::StoreHarness &, const QString &path) {
             makeDamagedHistory(path);
             killReplacementAt(path, "recorded");
             makeHistory(path, 1, 320);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path}, {}};
         }},
        {"a whole carry, and a backup renamed over the damaged file",
         [&](test::StoreHarness &h, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             killReplacementAt(path, "recorded");
             makeHistory(h.folder + QStringLiteral("/backup.sqlite"), 601, 100);
             QFile::remove(path + QStringLiteral("-wal"));
             QFile::remove(path + QStringLiteral("-shm"));
             EXPECT_EQ(::rename(QFile::encodeName(h.folder + QStringLiteral("/backup.sqlite")).constData(),
                                QFile::encodeName(path).constData()),
                       0);
             return Expected{idsOf(numberedSpans(601, 100)) + damaged.readable, {}, {}, {}, {}};
         }},
        {"the damaged file restored in place from a backup of its size",
         [&](test::StoreHarness &, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             killReplacementAt(path, "recorded");
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(damaged.sound);
             file.close();
             return Expected{idsOf(numberedSpans(1, 302)), {}, {}, {path}, {}};
         }},
        {"a record of a file to move aside that is a sound history",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             writeRecord(h.folder, earlierAside, path);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path}, {}};
         }},
        {"a record whose damaged file is a sound one aside, and whose carry is the live history",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             makeHistory(h.folder + u'/' + earlierAside, 401, 7);
             writeRecord(h.folder, earlierAside, h.folder + u'/' + earlierAside, path);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path, h.folder + u'/' + earlierAside}, {earlierAside}};
         }},
        {"a commit into the damaged file after its carry was recorded",
         [&](test::StoreHarness &, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             killReplacementAt(path, "recorded");
             {
                 auto holder = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
                 EXPECT_TRUE(holder && holder->exec(QStringLiteral("SELECT count(*) FROM sqlite_master")));
                 EXPECT_TRUE(FocusHistoryDatabase(path, 1000, FocusHistoryDatabase::Preparing::later)
                                 .upsertSpans({test::span(test::uuid(999), 790200000, 790200030, paneB())}));
                 holder->setCheckpointOnClose(false);
             }
             return Expected{damaged.readable + QStringList{test::uuid(999)}, QStringLiteral("*"), {}, {}, {}};
         }},
        {"the damaged file's log went aside, then a sound history took its place",
         [&](test::StoreHarness &h, const QString &path) {
             makeDamagedHistory(path);
             killReplacementAt(path, "logMovedAside");
             makeHistory(h.folder + QStringLiteral("/backup.sqlite"), 1, 320);
             EXPECT_EQ(::rename(QFile::encodeName(h.folder + QStringLiteral("/backup.sqlite")).constData(),
                                QFile::encodeName(path).constData()),
                       0);
             // The history holds the spans of the log's commits (the same ids): the log is
             // not named as their only home.
             const QString log = entries(h.folder, QStringLiteral("focus-history.unreadable-*.sqlite-wal")).value(0);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {path},
                             {QStringLiteral("without its file: %1; any spans committed to it that are not shown "
                                             "here are only there.")
                                  .arg(log)}};
         }},
        // The log and its index go back to the damaged file, which is then carried again
        // with the log's commits.
        {"the damaged file's log went aside, and its carry is gone",
         [&](test::StoreHarness &h, const QString &path) {
             const DamagedHistory damaged = makeDamagedHistory(path);
             killReplacementAt(path, "logIndexMovedAside");
             EXPECT_TRUE(QFile::remove(carryPathIn(h.folder)));
             return Expected{damaged.readable, QStringLiteral("*"), damaged.file, {}, {}};
         }},
        {"a swap to finish, and a kept carry it takes in",
         [&](test::StoreHarness &h, const QString &path) {
             DamagedHistory damaged;
             const QString aside = killedAfterTheMove(path, damaged);
             makeHistory(h.folder + u'/' + keptName, 601, 5);
             return Expected{damaged.readable + idsOf(numberedSpans(601, 5)), aside, damaged.file, {}, {},
                             QStringLiteral(" It also holds 5 spans brought in from spans kept aside")};
         }},
        // A kept carry goes only when every row of it was read and is held: one that SQLite
        // cannot read through is kept and named, whatever the rows it could read.
        {"a kept carry whose table's root page is zeroed",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             const QString kept = h.folder + u'/' + keptName;
             makeHistory(kept, 401, 100);
             test::zeroSqlitePage(kept, test::sqliteRootPage(kept, QStringLiteral("focus_spans")));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {kept}, {keptName}};
         }},
        {"a kept carry with a damaged leaf, whose readable rows the history holds",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             const QString kept = h.folder + u'/' + keptName;
             makeHistory(kept, 1, 300);
             test::zeroSqlitePage(kept, test::sqliteTableLeafPageHolding(kept, test::uuid(150).toUtf8()));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {kept}, {keptName}};
         }},
        {"a kept carry with a bad header",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             const QString kept = h.folder + u'/' + keptName;
             makeHistory(kept, 401, 100);
             QByteArray bytes = test::readFile(kept);
             bytes.replace(0, 16, QByteArray(16, 'x'));
             test::writeFile(kept, bytes);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {kept}, {keptName}};
         }},
        {"a kept carry cut short",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             const QString kept = h.folder + u'/' + keptName;
             makeHistory(kept, 1, 300);
             test::writeFile(kept, test::readFile(kept).first(QFileInfo(kept).size() / 2));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {kept}, {keptName}};
         }},
        {"a link at a kept carry's name",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             makeHistory(h.folder + QStringLiteral("/elsewhere.sqlite"), 401, 10);
             EXPECT_TRUE(QFile::link(h.folder + QStringLiteral("/elsewhere.sqlite"), h.folder + u'/' + keptName));
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {h.folder + QStringLiteral("/elsewhere.sqlite")},
                             {keptName + QStringLiteral(" is a symbolic link to ") + h.folder
                              + QStringLiteral("/elsewhere.sqlite: it has the name of a file of spans carried out of "
                                               "a damaged history, but is not read")}};
         }},
        {"a named pipe at a kept carry's name",
         [&](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 320);
             EXPECT_EQ(::mkfifo(QFile::encodeName(h.folder + u'/' + keptName).constData(), 0600), 0);
             return Expected{idsOf(numberedSpans(1, 320)), {}, {}, {}, {keptName + QStringLiteral(" is a named pipe")}};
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
        EXPECT_EQ(sorted(idsOf(store.spans().toList())), sorted(expected.live));
        EXPECT_EQ(sorted(idsOf(h.database().loadSpans())), sorted(expected.live));
        if (expected.movedAside.isEmpty()) {
            EXPECT_EQ(store.movedAsideDatabase(), std::nullopt);
        } else {
            ASSERT_TRUE(store.movedAsideDatabase());
            const QString told = store.movedAsideDatabase()->path;
            if (expected.movedAside != QLatin1StringView("*")) {
                EXPECT_EQ(told, h.folder + u'/' + expected.movedAside);
            }
            if (!expected.movedAsideBytes.isEmpty()) {
                EXPECT_EQ(test::readFile(told), expected.movedAsideBytes);
            }
        }
        if (!expected.told.isEmpty()) {
            EXPECT_TRUE(store.movedAsideMessage().value_or(QString()).contains(expected.told))
                << store.movedAsideMessage().value_or(QString()).toStdString();
        }
        const QString named = store.leftOutSpansMessage().value_or(QString());
        for (const QString &name : expected.named)
            EXPECT_TRUE(named.contains(name)) << named.toStdString();
        if (expected.named.isEmpty()) {
            EXPECT_EQ(named, QString());
            EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carried-*")), QStringList());
        }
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
        const bool renamed = step == FocusHistoryRepair::Step::folderSynced;
        SCOPED_TRACE(renamed ? "the folder's sync" : "the rename into place");
        test::StoreHarness h;
        const QString path = h.databasePath();
        const DamagedHistory damaged = makeDamagedHistory(path);
        QStringList recorded;
        const auto session = [&](int n) {
            auto &store = h.open();
            ASSERT_TRUE(test::waitUntil([&] { return store.recordingProblem().has_value(); }));
            const QString message = store.notRecordingMessage().value_or(QString());
            EXPECT_TRUE(message.contains(QStringLiteral("Input/output error"))) << message.toStdString();
            // Where the new file is in place already, it holds the spans too.
            EXPECT_TRUE(message.contains(QStringLiteral("its spans are in %1focus-history.unreadable-")
                                             .arg(renamed ? QStringLiteral("focus-history.sqlite and ") : QString())))
                << message.toStdString();
            EXPECT_EQ(store.leftOutSpansMessage(), std::nullopt) << "the files are named once";
            if (renamed) {
                EXPECT_EQ(idsOf(store.spans().toList()), damaged.readable + recorded) << "read from the new file";
            }
            const Date t0 = Date::fromReferenceSeconds(800000000 + n * 1000);
            store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
            store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(60));
            recorded += idsOf(store.spans().toList().mid(store.spans().size() - 2));
            store.close();
        };
        {
            const FocusHistoryRepair::InjectedFailure failing(step, EIO);
            session(1);
            const QStringList beside = entries(h.folder, QStringLiteral("focus-history.sqlite*"));
            const QByteArray live = QFileInfo::exists(path) ? test::readFile(path) : QByteArray();
            EXPECT_EQ(QFileInfo::exists(path), renamed);
            session(2);
            EXPECT_EQ(QFileInfo::exists(path) ? test::readFile(path) : QByteArray(), live) << "nothing written";
            EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.sqlite*")), beside) << "nothing made beside it";
            EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing.json")).size(), 1);
        }
        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(store.recordingProblem(), std::nullopt);
        EXPECT_EQ(idsOf(h.database().loadSpans()), damaged.readable + recorded);
        const QStringList aside = entries(h.folder, QStringLiteral("focus-history.unreadable-*.sqlite"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(h.folder + u'/' + aside.first()), damaged.file);
        const qsizetype readable = damaged.readable.size();
        EXPECT_EQ(store.movedAsideDatabase(),
                  (FocusHistoryDatabase::MovedAside{h.folder + u'/' + aside.first(), readable, readable}));
        store.close();
    }
}

// A start that carries a damaged file aside again and cannot sync its folder after the
// new record keeps that record and the new carry: they are all the next start has to go
// on. A file system that cannot sync a folder at all stops nothing.
TEST(FocusHistoryRepair, AFolderSyncFailsOnlyOnAnErrorAndNeverCostsTheRecord)
{
    struct Case {
        const char *name;
        FocusHistoryRepair::Step step;
        int error;
        bool finishedAtOnce;
    };
    const Case cases[] = {
        {"an I/O error after the new record", FocusHistoryRepair::Step::recorded, EIO, false},
        {"no folder sync at all, after the new record", FocusHistoryRepair::Step::recorded, EINVAL, true},
        {"no folder sync at all, after the renames", FocusHistoryRepair::Step::folderSynced, ENOTSUP, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        DamagedHistory damaged;
        const QString aside = killedAfterTheMove(path, damaged);
        // Carried again, from the damaged file where it lies.
        QFile::remove(carryPathIn(h.folder));
        {
            const FocusHistoryRepair::InjectedFailure failing(c.step, c.error);
            auto &store = h.open();
            ASSERT_TRUE(test::waitUntil([&] { return store.isLoaded(); }));
            EXPECT_EQ(store.recordingProblem().has_value(), !c.finishedAtOnce);
            if (!c.finishedAtOnce) {
                EXPECT_EQ(store.recordingProblem(),
                          path + QStringLiteral(" was damaged and could not be replaced: its folder could not be synced "
                                                "(Input/output error); until the next start finishes, its spans are in ")
                              + aside + QStringLiteral(" and focus-history.carrying.sqlite"));
                EXPECT_TRUE(QFileInfo::exists(recordPathIn(h.folder)));
                EXPECT_TRUE(QFileInfo::exists(carryPathIn(h.folder)));
            }
            store.close();
        }
        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(store.recordingProblem(), std::nullopt);
        EXPECT_EQ(idsOf(h.database().loadSpans()), damaged.readable);
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carr*")), QStringList());
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing*")), QStringList());
        store.close();
    }
}

// What stands where the history goes decides whether a swap goes on: a history written
// there since is kept (and takes in the carried spans it lacks), an empty one a reading
// process made is replaced, and anything else stops the swap until it is gone.
TEST(FocusHistoryRepair, WhatStandsInTheLivePlaceDecidesWhetherASwapGoesOn)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> put;
        QStringList extra;     // spans the live place held that the history keeps
        bool stops = false;    // the swap waits until what is there is gone
        QString told;          // stopping: why
        QStringList removed;   // spans the history there removed, which none of the carried ones brings back
    };
    const Case cases[] = {
        {"an empty history a reading process made",
         [](const QString &path) {
             const FocusHistoryDatabase reading(path, 1000, FocusHistoryDatabase::Preparing::atOnce,
                                                FocusHistoryDatabase::Repairs::never);
         },
         {}},
        {"a history written since", [](const QString &path) { makeHistory(path, 601, 10); }, idsOf(numberedSpans(601, 10))},
        // Without a span, it still holds the memory of what was removed.
        {"a history that only remembers removed spans",
         [](const QString &path) { ASSERT_TRUE(FocusHistoryDatabase(path).applyChanges({}, {test::uuid(5)})); },
         {}, false, {}, {test::uuid(5)}},
        {"a folder", [](const QString &path) { QDir().mkpath(path + QStringLiteral("/inside")); }, {}, true,
         QStringLiteral(" is a folder")},
        {"a named pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         {}, true, QStringLiteral(" is a named pipe")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        DamagedHistory damaged;
        const QString aside = killedAfterTheMove(path, damaged);
        c.put(path);
        if (c.stops) {
            auto &store = h.open();
            ASSERT_TRUE(test::waitUntil([&] { return store.isLoaded(); }));
            EXPECT_EQ(store.recordingProblem(),
                      path + QStringLiteral(" was damaged and could not be replaced: ") + path + c.told
                          + QStringLiteral("; until the next start finishes, its spans are in ") + aside
                          + QStringLiteral(" and focus-history.carrying.sqlite"));
            EXPECT_TRUE(store.spans().isEmpty());
            store.close();
            EXPECT_TRUE(QFileInfo::exists(recordPathIn(h.folder)));
            EXPECT_TRUE(QFileInfo::exists(carryPathIn(h.folder)));
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        QStringList kept = damaged.readable + c.extra;
        kept.removeIf([&](const QString &id) { return c.removed.contains(id); });
        EXPECT_EQ(sorted(idsOf(h.database().loadSpans())), sorted(kept))
            << entries(h.folder, QStringLiteral("*")).join(u' ').toStdString();
        EXPECT_EQ(store.movedAsideDatabase().has_value(), c.extra.isEmpty() && c.removed.isEmpty())
            << "told only when this start swapped";
        EXPECT_EQ(test::readFile(h.folder + u'/' + aside), damaged.file);
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carr*")), QStringList());
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.replacing*")), QStringList());
        store.close();
    }
}

QString keptCarryPathIn(const QString &folder)
{
    return folder + QStringLiteral("/focus-history.carried-20250101T000000Z.sqlite");
}

// The moment a span numbered `n` (numberedSpans) starts, as started_at holds it.
double startOf(int n)
{
    return Date::fromReferenceSeconds(790000000 + n * 60.0).secondsSince1970();
}

// Remembers in the history file at `path` that its removals before `moment` could not all
// be read (it was carried out of a damaged file).
void rememberUnreadBefore(const QString &path, double moment)
{
    auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(connection && FocusHistoryDatabase::rememberRemovalsUnreadBefore(*connection, moment));
    FocusHistoryDatabase::closeConnection(*connection);
}

// A kept carry is brought into a sound history, and then goes: every row of it is then
// held. Never a span the history removed (its retention, its cap, a deletion an earlier
// session left pending, or the kept file's own history): that stays removed. Never while
// what the history removed is not known, nor a span it may have removed without knowing
// (it started before the moment the history's removals could not all be read): that one
// stays in the kept file, which stays. A closed copy replaces a span the history holds
// open; an open one never replaces a closed one.
TEST(FocusHistoryRepair, AKeptCarryBringsBackNoSpanTheHistoryRemoved)
{
    const QList<FocusSpan> live = numberedSpans(1, 20);
    const QList<FocusSpan> kept = numberedSpans(21, 5);
    const auto openSpan = [](int n) { return test::span(test::uuid(n), 790000000 + n * 60.0, std::nullopt, paneA()); };
    struct Case {
        const char *name;
        std::function<void(const QString &path, const QString &kept)> make;
        QStringList taken;      // the kept spans the history holds afterwards
        QStringList removed;    // what the history remembers removed afterwards (among others)
        bool keptStays = false; // the kept carry is not brought in, and stays as it was
        QStringList open;       // the spans the history holds open afterwards
        // the moment before which the history's removals may be missing, afterwards
        std::optional<double> unreadBefore = std::nullopt;
    };
    const Case cases[] = {
        {"nothing removed", [](const QString &, const QString &) {}, idsOf(kept)},
        {"spans the history may have removed, its removals not all read when it was carried",
         [](const QString &path, const QString &) { rememberUnreadBefore(path, startOf(23) + 30); },
         idsOf(kept.mid(3)), {}, true, {}, startOf(23) + 30},
        {"spans the kept file's own history may have removed",
         [](const QString &, const QString &keptPath) { rememberUnreadBefore(keptPath, startOf(1) - 30); },
         idsOf(kept), {}, false, {}, startOf(1) - 30},
        {"a span the history removed",
         [](const QString &path, const QString &) {
             ASSERT_TRUE(FocusHistoryDatabase(path).applyChanges({}, {test::uuid(21)}));
         },
         idsOf(kept.mid(1)), {test::uuid(21)}},
        {"a span whose deletion an earlier session left pending",
         [](const QString &path, const QString &) {
             test::writeFile(QFileInfo(path).absolutePath() + QStringLiteral("/focus-history.pending-deletions.json"),
                             QByteArray("[\"") + test::uuid(22).toUtf8() + "\"]");
         },
         {test::uuid(21), test::uuid(23), test::uuid(24), test::uuid(25)}},
        // This version cannot know what it holds.
        {"a pending-deletions file that does not decode",
         [](const QString &path, const QString &) {
             test::writeFile(QFileInfo(path).absolutePath() + QStringLiteral("/focus-history.pending-deletions.json"),
                             QByteArray("{\"not\": \"an array\"}"));
         },
         idsOf(kept)},
        {"spans the kept file's own history removed",
         [](const QString &, const QString &keptPath) {
             ASSERT_TRUE(FocusHistoryDatabase(keptPath).applyChanges({}, {test::uuid(25), test::uuid(30)}));
             ASSERT_TRUE(FocusHistoryDatabase(keptPath).upsertSpans(numberedSpans(25, 1)));
         },
         idsOf(kept.mid(0, 4)), {test::uuid(25), test::uuid(30)}},
        {"what the history removed cannot be read",
         [](const QString &path, const QString &) {
             auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
             ASSERT_TRUE(connection
                         && connection->exec(QStringLiteral("CREATE TABLE focus_span_removals (span TEXT)")));
         },
         {}, {}, true},
        {"a span the history holds open, closed in the kept file",
         [&](const QString &path, const QString &) {
             ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans({openSpan(21)}));
         },
         idsOf(kept)},
        {"a span the history holds closed, open in the kept file",
         [&](const QString &path, const QString &keptPath) {
             ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(numberedSpans(21, 1)));
             ASSERT_TRUE(FocusHistoryDatabase(keptPath).upsertSpans({openSpan(21)}));
         },
         idsOf(kept)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::makeTempFolder(QStringLiteral("kept"));
        const QString path = folder + QStringLiteral("/focus-history.sqlite");
        const QString keptPath = keptCarryPathIn(folder);
        ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(live));
        ASSERT_TRUE(FocusHistoryDatabase(keptPath).upsertSpans(kept));
        c.make(path, keptPath);
        if (testing::Test::HasFatalFailure())
            return;
        const QByteArray keptBytes = test::readFile(keptPath);

        FocusHistoryRepair(path).finishInterrupted();
        const QList<FocusSpan> after = FocusHistoryDatabase(path).loadSpans();
        EXPECT_EQ(sorted(idsOf(after)), sorted(idsOf(live) + c.taken));
        QStringList open;
        for (const FocusSpan &span : after) {
            if (!span.endedAt)
                open.append(span.id);
        }
        EXPECT_EQ(open, c.open);
        const QSet<QString> removed = FocusHistoryDatabase(path).removedSpanIDs().value_or(QSet<QString>());
        for (const QString &id : c.removed)
            EXPECT_TRUE(removed.contains(id)) << id.toStdString();
        EXPECT_EQ(QFileInfo::exists(keptPath), c.keptStays);
        if (c.keptStays) {
            EXPECT_EQ(test::readFile(keptPath), keptBytes);
        }
        EXPECT_EQ(FocusHistoryDatabase(path).removals().value_or(FocusHistoryDatabase::Removals()).unreadBefore,
                  c.unreadBefore);
    }
}

// A whole kept carry put where there is no history brings its history's memory with it,
// also of the removals it could not read: a second kept carry of the same start takes none
// of the spans that history may have removed, and stays for them.
TEST(FocusHistoryRepair, AKeptCarryInTheEmptyPlaceBringsWhatItsHistoryMayHaveRemoved)
{
    const QString folder = test::makeTempFolder(QStringLiteral("kept"));
    const QString path = folder + QStringLiteral("/focus-history.sqlite");
    const QString first = folder + QStringLiteral("/focus-history.carried-20250101T000000Z.sqlite");
    const QString second = folder + QStringLiteral("/focus-history.carried-20250102T000000Z.sqlite");
    ASSERT_TRUE(FocusHistoryDatabase(first).upsertSpans(numberedSpans(1, 20)));
    rememberUnreadBefore(first, startOf(35));
    ASSERT_TRUE(FocusHistoryDatabase(second).upsertSpans(numberedSpans(30, 1) + numberedSpans(40, 1)));
    const QByteArray secondBytes = test::readFile(second);

    FocusHistoryRepair(path).finishInterrupted();
    EXPECT_FALSE(QFileInfo::exists(first)) << "it is the history now";
    EXPECT_EQ(FocusHistoryDatabase(path).removals().value_or(FocusHistoryDatabase::Removals()).unreadBefore,
              startOf(35));
    EXPECT_EQ(idsOf(FocusHistoryDatabase(path).loadSpans()), idsOf(numberedSpans(1, 20) + numberedSpans(40, 1)))
        << "the span started before that moment is not taken";
    EXPECT_EQ(test::readFile(second), secondBytes);
}

// A kept carry goes where there is no history with the commits its log holds, whatever
// point a kill comes at: nothing stays under the kept name.
TEST(FocusHistoryRepair, AKeptCarryGoesIntoAnEmptyPlaceWithItsLog)
{
    for (const char *step : {"", "keptLogFolded", "keptInPlace"}) {
        SCOPED_TRACE(*step ? step : "no kill");
        test::StoreHarness h;
        const QString path = h.databasePath();
        const QString kept = keptCarryPathIn(h.folder);
        ASSERT_TRUE(FocusHistoryDatabase(kept).upsertSpans(numberedSpans(1, 20)));
        {
            // Commits a killed process left in the log alone.
            auto holder = SqliteDatabase::open(kept, SqliteDatabase::Mode::ReadWriteCreate);
            ASSERT_TRUE(holder && holder->exec(QStringLiteral("SELECT count(*) FROM focus_spans")));
            ASSERT_TRUE(FocusHistoryDatabase(kept, 1000, FocusHistoryDatabase::Preparing::later)
                            .upsertSpans(numberedSpans(21, 3)));
            holder->setCheckpointOnClose(false);
        }
        ASSERT_GT(QFileInfo(kept + QStringLiteral("-wal")).size(), 0);
        if (*step)
            killReplacementAt(path, step, true);

        auto &store = h.open();
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(idsOf(store.spans().toList()), idsOf(numberedSpans(1, 23)));
        EXPECT_EQ(idsOf(h.database().loadSpans()), idsOf(numberedSpans(1, 23)));
        EXPECT_EQ(entries(h.folder, QStringLiteral("focus-history.carried-*")), QStringList());
        EXPECT_EQ(store.leftOutSpansMessage(), std::nullopt);
        store.close();
    }
}

// 300 closed spans, one a day, the newest ending an hour before `now`, with ids as the
// application makes them (spread over the whole key space); seven days keep the last 7.
struct DailyHistory {
    static constexpr double now = 800000000;
    static constexpr double day = 86400;
    QList<FocusSpan> spans;
    QStringList lastWeek;

    DailyHistory()
    {
        for (int i = 299; i >= 0; --i) {
            const double end = now - i * day - 3600;
            spans.append(test::span(test::spreadUUID(300 - i), end - 600, end, paneA()));
            if (i < 7)
                lastWeek.append(spans.last().id);
        }
    }
};

// Starts the store with `policy`, waits for its writes and closes it; what it shows.
QStringList startWith(test::StoreHarness &h, FocusHistoryRetentionPolicy policy, std::optional<QString> *told = nullptr)
{
    FocusHistoryStore::persistRetentionPolicy(policy, h.defaults);
    auto &store = h.open();
    EXPECT_TRUE(store.flushDatabaseWrites());
    const QStringList ids = idsOf(store.spans().toList());
    if (told)
        *told = store.movedAsideMessage();
    store.close();
    h.store.reset();
    return ids;
}

// What a carry read of the removals of a damaged history: a removed span's copy never
// comes back, at any later start and with any retention, whatever page of the ids is
// damaged. The new file holds every id SQLite still reaches (on both sides of the damage,
// and between damaged pages), and, where not all could be read, the moment before which
// any span it does not hold may have been removed; Settings says so. The damaged history's
// own such moment (it was carried out of a damaged file itself) comes across too.
TEST(FocusHistoryRepair, ACarryNeverForgetsWhatTheHistoryRemoved)
{
    using Damage = std::pair<QList<int>, QSet<QString>>; // the pages to zero, the ids SQLite reaches then
    enum class Moment { none, own, carry };              // what the new file remembers as not all read
    struct Case {
        const char *name;
        std::function<Damage(const QString &path, const QSet<QString> &removed)> damage;
        bool lostRemovalsBefore = false; // the history had been carried out of a damaged file itself
        Moment moment = Moment::carry;
    };
    // The pages of the removals' table: its root, then its leaves in key order.
    const auto removalPages = [](const QString &path) {
        const int root = test::sqliteRootPage(path, QStringLiteral("focus_span_removals"));
        return std::pair(root, test::sqliteIndexPage(path, root));
    };
    const auto withoutLeaves = [&](const QString &path, QSet<QString> removed, const QList<qsizetype> &which) {
        const auto [root, tree] = removalPages(path);
        Damage damage{{}, {}};
        EXPECT_GE(tree.children.size(), 3) << "the ids take a few leaves";
        for (const qsizetype i : which) {
            const int leaf = tree.children.value(i < 0 ? tree.children.size() + i : i);
            damage.first.append(leaf);
            for (const QString &id : test::sqliteIndexPage(path, leaf).keys)
                removed.remove(id);
        }
        damage.second = removed;
        return damage;
    };
    const auto anIndexOfTheSpans = [](const QString &path, const QSet<QString> &removed) {
        return Damage{{test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time"))}, removed};
    };
    const Case cases[] = {
        {"a leaf of the ids in the middle",
         [&](const QString &path, const QSet<QString> &removed) { return withoutLeaves(path, removed, {1}); }},
        // The ids between them are reached only by a scan that starts between them.
        {"the first and the last leaf of the ids",
         [&](const QString &path, const QSet<QString> &removed) { return withoutLeaves(path, removed, {0, -1}); }},
        {"the root page of the ids",
         [&](const QString &path, const QSet<QString> &) {
             return Damage{{removalPages(path).first}, {}};
         }},
        {"an index of the spans, the ids whole", anIndexOfTheSpans, false, Moment::none},
        {"an index of the spans, in a history that had lost ids before", anIndexOfTheSpans, true, Moment::own},
        {"the moment before which the history had lost ids",
         [](const QString &path, const QSet<QString> &removed) {
             return Damage{{test::sqliteRootPage(path, QStringLiteral("focus_span_removals_unread"))}, removed};
         },
         true},
    };
    // Long before every span: it keeps no copy out by itself.
    const double ownMoment = Date::fromReferenceSeconds(DailyHistory::now - 400 * DailyHistory::day).secondsSince1970();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(DailyHistory::now);
        const DailyHistory history;
        const QString path = h.databasePath();
        ASSERT_TRUE(h.database().upsertSpans(history.spans));
        const QString copies = h.folder + QStringLiteral("/focus-history.json.bak");
        test::writeFile(copies, focusSpanJSONFileBytes(history.spans));
        const QByteArray copiesBytes = test::readFile(copies);
        ASSERT_EQ(startWith(h, FocusHistoryRetentionPolicy::sevenDays), history.lastWeek);
        const QSet<QString> removed = h.database().removedSpanIDs().value_or(QSet<QString>());
        ASSERT_EQ(removed.size(), 293);
        if (c.lostRemovalsBefore) {
            auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
            ASSERT_TRUE(connection && FocusHistoryDatabase::rememberRemovalsUnreadBefore(*connection, ownMoment));
            FocusHistoryDatabase::closeConnection(*connection);
        }
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        const auto [pages, reachable] = c.damage(path, removed);
        if (testing::Test::HasFailure())
            return;
        for (const int page : pages)
            test::zeroSqlitePage(path, page);

        // Carried and swapped by a process killed before it could tell: the next start does.
        const double carriedFrom = Date::now().secondsSince1970();
        killReplacementAt(path, "folderSynced");
        const double carriedUntil = Date::now().secondsSince1970();
        const std::optional<FocusHistoryDatabase::Removals> kept = h.database().removals();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->ids, reachable);
        switch (c.moment) {
        case Moment::none: EXPECT_EQ(kept->unreadBefore, std::nullopt); break;
        case Moment::own: EXPECT_EQ(kept->unreadBefore, ownMoment); break;
        case Moment::carry:
            ASSERT_TRUE(kept->unreadBefore);
            EXPECT_GE(*kept->unreadBefore, carriedFrom);
            EXPECT_LE(*kept->unreadBefore, carriedUntil);
            break;
        }

        // A longer retention at once: what the carry could not read of the removals must
        // not let the older copy's spans in.
        std::optional<QString> told;
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::ninetyDays, &told), history.lastWeek);
        const QStringList aside = entries(h.folder, QStringLiteral("focus-history.unreadable-*.sqlite"));
        ASSERT_EQ(aside.size(), 1);
        // Every span was read: only what it removed was damaged, or an index.
        QString expected = QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; "
                                          "SQLite could still read every span of it, and a new one holds them all (7 "
                                          "spans).")
                               .arg(aside.first());
        if (c.moment == Moment::carry)
            expected += QStringLiteral(" What it had removed could not all be read, so copies of spans from before %1 "
                                       "that the new one does not hold are not taken in.")
                            .arg(QDateTime::fromSecsSinceEpoch(qint64(*kept->unreadBefore), Qt::UTC)
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
        EXPECT_EQ(told, expected);
        for (const auto policy : {FocusHistoryRetentionPolicy::sevenDays, FocusHistoryRetentionPolicy::forever})
            EXPECT_EQ(startWith(h, policy), history.lastWeek) << rawValue(policy).toStdString();
        EXPECT_EQ(test::readFile(copies), copiesBytes) << "an older copy is only read";
    }
}

// A carry's rows are looked up in the live history by calls unless this start checked
// that file whole: a damaged one (the one being replaced, or left damaged by a killed
// replacement) has pages a mapped read would fault on (a media error raises SIGBUS), where
// a call reports an error. Once checked whole, the lookups go through a map.
TEST(FocusHistoryRepair, ALiveFileIsMappedForLookupsOnlyOnceCheckedWhole)
{
    struct Case {
        const char *name;
        std::function<void(test::StoreHarness &h, const QString &path)> make;
        std::function<void(const QString &path)> run;
        bool mappedOnceChecked; // the last lookups went through a map
    };
    const auto replace = [](const QString &path) { FocusHistoryRepair(path).replace(); };
    const auto start = [](const QString &path) { FocusHistoryRepair(path).finishInterrupted(); };
    const Case cases[] = {
        {"a damaged history replaced, beside a carry an earlier start left",
         [](test::StoreHarness &h, const QString &path) {
             makeDamagedHistory(path);
             makeHistory(carryPathIn(h.folder), 501, 5);
         },
         replace, false},
        {"a damaged history a killed replacement left with its carry",
         [](test::StoreHarness &h, const QString &path) {
             makeDamagedHistory(path);
             killReplacementAt(path, "carried");
             // A span besides, for the start to look up.
             ASSERT_TRUE(FocusHistoryDatabase(carryPathIn(h.folder), 1000, FocusHistoryDatabase::Preparing::later)
                             .upsertSpans(numberedSpans(501, 1)));
         },
         start, false},
        {"a sound history taking a kept carry's spans",
         [](test::StoreHarness &h, const QString &path) {
             makeHistory(path, 1, 20);
             makeHistory(keptCarryPathIn(h.folder), 21, 5);
         },
         start, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        c.make(h, path);
        if (testing::Test::HasFatalFailure())
            return;
        QList<qint64> mapped; // at each lookup into the live file, what SQLite maps of it
        {
            const FocusSpanCarryMerge::LookUpWatch watch([&](const QString &file, qint64 bytes) {
                if (file == path)
                    mapped.append(bytes);
            });
            c.run(path);
        }
        ASSERT_FALSE(mapped.isEmpty()) << "the carry's rows were looked up in the live file";
        EXPECT_EQ(mapped.first(), 0) << "not checked yet";
        if (c.mappedOnceChecked) {
            EXPECT_GT(mapped.last(), 0);
        } else {
            EXPECT_EQ(mapped, QList<qint64>(mapped.size(), 0));
        }
    }
}

// Settings > History names what lies under a kept carry's name, each sentence true of the
// file it names: a carry that could not be brought in, one SQLite cannot read, another
// program's database, something that is not a file, a log whose file is gone; and how
// many spans the cap removed once a kept carry's spans were brought in.
TEST(FocusHistoryRepair, SettingsTellsWhatLiesUnderAKeptCarrysName)
{
    const QString keptName = QStringLiteral("focus-history.carried-20250101T000000Z.sqlite");
    struct Case {
        const char *name;
        std::function<void(const QString &folder, const QString &kept)> make;
        QString told; // %1: the folder, %2: the kept name
        int cap = FocusHistoryStore::hardMaxRetainedSpans;
        std::optional<QStringList> shown = std::nullopt; // the spans the history shows, where it matters
    };
    const QString unreadable = QStringLiteral("A file of spans carried out of a damaged history could not be read, and "
                                              "is kept as it is in %1: %2; any spans in it that are not shown here are "
                                              "only there.");
    const QString notBroughtIn = QStringLiteral("Spans carried out of a damaged history that could not be brought into "
                                                "this one are kept in %1: %2; any of them not shown here are only there.");
    const Case cases[] = {
        {"a kept carry SQLite reads only in part",
         [](const QString &, const QString &kept) {
             makeHistory(kept, 401, 300);
             test::zeroSqlitePage(kept, test::sqliteTableLeafPageHolding(kept, test::uuid(550).toUtf8()));
         },
         notBroughtIn},
        // Its scan ends without an error short of the rows its indexes list: the rows it
        // reads come in, and the file stays for those it does not.
        {"a kept carry with a page above the leaves that lists only half its children",
         [](const QString &, const QString &kept) {
             makeHistory(kept, 401, 300);
             test::halveTheSpansPageListingChildren(kept);
         },
         notBroughtIn},
        {"a kept carry whose one leaf counts no cell",
         [](const QString &, const QString &kept) {
             makeHistory(kept, 401, 2);
             test::countNoCellInTheSpansOneLeaf(kept);
         },
         notBroughtIn,
         FocusHistoryStore::hardMaxRetainedSpans, idsOf(numberedSpans(1, 12))},
        {"a file that is no database",
         [](const QString &, const QString &kept) {
             test::writeFile(kept, QByteArray("not a database").repeated(400));
         },
         unreadable},
        {"a kept carry whose table's root page is zeroed",
         [](const QString &, const QString &kept) {
             makeHistory(kept, 401, 300);
             test::zeroSqlitePage(kept, test::sqliteRootPage(kept, QStringLiteral("focus_spans")));
         },
         unreadable},
        {"another program's database",
         [](const QString &, const QString &kept) {
             auto other = SqliteDatabase::open(kept, SqliteDatabase::Mode::ReadWriteCreate);
             ASSERT_TRUE(other && other->exec(QStringLiteral("CREATE TABLE notes (body TEXT)"))
                         && other->exec(QStringLiteral("INSERT INTO notes VALUES ('milk')")));
         },
         QStringLiteral("%1/%2 has the name of a file of spans carried out of a damaged history, but is not a history "
                        "file: it is kept as it is, and not read.")},
        {"a named pipe",
         [](const QString &, const QString &kept) { ASSERT_EQ(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0); },
         QStringLiteral("%1/%2 is a named pipe: it has the name of a file of spans carried out of a damaged history, "
                        "but is not a file, and is not read.")},
        {"a symbolic link",
         [](const QString &folder, const QString &kept) {
             makeHistory(folder + QStringLiteral("/elsewhere.sqlite"), 401, 10);
             ASSERT_TRUE(QFile::link(folder + QStringLiteral("/elsewhere.sqlite"), kept));
         },
         QStringLiteral("%1/%2 is a symbolic link to %1/elsewhere.sqlite: it has the name of a file of spans carried "
                        "out of a damaged history, but is not read, and any spans it leads to are not shown.")},
        {"a kept carry's log with three commits, without its file",
         [](const QString &, const QString &kept) {
             makeHistory(kept, 401, 10);
             auto holder = SqliteDatabase::open(kept, SqliteDatabase::Mode::ReadWriteCreate);
             ASSERT_TRUE(holder && holder->exec(QStringLiteral("SELECT count(*) FROM focus_spans")));
             for (int n = 411; n <= 413; ++n)
                 ASSERT_TRUE(FocusHistoryDatabase(kept, 1000, FocusHistoryDatabase::Preparing::later)
                                 .upsertSpans(numberedSpans(n, 1)));
             holder->setCheckpointOnClose(false);
             holder.reset();
             ASSERT_GT(QFileInfo(kept + QStringLiteral("-wal")).size(), 0);
             QFile::remove(kept);
             QFile::remove(kept + QStringLiteral("-shm"));
         },
         QStringLiteral("The log of a file of spans carried out of a damaged history is still in %1, without its "
                        "file: %2-wal; any spans committed to it that are not shown here are only there.")},
        // The history's 12 spans are older than all 50 brought in.
        {"a kept carry that takes the history past its cap",
         [](const QString &, const QString &kept) { makeHistory(kept, 101, 50); },
         QStringLiteral("Bringing in 50 spans kept aside from a damaged history took the history past its limit of 50 "
                        "spans, so its 12 oldest spans were removed."),
         50, idsOf(numberedSpans(101, 50))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        makeHistory(h.databasePath(), 1, 12);
        c.make(h.folder, h.folder + u'/' + keptName);
        if (testing::Test::HasFatalFailure())
            return;

        auto &store = h.open(FocusHistoryStore::Recording::recordsFocus, c.cap);
        ASSERT_TRUE(store.flushDatabaseWrites());
        EXPECT_EQ(store.notRecordingMessage(), std::nullopt);
        EXPECT_EQ(store.movedAsideMessage(), std::nullopt);
        EXPECT_EQ(store.leftOutSpansMessage(),
                  c.told.contains(QStringLiteral("%1")) ? c.told.arg(h.folder, keptName) : c.told);
        if (c.shown) {
            EXPECT_EQ(idsOf(store.spans().toList()), *c.shown);
        }
        store.close();
    }
}

// The note of the cap after a kept carry was brought in names as many spans as the cap
// removed, numbers written with separators: also the one pushed out by the session's
// first span, recorded while the history was loading, after an earlier session had left
// its last span open.
TEST(FocusHistoryRepair, TheCapNoteNamesEverySpanTheCapRemoved)
{
    test::StoreHarness h;
    QList<FocusSpan> live = numberedSpans(1, 1100);
    live.last() = test::span(live.last().id, live.last().startedAt.referenceSeconds(), std::nullopt, paneA());
    ASSERT_TRUE(h.database().upsertSpans(live));
    makeHistory(h.folder + QStringLiteral("/focus-history.carried-20250101T000000Z.sqlite"), 2001, 1200);

    // The load waits behind a task that holds the pool's only thread.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore gate;
    pool.start([&gate] { gate.acquire(); });
    h.loading = FocusHistoryStore::Loading::inBackground;
    h.loadingPool = &pool;
    auto &store = h.open(FocusHistoryStore::Recording::recordsFocus, 1000);
    store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), h.clock);
    gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return store.isLoaded(); }));
    ASSERT_TRUE(store.flushDatabaseWrites());

    const std::optional<QSet<QString>> removed = h.database().removedSpanIDs();
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->size(), 1301) << "1,100 + 1,200 + the session's span, less the cap";
    EXPECT_EQ(store.spans().size(), 1000);
    EXPECT_EQ(store.leftOutSpansMessage(),
              QStringLiteral("Bringing in 1,200 spans kept aside from a damaged history took the history past its "
                             "limit of 1,000 spans, so its %1 oldest spans were removed.")
                  .arg(QLocale(QLocale::English).toString(qsizetype(removed->size()))));
    store.close();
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
