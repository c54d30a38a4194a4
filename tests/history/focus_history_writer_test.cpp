#include "history_test_support.h"

#include "history/focus_history_writer.h"
#include "support/damaged_sqlite_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace qm {
namespace {

using test::span;
using test::uuid;

TEST(FocusHistoryWriter, AFailedWriteIsKeptAndGoesOutUnderNewerChanges)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    const FocusHistoryDatabase database(path, 600);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 1, 2, s), span(uuid(4), 7, 8, s)}));
    // No retry on its own while the test looks at the table.
    FocusHistoryWriter writer(database, std::chrono::hours(1));
    writer.start();

    auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    // The writer makes its index at start: that lock is a moment's.
    other->setBusyTimeout(30000);
    ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")));
    writer.submit({span(uuid(2), 3, std::nullopt, s), span(uuid(3), 5, std::nullopt, s)}, {uuid(1)});
    // Handed over while the first write waits for the lock, so it fails under these:
    // the newer copies win, and a span deleted since is not brought back.
    ASSERT_TRUE(test::waitUntil([&] { return writer.isWriting(); }));
    writer.submit({span(uuid(2), 3, 4, s)}, {uuid(3)});
    QStringList deletions = writer.unwrittenDeletions();
    deletions.sort();
    EXPECT_EQ(deletions, (QStringList{uuid(1), uuid(3)})) << "also those of the write under way";
    EXPECT_FALSE(writer.flush());
    EXPECT_TRUE(writer.hasUnwrittenChanges());
    ASSERT_TRUE(other->exec(QStringLiteral("ROLLBACK")));
    other->close();
    EXPECT_EQ(database.loadSpans(), (QList<FocusSpan>{span(uuid(1), 1, 2, s), span(uuid(4), 7, 8, s)}));

    // The next flush retries on its own.
    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(writer.hasUnwrittenChanges());
    EXPECT_EQ(database.loadSpans(), (QList<FocusSpan>{span(uuid(2), 3, 4, s), span(uuid(4), 7, 8, s)}));
}

TEST(FocusHistoryWriter, WritesWhatIsPendingBeforeItStops)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    const FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    QList<FocusSpan> spans;
    {
        FocusHistoryWriter writer(database);
        writer.start();
        for (int i = 1; i <= 50; ++i) {
            spans.append(span(uuid(i), i, i + 0.5, s));
            writer.submit({spans.last()}, {});
        }
    }
    EXPECT_EQ(database.loadSpans(), spans);
}

// A quit while the writer's first check of the file is under way (waiting for another
// process's lock here; over every page of a long history, as often) waits neither for the
// check nor to write into a file it has not seen through: what was handed over stays
// unwritten, the spans for focus-history.json and the deletions for the pending-deletions
// file.
TEST(FocusHistoryWriter, AQuitDoesNotWaitForTheCheckOfTheFile)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    const FocusHistoryDatabase database(path, 60000);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 1, 2, s)}));
    auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(other && other->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))
                && other->exec(QStringLiteral("BEGIN EXCLUSIVE")));

    FocusHistoryWriter writer(database);
    writer.start();
    writer.submit({span(uuid(2), 3, 4, s)}, {uuid(1)});
    // The quit runs on a thread of its own, so that a quit that waited for the check fails
    // the test within seconds: the lock is then let go, and the check ends.
    std::packaged_task<bool()> quit(
        [&] { return writer.waitUntilWritten(FocusHistoryWriter::Clock::now() + std::chrono::hours(1)); });
    std::future<bool> quitting = quit.get_future();
    std::thread quitter(std::move(quit));
    const bool quitAtOnce = quitting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(quitAtOnce) << "the quit waited for the check";
    if (!quitAtOnce) {
        other->exec(QStringLiteral("ROLLBACK"));
        other->close();
    }
    quitter.join();
    EXPECT_FALSE(quitting.get());
    writer.stop();
    if (quitAtOnce) {
        ASSERT_TRUE(other->exec(QStringLiteral("ROLLBACK")));
        other->close();
    }
    ASSERT_EQ(writer.unwrittenSpans().size(), 1);
    EXPECT_EQ(writer.unwrittenSpans().first().id, uuid(2));
    EXPECT_EQ(writer.unwrittenDeletions(), QStringList{uuid(1)});
    // Read through another object: the quit ends every read of this one.
    EXPECT_EQ(FocusHistoryDatabase(path).loadSpans(), QList<FocusSpan>{span(uuid(1), 1, 2, s)});
}

