#pragma once

#include "base/sqlite_database.h"
#include "history/focus_history_repair.h"
#include "models/focus_span.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <atomic>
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
//
// Every wait for a lock ends at once, and none begins, after interruptLockWaits(): a
// process that quits does not wait for another that holds the file.
class FocusHistoryDatabase {
public:
    static constexpr int defaultBusyTimeoutMilliseconds = 3000;

    // A file that could not be used as it was, moved aside for a new one.
    struct MovedAside {
        QString path; // where it went: "focus-history.unreadable-<UTC time>.sqlite" beside it
        // A damaged history of ours: how many rows the new file holds, as counted in it.
        // Nothing for a file that was not read at all (not a database, another program's).
        std::optional<qsizetype> carriedSpans;
        // A damaged history of ours: how many of its rows SQLite could still read for the
        // new file (unknown for a swap an earlier version began).
        std::optional<qsizetype> readSpans;
        // How many rows the same start then brought into the new file from spans carried
        // out of a damaged history earlier and kept aside.
        qsizetype mergedSpans = 0;
        // A damaged history of ours whose removals the carry could not all read: the moment
        // (seconds since 1970) before which any span the new file does not hold may have
        // been removed, so that no copy of it is taken in.
        std::optional<double> removalsUnreadBefore;
        // A damaged history of ours: SQLite read every row of it (its table's scan came to
        // its end, and its indexes list no row that was not read), so that no span is only
        // in the file aside. False where unknown.
        bool readEveryRow = false;
        bool operator==(const MovedAside &) const = default;
    };

    // What prepare() or replaceDamaged() found.
    struct Status {
        enum class State {
            ready,      // readable; a write may still have to wait for the lock
            locked,     // another connection holds the file so that not even a read gets in
            unwritable, // nothing can be written to it (read-only, a folder, damaged and not
                        // replaced, ...): see `problem`
            leftDamaged, // a process that only reads found it unusable and left it as it is
                         // for the one that writes: see `problem`
        };
        State state = State::ready;
        // unwritable, leftDamaged: what is wrong, naming the file ("<path> is read-only")
        QString problem;
        std::optional<MovedAside> movedAside; // the file found was moved aside by this call
        // unwritable after a replacement that could not be finished: the files that hold
        // the history's spans until a later start finishes it (named in `problem`)
        QStringList spansHeldIn;
        // unwritable after a replacement that could not be finished, whose new file is in
        // place: that file may be read (it is, leaving it and its folder exactly as they
        // are), though nothing may be written into it yet
        bool liveFileMayBeRead = false;
        // finishInterruptedRepair: the repair checked the file this start and found it
        // sound (it may have written into it since): its writer need not check it again
        bool fileChecked = false;
        // finishInterruptedRepair: how many rows it brought into the live history from
        // carried files kept aside, whether or not it finished a swap
        qsizetype mergedSpans = 0;
    };

    enum class Preparing { atOnce, later };
    // Whether this process may move an unusable file aside: only the one that writes the
    // history does, as the other may have it open.
    enum class Repairs { whenUnusable, never };
    // With `atOnce`, prepares the file here (see prepare(); whatever it finds is
    // absorbed: a file that cannot be opened leaves the disk unchanged and makes every
    // later call a no-op). With `later` it does not touch the disk until prepare().
    explicit FocusHistoryDatabase(QString databasePath, int busyTimeoutMilliseconds = defaultBusyTimeoutMilliseconds,
                                  Preparing preparing = Preparing::atOnce, Repairs repairs = Repairs::whenUnusable);

    const QString &databasePath() const { return m_databasePath; }

    // Creates the folder, the file and the schema. A file that SQLite does not take for a
    // database, or whose tables are another program's (tables but no focus_spans, or a
    // focus_spans without our columns), is moved aside as
    // "focus-history.unreadable-<UTC time>.sqlite" (with its -wal and -shm) and a new one
    // made; with Repairs::never it is left as it is (leftDamaged). A file that cannot be
    // written (read-only, a folder, in a read-only folder) is left as it is. Tables of a
    // newer version beside ours are kept. Blocks while waiting for a lock: for a worker
    // thread.
    Status prepare() const;
    // Makes the table and its indexes on a connection to a new or existing file.
    static bool createSchema(SqliteDatabase &connection);
    // The tables of the file on `connection`, SQLite's own left out; nothing when the
    // schema cannot be read (the connection's last failure says why).
    static std::optional<QStringList> tableNames(SqliteDatabase &connection);
    // Whether a focus_spans table with these columns is ours (a newer version may add
    // more), not another program's.
    static bool hasOurColumns(const QStringList &columns);
    // Makes the index that a reading process takes the rows' stamps from (the process
    // that writes makes it).
    static bool createRowStampIndex(SqliteDatabase &connection);
    // For the start of the process that writes the history, before prepare(): finishes a
    // replacement that an earlier process left half done (FocusHistoryRepair). `ready`,
    // with what was moved aside then, if anything; `unwritable` when it could not be
    // finished: then nothing may be written (not even a new file made) until a later start
    // has finished it, and the problem says why and where the spans are meanwhile.
    Status finishInterruptedRepair() const;

