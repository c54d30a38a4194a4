#pragma once

#include "models/focus_span.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

class FocusHistoryDatabase;
class SqliteDatabase;

// Writes the focus history's changed rows on one background thread over one long-lived
// connection, so that a focus change on the main thread never waits for SQLite's lock,
// its statements or the disk.
//
// Changes handed over while a write is running are merged into the next one (the newer
// copy of a span wins; a deleted row's pending copy is dropped), so a burst of changes
// costs one transaction. Each write is one immediate transaction holding every upsert
// and delete, committed whole or rolled back whole. A write that fails keeps its rows:
// they go out with the next write, merged under anything newer, and the connection is
// opened afresh for it.
class FocusHistoryWriter {
public:
    // `database` names the file and the busy time-out; it must outlive the writer.
    explicit FocusHistoryWriter(const FocusHistoryDatabase &database);
    // Unless stopped before: writes what is still pending (retrying a failed write
    // once), then stops.
    ~FocusHistoryWriter();
    FocusHistoryWriter(const FocusHistoryWriter &) = delete;
    FocusHistoryWriter &operator=(const FocusHistoryWriter &) = delete;

    // Hands over the current copies of changed spans and the ids of deleted rows;
    // returns at once.
    void submit(QList<FocusSpan> spans, const QStringList &deletedIDs);
    // Waits until everything handed over is written, or until a write started after
    // this call has failed (a write that failed before is retried). True when nothing
    // is left unwritten. For shutdown and for tests: the one place where waiting on
    // the disk is right.
    bool flush();
    // Something handed over is not written yet (queued, being written, or failed).
    bool hasUnwrittenChanges() const;
    // A write is under way (it may be waiting for the database's lock).
    bool isWriting() const;
    // Ends the thread after the write under way, if any, folding the write-ahead log
    // into the database file and closing the connection. What is still unwritten stays
    // unwritten; later hand-overs are only kept. For the end of the process.
    void stop();

private:
    struct Batch {
        QHash<QString, FocusSpan> spans; // by id
        QSet<QString> deletedIDs;
        bool isEmpty() const { return spans.isEmpty() && deletedIDs.isEmpty(); }
    };
    static void mergeOlder(Batch &newer, Batch older);
    bool write(const Batch &batch);
    void run();

    const FocusHistoryDatabase &m_database;
    std::unique_ptr<SqliteDatabase> m_connection; // the worker thread's only

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the worker waits for work
    std::condition_variable m_done; // flush waits for a write to end
    Batch m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_stopped = false; // the thread has ended (main thread only)
    // Each submit and flush raises the demand; a write serves the demand of its start.
    // A failed write is retried only once the demand has risen since, so a locked or
    // unwritable file is not hammered, and flush knows when its own attempt is over.
    quint64 m_demand = 0;
    quint64 m_served = 0;
    std::thread m_thread;
};

} // namespace qm
