// Another process holds focus-history.sqlite locked: the history's calls never wait for
// it, the spans go in once the lock is gone, and a quit while it is held leaves them for
// the next start.
//
// The store's busy time-out here is an hour and the lock is held by this very thread,
// so a call that waited for the lock would never return: returning is the proof.

#include "history_test_support.h"

#include "base/atomic_file.h"
#include "history/focus_span_deletions_file.h"
#include "history/focus_span_json_file.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace qm {
namespace {

using namespace std::chrono_literals;

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

FocusSnapshot paneB()
{
    return test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
}

enum class Lock {
    writes,   // BEGIN EXCLUSIVE over the WAL file: others still read
    readsToo, // exclusive locking mode: not even a read gets in
};

const char *nameOf(Lock lock)
{
    return lock == Lock::writes ? "writes locked" : "reads locked too";
}

// A second connection to the file, as another process would hold it.
struct LockHolder {
    std::optional<SqliteDatabase> connection;

    LockHolder(const QString &path, Lock lock)
    {
        connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        EXPECT_TRUE(connection);
        if (lock == Lock::readsToo) {
            EXPECT_TRUE(connection->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        }
        EXPECT_TRUE(connection->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    void release() { connection.reset(); }
};

struct LockedHarness {
    test::StoreHarness h;
    FocusSpan earlier = test::span(test::uuid(1), 799990000, std::nullopt, paneA());

    LockedHarness()
    {
        // A history from an earlier session, its last span still open.
        EXPECT_TRUE(h.database().upsertSpans({earlier}));
    }
    std::unique_ptr<FocusHistoryStore> openInBackground()
    {
        auto c = h.configuration();
        c.busyTimeoutMilliseconds = 3600 * 1000;
        c.loading = FocusHistoryStore::Loading::inBackground;
        c.writeRetryDelay = 50ms;
        c.quitWriteWait = 300ms;
        return std::make_unique<FocusHistoryStore>(std::move(c));
    }
    // Two focus changes and an idle pause.
    static void record(FocusHistoryStore &store)
    {
        const Date t0 = Date::fromReferenceSeconds(800000000);
        store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0);
        store.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), t0.addingSeconds(60));
        store.suspendActiveFocus(t0.addingSeconds(120), QStringLiteral("user_idle"));
    }
};

TEST(FocusHistoryLockedFile, CallsReturnWhileLockedAndTheSpansGoInOnceItIsGone)
{
    for (const Lock lock : {Lock::writes, Lock::readsToo}) {
        SCOPED_TRACE(nameOf(lock));
        LockedHarness l;
        LockHolder holder(l.h.databasePath(), lock);
        auto store = l.openInBackground();
        // Readers get in past a write lock: the history is there, and the open span of
        // the earlier session is closed by the first focus change.
        if (lock == Lock::writes) {
            ASSERT_TRUE(test::waitUntil([&] { return store->isLoaded(); }));
        }
        LockedHarness::record(*store);
        store->timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               Date::fromReferenceSeconds(800000200));
        // The writer keeps the rows; a load that cannot read waits, off this thread, with
        // the calls kept for when it is in.
        EXPECT_EQ(store->hasPendingDatabaseWrite(), lock == Lock::writes);
        EXPECT_EQ(store->isLoaded(), lock == Lock::writes);

        holder.release();
        ASSERT_TRUE(test::waitUntil([&] { return store->isLoaded() && !store->hasPendingDatabaseWrite(); }));
        const QList<FocusSpan> spans = store->spans().toList();
        ASSERT_EQ(spans.size(), 3);
        EXPECT_EQ(spans[0].endedBecause, QStringLiteral("focus_changed"));
        EXPECT_EQ(l.h.database().loadSpans(), spans);
    }
}

TEST(FocusHistoryLockedFile, AQuitWhileLockedLeavesTheSpansForTheNextStart)
{
    for (const Lock lock : {Lock::writes, Lock::readsToo}) {
        SCOPED_TRACE(nameOf(lock));
        LockedHarness l;
        LockHolder holder(l.h.databasePath(), lock);
        auto store = l.openInBackground();
        if (lock == Lock::writes) {
            ASSERT_TRUE(test::waitUntil([&] { return store->isLoaded(); }));
        }
        LockedHarness::record(*store);
        const Date quitAt = Date::fromReferenceSeconds(800000300);
        store->closeActiveSpan(QStringLiteral("app_quit"), quitAt);
        store->close();
        // The lock is still held: quitting gave up on it and kept the spans in the JSON
        // file. A load that could read the table closed the earlier session's open span
        // at the first focus change, and the closed copy wins over the table's open row at
        // the next start. One that could not knew nothing of it: the next start closes it
        // where that focus change would have, at the start of the span after it.
        QList<FocusSpan> expected = store->spans().toList();
        EXPECT_EQ(readFocusSpanJSONFile(l.h.folder + QStringLiteral("/focus-history.json")), expected);
        if (lock == Lock::readsToo) {
            FocusSpan earlier = l.earlier;
            earlier.endedAt = expected.first().startedAt;
            earlier.endedBecause = QStringLiteral("focus_changed");
            earlier.endSnapshot = earlier.startSnapshot;
            expected.prepend(earlier);
        }
        store.reset();
        holder.release();

        auto &next = l.h.open();
        EXPECT_EQ(next.spans().toList(), expected);
        ASSERT_TRUE(next.flushDatabaseWrites());
        EXPECT_EQ(l.h.database().loadSpans(), expected);
    }
}

