// Replacing a damaged focus-history.sqlite never leaves the live file without a span that
// SQLite could read from it: not when the process is killed at any point of the carry or
// the swap, not when it quits, and not when the disk has no room for the new file.

#include "history_test_support.h"

#include "history/focus_history_repair.h"
#include "support/damaged_sqlite_file.h"
#include "support/private_mount_namespace.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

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

TEST(FocusHistoryRepair, AProcessKilledAtAnyPointLeavesTheNextStartEveryReadableSpan)
{
    const char *const steps[] = {"carryMade",          "rowsCopied", "carried", "recorded", "logMovedAside",
                                 "logIndexMovedAside", "movedAside", "inPlace"};
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        test::StoreHarness h;
        const QString path = h.databasePath();
        const DamagedHistory damaged = makeDamagedHistory(path);

        QProcess child;
        child.start(QStringLiteral(QM_HISTORY_REPAIR_PROGRAM), {path, QString::fromLatin1(step)});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "not killed at the step: " << child.exitCode();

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

} // namespace
} // namespace qm
