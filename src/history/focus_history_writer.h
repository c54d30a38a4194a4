#pragma once

#include "history/focus_history_database.h"
#include "models/focus_span.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

// Writes the focus history's changed rows on one background thread over one long-lived
// connection, so that a focus change on the main thread never waits for SQLite's lock,
// its statements or the disk.
//
// Changes handed over while a write is running are merged into the next one (the newer
// copy of a span wins; a deleted row's pending copy is dropped), so a burst of changes
// costs one transaction. Each write is one immediate transaction holding every upsert
// and delete, committed whole or rolled back whole. A write that fails keeps its rows:
// they go out with the next write, merged under anything newer, and the connection is
// opened afresh for it. A failed write is tried again on its own after `retryDelay`,
// then after twice as long each time, up to half a minute: rows held back by another
// process's lock go out soon after it is gone, without a locked or full disk being
// hammered.
//
// The file is checked as the writer starts, before its first write; a write that SQLite
// fails as corrupt meets a file damaged since then. Once the quick check finds it damaged,
// the file is replaced by a new one holding the rows that could still be read
// (FocusHistoryDatabase::replaceDamaged), `replaced` is told, and writes go to the new
// file. When it cannot be replaced (a full disk, a quit during the carry), `replaced` is
// told that too, and the writer writes nothing more: what is handed over is only kept,
// never written into a file found damaged.
//
// Nothing is written before start(): until the database is known to be writable, what is
// handed over is only kept.
//
// The writer folds the write-ahead log into the file itself, apart from its writes: as it
// starts (a merge of a kept carry may have left hundreds of megabytes there) and after a
// write that leaves it at SQLite's threshold. Quitting waits for writes, never for a fold:
// one under way ends at once and none begins, the commits stay in the log (as after a
// kill), and the next start folds them in.
class FocusHistoryWriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds defaultRetryDelay{1000};
    // Called on the writer's thread with what replacing a damaged file came to.
    using Replaced = std::function<void(const FocusHistoryDatabase::Status &)>;

    // `database` names the file and the busy time-out; it must outlive the writer.
    explicit FocusHistoryWriter(const FocusHistoryDatabase &database,
                                std::chrono::milliseconds retryDelay = defaultRetryDelay, Replaced replaced = {});
    // Unless stopped before: writes what is still pending (retrying a failed write
    // once), then stops.
    ~FocusHistoryWriter();
    FocusHistoryWriter(const FocusHistoryWriter &) = delete;
    FocusHistoryWriter &operator=(const FocusHistoryWriter &) = delete;

    // Checks the file, opens the connection (which makes the index a reading process
    // takes the rows' stamps from) and writes from now on. Once. With `fileChecked` (this
    // start's repair checked the file and found it sound) the file is not checked again.
    void start(bool fileChecked = false);
    bool isStarted() const;

    // Hands over the current copies of changed spans and the ids of deleted rows;
    // returns at once.
    void submit(QList<FocusSpan> spans, const QStringList &deletedIDs);
    // Waits until the start under way has ended (the file checked, the connection open)
    // and everything handed over is written, or until a write started after this call has
    // failed (a write that failed before is retried), or until stop() ends the thread.
    // True when nothing is left unwritten. For tests and benchmarks; before start(), after
    // stop(), and once the writer gave up on a damaged file, it returns at once.
    bool flush();
    // Waits until everything handed over is written, trying again every tenth of a
    // second, but not past `deadline`. True when nothing is left unwritten. For quitting:
    // while a damaged file is being replaced it does not wait, as nothing can be written
    // before that ends (seconds for a long history); the next start replaces it again.
    // A check of the file under way is interrupted (with the database's lock waits), and
    // the writer then writes nothing, as it does after a quit during a replacement.
    bool waitUntilWritten(Clock::time_point deadline);
    // Something handed over is not written yet (queued, being written, or failed).
    bool hasUnwrittenChanges() const;
    // The newest copy of every span handed over and not written yet (also of those in
    // the write under way). Deletions are not listed.
    QList<FocusSpan> unwrittenSpans() const;
    // The ids of the rows whose deletion was handed over and is not written yet (also
    // those in the write under way).
    QStringList unwrittenDeletions() const;
    // A write is under way (it may be waiting for the database's lock).
    bool isWriting() const;
    // Ends the thread after the write under way, if any, folding the write-ahead log
    // into the database file and closing the connection. What is still unwritten stays
    // unwritten; later hand-overs are only kept. For the end of the process; a write
    // waiting for a lock ends sooner after the database's interruptLockWaits(). A fold
    // started before ends at once; a write, or the closing fold, still under way at
    // `deadline` ends then: the write is rolled back (what it held stays unwritten), and
    // the log keeps its commits for the next start. After a fold cut short, or while the
    // log is long (readers held a fold back), the log is not folded at the close either.
    void stop(Clock::time_point deadline = Clock::time_point::max());