// A quit that can neither get its changes into the locked table nor keep them in their files
// (the disk is full) says so on standard error, where no logging rule can hide it: one line
// for the spans and one for the deletions, each with how many, the file and why. A quit that
// keeps them says nothing.
TEST(FocusHistoryLockedFile, AQuitThatCannotKeepItsChangesSaysSoOnStandardError)
{
    for (const bool diskFull : {true, false}) {
        SCOPED_TRACE(diskFull ? "the disk is full" : "there is room");
        test::StoreHarness h;
        h.busyTimeoutMilliseconds = 50;
        h.writeRetryDelay = std::chrono::hours(1);
        h.quitWriteWait = 300ms;
        QList<FocusSpan> earlier;
        for (int n = 1; n <= 3; ++n)
            earlier.append(test::span(test::uuid(n), 799990000 + n * 60.0, 799990000 + n * 60.0 + 30, paneA()));
        ASSERT_TRUE(h.database().upsertSpans(earlier));
        auto &store = h.open(FocusHistoryStore::Recording::recordsFocus, 3);
        ASSERT_TRUE(store.flushDatabaseWrites());
        LockHolder holder(h.databasePath(), Lock::writes);
        // Two spans of this session, each pushing the oldest out at the cap of three.
        const Date t0 = h.clock;
        store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0);
        store.recordFocusChange(paneB(), paneA(), QStringLiteral("hook"), t0.addingSeconds(60));
        store.suspendActiveFocus(t0.addingSeconds(120), QStringLiteral("user_idle"));

        test::StandardErrorCapture standardError;
        {
            std::optional<AtomicFile::InjectedFailure> full;
            if (diskFull)
                full.emplace(AtomicFile::Step::write, ENOSPC);
            store.close();
        }
        QStringList told = standardError.lines();
        told.removeIf([](const QString &line) { return !line.startsWith(QStringLiteral("Quillmarsh: ")); });
        if (diskFull) {
            EXPECT_EQ(told, (QStringList{
                                QStringLiteral("Quillmarsh: 2 focus spans could not be kept: writing %1 failed: No "
                                               "space left on device")
                                    .arg(h.jsonPath()),
                                QStringLiteral("Quillmarsh: 2 focus span deletions could not be kept: writing %1 "
                                               "failed: No space left on device")
                                    .arg(h.pendingDeletionsPath()),
                            }));
            EXPECT_FALSE(QFileInfo::exists(h.jsonPath()));
            EXPECT_FALSE(QFileInfo::exists(h.pendingDeletionsPath()));
        } else {
            EXPECT_EQ(told, QStringList());
            EXPECT_EQ(readFocusSpanJSONFile(h.jsonPath()).value_or(QList<FocusSpan>()).size(), 2);
            QStringList deleted = readFocusSpanDeletionsFile(h.pendingDeletionsPath()).value_or(QStringList());
            deleted.sort();
            EXPECT_EQ(deleted, (QStringList{test::uuid(1), test::uuid(2)}));
        }
    }
}

// The background service's store, which only reads, answers as well: its API (and
// /health) never waits for the file.
TEST(FocusHistoryLockedFile, AReadingStoreAnswersWhileLockedAndLoadsOnceItIsGone)
{
    LockedHarness l;
    LockHolder holder(l.h.databasePath(), Lock::readsToo);
    auto c = l.h.configuration(FocusHistoryStore::Recording::readsOnly);
    c.busyTimeoutMilliseconds = 3600 * 1000;
    c.loading = FocusHistoryStore::Loading::inBackground;
    FocusHistoryStore store(std::move(c));
    EXPECT_TRUE(store.spans().isEmpty());
    EXPECT_FALSE(store.isLoaded());

    holder.release();
    ASSERT_TRUE(test::waitUntil([&] { return store.isLoaded(); }));
    EXPECT_EQ(store.spans().toList(), QList<FocusSpan>{l.earlier});
}

} // namespace
} // namespace qm