    // What SQLite's quick check finds in the file. It visits every page (about as long
    // as reading every row: seconds over a history of 100,000 spans), so prepare() leaves
    // it to the caller, for a worker thread. `unknown` when it could not run (locked, cannot be opened).
    enum class Integrity { sound, damaged, unknown };
    Integrity checkIntegrity() const;
    // For a file that the check finds damaged, or whose reads or writes SQLite reports
    // as corrupt: carries every row that can still be read into a new file, then moves
    // the damaged one aside as prepare() does an unreadable one (it is never deleted) and
    // puts the new one in its place (FocusHistoryRepair). When that cannot be done (a full
    // disk) or is interrupted, the file stays as it was and the status is unwritable,
    // saying why. For a worker thread, with no connection of this object open
    // (closeConnections): one left open would go on with the file moved aside. With
    // Repairs::never nothing is moved (leftDamaged).
    Status replaceDamaged() const;

    // From any thread: lock waits of every connection end now, and no new one begins; a
    // check, a read (with its decoding) or a replacement under way ends soon after.
    void interruptLockWaits() const { m_lockWaits.cancel(); }
    bool lockWaitsInterrupted() const { return m_lockWaits.isCancelled(); }

    // Every decodable span, ordered by start time, then id text. Rows that do not decode
    // are skipped and left in the table.
    QList<FocusSpan> loadSpans() const;
    // What a read met.
    struct ReadReport {
        // none when it read every row; a `busy` read handed over no span, an
        // `interrupted` one only some
        SqliteDatabase::Failure failure = SqliteDatabase::Failure::none;
        // A file that may only be read, whose log's commits could not be read: why
        // (SqliteDatabase::logLeftOut).
        std::optional<QString> logLeftOut;
    };
    // The same, handing each span over as soon as it is decoded, after telling
    // `expect` how many rows there are. The JSON is decoded on the thread pool.
    void loadSpans(const std::function<void(FocusSpan &&)> &append, const std::function<void(qsizetype)> &expect = {},
                   ReadReport *report = nullptr) const;
    // Test seam: while one is alive, every read of the spans here calls `handing()` on the
    // reading thread before it hands over each decoded span, so that a test can hold a
    // read at a known point (as a quit may find it). The span in hand still goes.
    class HandOverWatch {
    public:
        explicit HandOverWatch(std::function<void()> handing);
        ~HandOverWatch();
        HandOverWatch(const HandOverWatch &) = delete;
        HandOverWatch &operator=(const HandOverWatch &) = delete;