private:
    struct Batch {
        QHash<QString, FocusSpan> spans; // by id
        QSet<QString> deletedIDs;
        bool isEmpty() const { return spans.isEmpty() && deletedIDs.isEmpty(); }
    };
    static void mergeOlder(Batch &newer, Batch older);
    // What is handed over and not written yet: pending, and the write under way.
    Batch unwritten() const;
    bool write(const Batch &batch);
    bool applyOnce(const QList<FocusSpan> &spans, const QStringList &deletedIDs, SqliteDatabase::Failure &failure);
    enum class FileCheck { sound, replaced, givenUp };
    // Checks the file and replaces it when it is damaged; a file that could not be
    // replaced makes the writer give up.
    FileCheck checkFile();
    // Under the lock: whether a write should start now.
    bool writeIsDue(Clock::time_point now) const;
    // Folds the log into the file, now that it is long, unless quitting; `lock` is held
    // on entry and on return.
    void fold(std::unique_lock<std::mutex> &lock);
    // Under the lock: a fold under way ends now.
    void interruptFold();
    // Folds the log (unless a fold was cut short) and closes the connection.
    void closeConnection(std::unique_lock<std::mutex> &lock);
    void run();

    const FocusHistoryDatabase &m_database;
    const std::chrono::milliseconds m_firstRetryDelay;
    const Replaced m_replaced;
    // Used by the worker thread only, but made and closed under the lock, so that
    // another thread may interrupt it there.
    std::unique_ptr<SqliteDatabase> m_connection;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the worker waits for work
    std::condition_variable m_done; // flush waits for a write to end
    Batch m_pending;
    Batch m_writingBatch; // the write under way; changed only under the lock
    bool m_started = false;
    bool m_fileChecked = false; // the file was checked before start()
    bool m_starting = false; // from start() until the first check has ended and the connection is open
    bool m_gaveUp = false; // on a damaged file that could not be replaced: nothing is written
    bool m_replacing = false; // a damaged file is being replaced
    bool m_checking = false;  // the file's pages are being checked, or are about to be
    bool m_writing = false;
    bool m_folding = false;   // the log is being folded into the file
    bool m_quitting = false;  // waitUntilWritten or stop came: no fold begins
    bool m_foldCutShort = false; // a fold that was due did not go through: the log may be long
    bool m_stopping = false;
    bool m_ended = false;   // the thread is done with the connection
    bool m_stopped = false; // the thread has ended (main thread only)
    // Each submit and flush raises the demand; a write serves the demand of its start.
    // flush knows so when its own attempt is over.
    quint64 m_demand = 0;
    quint64 m_served = 0;
    // After a failed write: when it is tried again, and the wait after that.
    std::optional<Clock::time_point> m_retryAt;
    std::chrono::milliseconds m_retryDelay;
    // Until then (quitting), a failed write is tried again every tenth of a second.
    std::optional<Clock::time_point> m_hurryUntil;
    std::thread m_thread;
};

} // namespace qm