// 7,999 spans, as a carried file's merge brings them in.
QList<FocusSpan> longMerge(const FocusSnapshot &s)
{
    QList<FocusSpan> merged;
    for (int i = 2; i <= 8000; ++i)
        merged.append(span(uuid(i), i * 10.0, i * 10.0 + 5, s));
    return merged;
}

// As the merge writes them: committed to the log, which is not folded.
void commitToUnfoldedLog(const QString &path, const QList<FocusSpan> &spans)
{
    auto merge = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(merge && merge->exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
    merge->setCheckpointOnClose(false);
    ASSERT_TRUE(FocusHistoryDatabase::applyChanges(*merge, spans, {}));
}

// The number of spans the file at `path` holds alone, without its log (read from a copy).
qsizetype spansInFileAlone(const QString &path)
{
    const QString copy = test::makeTempFolder() + QStringLiteral("/alone.sqlite");
    if (!QFile::copy(path, copy))
        return -1;
    auto db = SqliteDatabase::open(copy, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement count = db->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    return count.step() == SqliteStatement::Step::Row ? count.integer(0) : -1;
}

// A start that merged a kept carry into the history leaves its commit in the log, often
// hundreds of megabytes, for the writer to fold into the file. A quit waits for no such
// fold: once it has begun, the writer still writes what it is handed, but leaves the log
// as it is, also as it closes (its commits are on disk there, as after a kill). The next
// start's writer folds it in.
TEST(FocusHistoryWriter, AQuitLeavesTheFoldOfALongLogToTheNextStart)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    const FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 1, 2, s)}));
    const QList<FocusSpan> merged = longMerge(s);
    ASSERT_NO_FATAL_FAILURE(commitToUnfoldedLog(path, merged));
    const qint64 logBytes = QFileInfo(path + QStringLiteral("-wal")).size();
    ASSERT_GT(logBytes, 1000 * 4096) << "a log too short to be folded";

    const FocusSpan session = span(uuid(9000), 90000, 90005, s);
    {
        FocusHistoryWriter writer(database);
        // The quit begins as the writer starts.
        EXPECT_TRUE(writer.waitUntilWritten(FocusHistoryWriter::Clock::now()));
        writer.start(true);
        writer.submit({session}, {});
        EXPECT_TRUE(writer.flush());
        writer.stop();
    }
    EXPECT_GE(QFileInfo(path + QStringLiteral("-wal")).size(), logBytes) << "the log was folded";
    EXPECT_EQ(spansInFileAlone(path), 1);
    EXPECT_EQ(FocusHistoryDatabase(path).loadSpans(), QList<FocusSpan>{span(uuid(1), 1, 2, s)} + merged + QList{session});

    FocusHistoryWriter next(database);
    next.start(true);
    EXPECT_TRUE(test::waitUntil([&] { return spansInFileAlone(path) == merged.size() + 2; }, 30000))
        << "the next start left the log unfolded";
}