    private:
        std::function<void()> m_handing;
    };
    // For a damaged file that is not replaced (it may only be read): every span SQLite
    // can still read through the table and its indexes (FocusSpanRowSalvage), in table
    // order. A quit ends it early (interruptLockWaits): then `interrupted` is set.
    QList<FocusSpan> salvageSpans(bool *interrupted = nullptr) const;
    // Inserts or replaces each span's row by id.
    bool upsertSpans(const QList<FocusSpan> &spans) const;
    // Empties the table and writes the spans.
    bool replaceAllSpans(const QList<FocusSpan> &spans) const;
    // What a start writes from the copies of spans it found in JSON files, and from the
    // deletions an earlier session left pending.
    struct CopyImport {
        QList<FocusSpan> added;   // copies of spans the table lacks; never written over a row
        QList<FocusSpan> closing; // closed copies of spans the table holds open: over the open row only
        QStringList removedIDs;   // remembered as removed
        QStringList deletedIDs;   // rows deleted, and remembered as removed
        bool isEmpty() const
        {
            return added.isEmpty() && closing.isEmpty() && removedIDs.isEmpty() && deletedIDs.isEmpty();
        }
    };
    // The copies of `added` that met a row of their id already there (one this version
    // could not decode), which stays as it is.
    struct RowsMet {
        // Rows that hold some version's span of that id (a newer one wrote it): they hold
        // the copy.
        QSet<QString> holdingSpans;
        // Rows that hold no span of that id (damaged bytes, not JSON, another span's): the
        // copy may be the only one of its span that can still be read.
        QSet<QString> holdingNone;
        QSet<QString> all() const { return holdingSpans | holdingNone; }
    };
    // Writes it in one transaction, on disk when this returns (the files the copies and ids
    // came from may go then). Nothing when it failed or was interrupted
    // (interruptLockWaits), and then nothing was written.
    std::optional<RowsMet> importCopies(const CopyImport &import) const;
    // Upserts `spans` and deletes the rows of `deletedIDs`, in one transaction.
    bool applyChanges(const QList<FocusSpan> &spans, const QStringList &deletedIDs) const;
    // The same on a connection the caller keeps open; what a failed write met goes to
    // `failure`. The ids of deleted rows are remembered as removed (removals), in the
    // same transaction.
    static bool applyChanges(SqliteDatabase &connection, const QList<FocusSpan> &spans, const QStringList &deletedIDs,
                             SqliteDatabase::Failure *failure = nullptr);
    // What the history removed (its retention, its cap), so that no copy of a span a JSON
    // file or a carried file may still hold brings it back. The ids are kept for good: a
    // copy out of sight at one start (a folder that cannot be searched, a disk not
    // mounted) may be back at the next.
    struct Removals {
        QSet<QString> ids;
        // A history carried out of a damaged file whose removals could not all be read:
        // any span that started before this moment (seconds since 1970, as started_at)
        // and that the history does not hold may have been removed.
        std::optional<double> unreadBefore;
        bool mayHaveRemoved(const QString &id, double startedAt) const
        {
            return ids.contains(id) || (unreadBefore && startedAt < *unreadBefore);
        }
        bool operator==(const Removals &) const = default;
    };
    // Every removal; nothing when they cannot be read (which is not "none removed").
    static std::optional<Removals> removals(SqliteDatabase &connection);
    std::optional<Removals> removals() const;
    // The removals among `ids` only (and the moment before which they may be unknown),
    // looked up one by one: what a start needs for the copies it found, however many
    // removals the history has gathered.
    static std::optional<Removals> removalsAmong(SqliteDatabase &connection, const QStringList &ids);
    std::optional<Removals> removalsAmong(const QStringList &ids) const;
    // Just the ids of every removal (nothing when they cannot be read).
    std::optional<QSet<QString>> removedSpanIDs() const;
    // Remembers `ids` as removed on a connection in a transaction (making the table at
    // the first of them): for files that carry a history's spans from one file to another.
    static bool rememberRemovals(SqliteDatabase &connection, const QStringList &ids);
    // Remembers on a connection in a transaction that removals of spans started before
    // `before` (seconds since 1970) may be missing: they could not all be read from the
    // damaged file the history was carried out of. An earlier, later moment stays.
    static bool rememberRemovalsUnreadBefore(SqliteDatabase &connection, double before);
    // The moment before which removals may be missing, of a file whose tables are `tables`:
    // nothing inside when none is remembered; nothing at all when it cannot be read.
    static std::optional<std::optional<double>> removalsUnreadBefore(SqliteDatabase &connection,
                                                                     const QStringList &tables);

    // --- For a process that only reads the history and follows another's writes ---

    // The device and inode of a file, to tell another file put in its place.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };

    // What such a process holds between its reads: a connection kept open, and each
    // row's rowid, id and stamps as last read, in table order (start, then id). Used by one thread at a
    // time.
    class ReadState {
    public:
        qsizetype rowCount() const { return qsizetype(m_rows.size()); }
        // Closes the kept connection, folding nothing into the file; the next read opens
        // afresh.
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
        std::optional<FileIdentity> m_file; // of the file m_connection opened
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
    bool loadRows(ReadState &state, const std::function<void(FocusSpan &&)> &append,
                  SqliteDatabase::Failure *failure = nullptr) const;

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
    // Whether the process that writes the history has put another file in its place
    // (replacing a damaged one) since the kept connections opened theirs: they are closed
    // then, so that the next read and version come from the file now in place.
    bool followReplacedFile(ReadState &state);

