// focus-history.pending-deletions.json: the ids of rows a session dropped but could not
// delete before it quit. The next start of the application's store leaves their spans out
// and deletes the rows once the file's check found it sound (or it was made afresh out of
// a damaged one), removing the file only when that committed; a start that cannot delete
// them keeps the file and hands them to the writer. A file that does not decode is left alone, and so is every file by the
// background service's store, which only reads the database.

#include "history_test_support.h"

#include "history/focus_span_deletions_file.h"
#include "support/damaged_sqlite_file.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::idsOf;
using namespace std::chrono_literals;

// Four closed spans of this week, and the ids of the middle two as a quit left them.
struct PendingHarness {
    test::StoreHarness h;
    QList<FocusSpan> spans;
    QStringList pending{test::uuid(2), test::uuid(3)};

    PendingHarness()
    {
        const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
        for (int i = 1; i <= 4; ++i)
            spans.append(test::span(test::uuid(i), 799990000 + i * 60.0, 799990000 + i * 60.0 + 30, s));
        EXPECT_TRUE(h.database().upsertSpans(spans));
        test::writeFile(h.pendingDeletionsPath(),
                        QStringLiteral(R"(["%1","%2"])").arg(pending[0], pending[1]).toUtf8());
    }
    QStringList rows() const { return idsOf(h.database().loadSpans()); }
};

const QStringList firstAndLast{test::uuid(1), test::uuid(4)};
const QStringList all{test::uuid(1), test::uuid(2), test::uuid(3), test::uuid(4)};

// The start cannot delete the rows: another process holds the file's write lock past the
// busy time-out. Their spans are left out all the same and the file is kept; the writer
// deletes them once it can, what it could not by the quit stays in the file, and the
// first start that deletes them removes it. Where the check beside the read finds the file
// damaged, it is replaced by a new one holding every row, and the rows are deleted in the
// new file, never in the damaged one.
TEST(FocusHistoryPendingDeletions, AStartThatCannotDeleteTheRowsKeepsTheFile)
{
    enum class Obstacle { writeLock, damagedIndex };
    for (const Obstacle obstacle : {Obstacle::writeLock, Obstacle::damagedIndex}) {
        const bool locked = obstacle == Obstacle::writeLock;
        SCOPED_TRACE(locked ? "the file's write lock is held" : "an index of the file is damaged");
        PendingHarness p;
        p.h.busyTimeoutMilliseconds = 50;
        p.h.writeRetryDelay = std::chrono::hours(1);
        p.h.quitWriteWait = 300ms;
        std::optional<SqliteDatabase> other;
        if (locked) {
            other = SqliteDatabase::open(p.h.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
            ASSERT_TRUE(other && other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            const QString path = p.h.databasePath();
            test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));
        }

        auto &store = p.h.open();
        const auto keptIDs = locked ? std::optional(p.pending) : std::nullopt;
        EXPECT_EQ(idsOf(store.spans().toList()), firstAndLast);
        EXPECT_EQ(readFocusSpanDeletionsFile(p.h.pendingDeletionsPath()), keptIDs);
        EXPECT_EQ(store.flushDatabaseWrites(), !locked);
        EXPECT_EQ(p.rows(), locked ? all : firstAndLast);
        if (!locked) {
            const QStringList aside = QDir(p.h.folder).entryList({QStringLiteral("focus-history.unreadable-*.sqlite")});
            ASSERT_EQ(aside.size(), 1);
            auto damaged = SqliteDatabase::open(p.h.folder + u'/' + aside.first(), SqliteDatabase::Mode::ReadOnly);
            SqliteStatement count = damaged->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
            ASSERT_EQ(count.step(), SqliteStatement::Step::Row);
            EXPECT_EQ(count.integer(0), 4) << "deleted in the damaged file";
        }
        store.close();
        EXPECT_EQ(readFocusSpanDeletionsFile(p.h.pendingDeletionsPath()), keptIDs);
        EXPECT_EQ(p.rows(), locked ? all : firstAndLast);
        other.reset();
        p.h.store.reset();

        auto &next = p.h.open();
        EXPECT_EQ(idsOf(next.spans().toList()), firstAndLast);
        EXPECT_EQ(p.rows(), firstAndLast);
        EXPECT_FALSE(QFileInfo::exists(p.h.pendingDeletionsPath()));
    }
}