// A fold that readers held back (they still read the history as it was before a long
// merge) leaves the log long. The close does not fold it either, once they have gone: it
// would hold the quit while hundreds of megabytes go into the file. The log keeps the
// commits for the next start.
TEST(FocusHistoryWriter, TheCloseLeavesALongLogThatReadersHeldBackToTheNextStart)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    const FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 1, 2, s)}));
    auto reader = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    ASSERT_TRUE(reader && reader->exec(QStringLiteral("BEGIN")));
    SqliteStatement before = reader->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    ASSERT_EQ(before.step(), SqliteStatement::Step::Row);
    const QList<FocusSpan> merged = longMerge(s);
    ASSERT_NO_FATAL_FAILURE(commitToUnfoldedLog(path, merged));
    const qint64 logBytes = QFileInfo(path + QStringLiteral("-wal")).size();
    ASSERT_GT(logBytes, 1000 * 4096) << "a log too short to be folded";

    const FocusSpan session = span(uuid(9000), 90000, 90005, s);
    {
        FocusHistoryWriter writer(database);
        writer.start(true);
        // Written after the start's fold, which the reader held back.
        writer.submit({session}, {});
        EXPECT_TRUE(writer.flush());
        before = SqliteStatement();
        reader.reset();
        EXPECT_TRUE(writer.waitUntilWritten(FocusHistoryWriter::Clock::now()));
        writer.stop();
    }
    EXPECT_GE(QFileInfo(path + QStringLiteral("-wal")).size(), logBytes) << "the log was folded at the close";
    EXPECT_EQ(FocusHistoryDatabase(path).loadSpans(), QList<FocusSpan>{span(uuid(1), 1, 2, s)} + merged + QList{session});

    FocusHistoryWriter next(database);
    next.start(true);
    EXPECT_TRUE(test::waitUntil([&] { return spansInFileAlone(path) == merged.size() + 2; }, 30000))
        << "the next start left the log unfolded";
}

// Whether the thread `tid` of this process sleeps, as the kernel tells: a thread that
// touches nothing else the test holds then waits where the test wants it.
bool sleeps(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "S";
}

// A thread that runs `work` and tells its id, so that the test can see it wait.
class WaitingThread {
public:
    explicit WaitingThread(std::function<bool()> work)
        : m_task(std::move(work)), m_result(m_task.get_future()), m_thread([this] {
              m_id.set_value(gettid());
              m_task();
          })
    {
    }
    ~WaitingThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits until the thread sleeps.
    bool waits()
    {
        return test::waitUntil([tid = m_id.get_future().share()] { return sleeps(tid.get()); });
    }
    // The work's result, or nothing when it has not ended within ten seconds: the thread is
    // then left to itself, as it would never end.
    static std::optional<bool> result(std::unique_ptr<WaitingThread> &thread)
    {
        if (thread->m_result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            thread->m_thread.detach();
            thread.release();
            return std::nullopt;
        }
        thread->m_thread.join();
        return thread->m_result.get();
    }

private:
    std::packaged_task<bool()> m_task;
    std::future<bool> m_result;
    std::promise<pid_t> m_id;
    std::thread m_thread;
};

// A flush under way when the writer is stopped ends, with what stays unwritten. The stop
// comes here while the writer's start is still busy (replacing a damaged file, held up
// by the test), so no write will serve the flush.
TEST(FocusHistoryWriter, AStopEndsAFlushUnderWay)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    const FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 1, 2, s)}));
    test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));

    std::promise<void> replacing;
    std::promise<void> goOn;
    // Left behind, with the flush's thread, when the flush never ends.
    auto writer = std::make_unique<FocusHistoryWriter>(
        database, FocusHistoryWriter::defaultRetryDelay,
        [&, goingOn = goOn.get_future().share()](const FocusHistoryDatabase::Status &) {
            replacing.set_value();
            goingOn.wait();
        });
    writer->submit({span(uuid(2), 3, 4, s)}, {});
    writer->start();
    replacing.get_future().wait();

    auto flushing = std::make_unique<WaitingThread>([&writer] { return writer->flush(); });
    const bool flushWaits = flushing->waits();
    WaitingThread stopping([&writer] {
        writer->stop();
        return true;
    });
    const bool stopWaits = stopping.waits();
    goOn.set_value();
    const std::optional<bool> flushed = WaitingThread::result(flushing);
    if (!flushed)
        writer.release();
    ASSERT_TRUE(flushWaits && stopWaits) << "both wait for the start";
    ASSERT_TRUE(flushed) << "the flush waits on after the stop";
    EXPECT_FALSE(*flushed);
    ASSERT_EQ(writer->unwrittenSpans().size(), 1);
    EXPECT_EQ(writer->unwrittenSpans().first().id, uuid(2));
}

} // namespace
} // namespace qm