    // Closes the connections this object keeps (the data_version one), folding no
    // commits into the file: only the process that writes does (an empty log is removed
    // by the last connection, as usual). For the end of the process, after its last read
    // and write.
    void closeConnections();
    // The same for a reading process's kept read connection.
    void closeReadState(ReadState &state) const;
    // Folds the write-ahead log into the database file and empties it (as far as no other
    // connection is reading from it, which it does not wait for), then closes the
    // connection. The last connection to close also removes the -wal and -shm files;
    // with another process still on the file they stay, empty, and the .sqlite file
    // alone holds every span.
    static void closeConnection(SqliteDatabase &connection);

    // A new read-write connection (the file is created when missing), with the busy
    // time-out set; nothing when the file cannot be opened. A file that is read-only, or
    // in a folder that is, gets a read-only connection that makes no -wal or -shm beside it.
    std::optional<SqliteDatabase> openDatabase() const;
    // The same for a connection that only looks (a check, a read): it ends soon after
    // interruptLockWaits(), and closing it folds no commits of the log into the file,
    // which may be about to be moved aside as it is (see foldsLogOnClose).
    std::optional<SqliteDatabase> openForLooking() const;
    // A connection for a long-lived writer: as openDatabase, with the index a reading
    // process takes the rows' stamps from made when missing, and committing without a
    // sync of the log (WAL with synchronous=NORMAL: a commit survives the process
    // ending at once; only a power loss may take back the last commits, never the
    // file's consistency). The setting belongs to the connection, not the file. Its commits
    // never fold the log into the file: the writer does, apart (foldLogOnlyWhenAsked).
    std::optional<SqliteDatabase> openWriterConnection() const;

private:
    std::optional<FileIdentity> fileIdentity() const;
    // Whether a connection that only looks may fold the log into the file as it closes.
    bool foldsLogOnClose() const;
    void closeLooking(SqliteDatabase &connection) const;
    static bool insert(const QList<FocusSpan> &spans, SqliteDatabase &connection);
    // Binds the columns of a span's row (id ... updated_at) to a statement's nine parameters.
    static bool bindSpan(SqliteStatement &statement, const FocusSpan &span);
    // Deletes the rows of `deletedIDs`, remembers them removed and runs `body`, in one
    // transaction; most of the table is deleted in bulk, and the file vacuumed after.
    static bool writeDeleting(SqliteDatabase &connection, const QStringList &deletedIDs,
                              const std::function<bool(SqliteDatabase &)> &body,
                              SqliteDatabase::Failure *failure = nullptr);
    // What the history removed: the moment before which removals may be missing, and the
    // ids `readIDs` reads from their table when it is there; nothing when any of it
    // cannot be read.
    static std::optional<Removals> readRemovals(SqliteDatabase &connection,
                                                const std::function<bool(QSet<QString> &ids)> &readIDs);
    static bool writeTransaction(SqliteDatabase &connection, const std::function<bool(SqliteDatabase &)> &body,
                                 SqliteDatabase::Failure *failure = nullptr);
    bool openReadConnection(ReadState &state) const;
    bool writeTransaction(const std::function<bool(SqliteDatabase &)> &body) const;

    enum class Found { ours, notADatabase, foreign, locked, unwritable };
    struct Inspection {
        Found found = Found::ours;
        QString reason; // unwritable: SQLite's message
    };
    // The file exists and it, or its folder (where the log goes), cannot be written; or
    // a replacement left unfinished allows nothing more than reading it.
    bool mayOnlyBeRead() const;
    // A missing file in our private folder is made readable by the user alone.
    void createPrivateFile() const;
    Inspection openAndCreateSchema() const;
    Status statusOf(const Inspection &inspection) const;
    Status unwritable(const QString &what) const;
    Status leftDamaged(const QString &what) const;
    FocusHistoryRepair repair() const;
    // What a replacement came to, as prepare() reports it; `what` says what was wrong
    // with the file ("is damaged").
    Status statusOfRepair(const FocusHistoryRepair::Outcome &outcome, const QString &what) const;

    QString m_databasePath;
    int m_busyTimeoutMilliseconds;
    Repairs m_repairs;
    CancelToken m_lockWaits;
    mutable std::atomic<bool> m_onlyRead = false;
    std::optional<SqliteDatabase> m_versionConnection;
    std::optional<FileIdentity> m_versionFile; // of the file m_versionConnection opened
};

} // namespace qm