// Nothing acts on a file that does not decode (it may hold ids this version cannot read),
// and the background service's store reads the database alone: every span is shown, no
// row deleted, and the file stays byte for byte.
TEST(FocusHistoryPendingDeletions, AFileThatDoesNotDecodeAndAStoreThatOnlyReadsLeaveTheFileAlone)
{
    struct Case {
        const char *name;
        QByteArray file;
        FocusHistoryStore::Recording recording;
    };
    const QByteArray readable = QStringLiteral(R"(["%1"])").arg(test::uuid(2)).toUtf8();
    const Case cases[] = {
        {"not an array of ids", QStringLiteral(R"(["%1",3])").arg(test::uuid(2)).toUtf8(),
         FocusHistoryStore::Recording::recordsFocus},
        {"not JSON", QByteArrayLiteral("[\"00000000-0000-4000-8000-0000"), FocusHistoryStore::Recording::recordsFocus},
        {"a store that only reads", readable, FocusHistoryStore::Recording::readsOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PendingHarness p;
        test::writeFile(p.h.pendingDeletionsPath(), c.file);
        auto &store = p.h.open(c.recording);
        EXPECT_EQ(idsOf(store.spans().toList()), all);
        ASSERT_TRUE(store.flushDatabaseWrites());
        store.close();
        p.h.store.reset();
        EXPECT_EQ(p.rows(), all);
        EXPECT_EQ(test::readFile(p.h.pendingDeletionsPath()), c.file);
    }
}

// A quit that cannot delete rows while the file beside the history does not decode keeps
// that file byte for byte (a version that reads it may still carry it out) and writes its
// own deletions beside it; the next start deletes those and removes only their file.
TEST(FocusHistoryPendingDeletions, AQuitKeepsAFileItCannotDecodeAndWritesItsDeletionsBesideIt)
{
    PendingHarness p;
    const QByteArray undecodable = QByteArrayLiteral("{\"deletions\": {\"version\": 2}}");
    test::writeFile(p.h.pendingDeletionsPath(), undecodable);
    p.h.busyTimeoutMilliseconds = 50;
    p.h.writeRetryDelay = std::chrono::hours(1);
    p.h.quitWriteWait = 300ms;
    auto &store = p.h.open();
    ASSERT_TRUE(store.flushDatabaseWrites());
    auto other = SqliteDatabase::open(p.h.databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(other && other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // Ten days on, seven days keep none of the spans.
    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::sevenDays, p.h.defaults);
    p.h.clock = Date::fromReferenceSeconds(799990000 + 10 * 86400);
    store.applyRetentionPolicy(p.h.clock);
    ASSERT_TRUE(store.spans().isEmpty());
    store.close();
    other.reset();
    p.h.store.reset();

    EXPECT_EQ(test::readFile(p.h.pendingDeletionsPath()), undecodable);
    const QStringList beside = QDir(p.h.folder).entryList({QStringLiteral("focus-history.pending-deletions.more-*.json")});
    ASSERT_EQ(beside.size(), 1);
    std::optional<QStringList> written = readFocusSpanDeletionsFile(p.h.folder + u'/' + beside.first());
    ASSERT_TRUE(written);
    written->sort();
    EXPECT_EQ(*written, all);

    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::forever, p.h.defaults);
    auto &next = p.h.open();
    EXPECT_TRUE(next.spans().isEmpty());
    ASSERT_TRUE(next.flushDatabaseWrites());
    EXPECT_TRUE(p.rows().isEmpty());
    EXPECT_EQ(QDir(p.h.folder).entryList({QStringLiteral("focus-history.pending-deletions*")}),
              QStringList{QStringLiteral("focus-history.pending-deletions.json")});
    EXPECT_EQ(test::readFile(p.h.pendingDeletionsPath()), undecodable);
}

} // namespace
} // namespace qm
