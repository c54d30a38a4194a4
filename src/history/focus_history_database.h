#pragma once

#include "base/sqlite_database.h"
#include "models/focus_span.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The focus history's SQLite file: one table, focus_spans, one row per span, the whole
// span as JSON in span_json (the record of truth) and a few columns repeated for
// ordering and lookups. Every operation here opens its own connection and closes it
// again, except the writes on a caller's connection (the focus history's background
// writer keeps one open) and the reads of a process that follows another's writes
// (its ReadState keeps one). The sidebar application and the background service each
// hold an instance over the same file, so the file is in WAL mode and every write is
// one immediate transaction.
//
// A write either happens whole or not at all: a busy time-out lets a write wait for
// the other process's transaction, and when BEGIN, a statement or COMMIT still fails
// the transaction is rolled back and the call reports false, so the caller can keep
// what it meant to write for the next attempt.
class FocusHistoryDatabase {
public:
    static constexpr int defaultBusyTimeoutMilliseconds = 3000;

    // Creates the folder, the file and the schema; every error is absorbed (a file that
    // cannot be opened leaves the disk unchanged and makes every later call a no-op).
    explicit FocusHistoryDatabase(QString databasePath, int busyTimeoutMilliseconds = defaultBusyTimeoutMilliseconds);

    const QString &databasePath() const { return m_databasePath; }

    // Every decodable span, ordered by start time, then id text. Rows that do not decode
    // are skipped and left in the table.
    QList<FocusSpan> loadSpans() const;
    // The same, handing each span over as soon as it is decoded, after telling
    // `expect` how many rows there are. The JSON is decoded on the thread pool.
    void loadSpans(const std::function<void(FocusSpan &&)> &append,
                   const std::function<void(qsizetype)> &expect = {}) const;
    // Inserts or replaces each span's row by id.
    bool upsertSpans(const QList<FocusSpan> &spans) const;
    // Empties the table and writes the spans.
    bool replaceAllSpans(const QList<FocusSpan> &spans) const;
    // Upserts `spans` and deletes the rows of `deletedIDs`, in one transaction.
    bool applyChanges(const QList<FocusSpan> &spans, const QStringList &deletedIDs) const;
    // The same on a connection the caller keeps open.
    static bool applyChanges(SqliteDatabase &connection, const QList<FocusSpan> &spans, const QStringList &deletedIDs);

    // --- For a process that only reads the history and follows another's writes ---

    // What such a process holds between its reads: a connection kept open, and each
    // row's rowid, id and stamps as last read, in table order (start, then id). Used by one thread at a
    // time.
    class ReadState {
    public:
        qsizetype rowCount() const { return qsizetype(m_rows.size()); }
        // Closes the kept connection as closeConnection does; the next read opens afresh.
        void close();

    private:
        friend class FocusHistoryDatabase;
        struct HeldRow {
            qint64 rowid = 0;
            double startedAt = 0; // the started_at column: the span's start, seconds since 1970
            double updatedAt = 0;
            QByteArray id;        // UTF-8, as stored
        };
        std::optional<SqliteDatabase> m_connection;
        std::vector<HeldRow> m_rows;
    };
    // The table's order for spans: start time (seconds since 1970, as in started_at),
    // then id.
    static bool rowOrderLess(const FocusSpan &a, const FocusSpan &b);
    static bool rowOrderLess(const FocusSpan &span, double startedAt, const QString &id);

    // The first read: every decodable span in table order, handed over as decoded, and
    // the rows' stamps kept in `state`. False when the read failed (spans handed over
    // until then are not a consistent read and should be dropped); the state then
    // holds no rows.
    bool loadRows(ReadState &state, const std::function<void(FocusSpan &&)> &append) const;

    // What changed in the table since the state's last read, found by comparing the
    // rowid, id and stamps of every row with the ones held (no span is decoded for
    // that), so that only new and rewritten rows are decoded. A rewritten row that no
    // longer decodes counts as removed. One consistent read; the state moves on only
    // when it succeeded.
    struct RowKey {
        double startedAt = 0; // as in rowOrderLess
        QString id;
    };
    struct Changes {
        QList<RowKey> removed;     // rows gone, and the earlier form of rows that moved or no longer decode
        QList<FocusSpan> upserted; // new and rewritten rows, in table order
        bool isEmpty() const { return removed.isEmpty() && upserted.isEmpty(); }
    };
    std::optional<Changes> readChanges(ReadState &state) const;
    // The query readChanges takes every row's stamps with, in table order.
    static QString rowStampsQuery();

    // SQLite's PRAGMA data_version on a connection kept open for this purpose: it changes
    // whenever another connection (or process) has committed to the file since the
    // previous call. Nothing when the file cannot be opened.
    std::optional<qint64> dataVersion();

    // Closes the connections this object keeps (the data_version one). For the end of
    // the process, after its last read and write.
    void closeConnections();
    // Folds the write-ahead log into the database file and empties it (as far as no other
    // connection is reading from it, which it does not wait for), then closes the
    // connection. The last connection to close also removes the -wal and -shm files;
    // with another process still on the file they stay, empty, and the .sqlite file
    // alone holds every span.
    static void closeConnection(SqliteDatabase &connection);

    // A new read-write connection (the file is created when missing), with the busy
    // time-out set; nothing when the file cannot be opened.
    std::optional<SqliteDatabase> openDatabase() const;
    // A connection for a long-lived writer: as openDatabase, with the index a reading
    // process takes the rows' stamps from made when missing, and committing without a
    // sync of the log (WAL with synchronous=NORMAL: a commit survives the process
    // ending at once; only a power loss may take back the last commits, never the
    // file's consistency). The setting belongs to the connection, not the file.
    std::optional<SqliteDatabase> openWriterConnection() const;

private:
    static bool insert(const QList<FocusSpan> &spans, SqliteDatabase &connection);
    static bool writeTransaction(SqliteDatabase &connection, const std::function<bool(SqliteDatabase &)> &body);
    bool openReadConnection(ReadState &state) const;
    bool writeTransaction(const std::function<bool(SqliteDatabase &)> &body) const;

    QString m_databasePath;
    int m_busyTimeoutMilliseconds;
    std::optional<SqliteDatabase> m_versionConnection;
};

} // namespace qm
