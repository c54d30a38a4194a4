#pragma once

#include "base/cancel_token.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class QTemporaryDir;

namespace qm {

class SqliteStatement;

// A small RAII wrapper over one SQLite connection. Errors are values: every call
// reports success, and `lastError()` holds SQLite's message.
class SqliteDatabase {
public:
    enum class Mode { ReadWriteCreate, ReadOnly };
    // What the last failed call met, as far as a caller acts on it.
    enum class Failure {
        none,
        busy,         // another connection holds the lock the call needed
        notADatabase, // the file is not a database, or its content is damaged
        readOnly,     // the file, or the folder its journal goes to, cannot be written
        cannotOpen,
        interrupted,  // ended by interruptWhen's token
        constraint,   // a value the table does not take (a NULL where it needs one)
        other,
    };

    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens a file path (created when missing in ReadWriteCreate mode).
    static std::optional<SqliteDatabase> open(const QString &path, Mode mode, QString *error = nullptr);
    // Opens a foreign database read-only through "file:<path>?mode=ro", with "%", "?"
    // and "#" in the path percent-encoded; a missing file is not created.
    static std::optional<SqliteDatabase> openReadOnlyUri(const QString &path, QString *error = nullptr);
    // The "file:" URI openReadOnlyUri uses.
    static QString readOnlyUri(const QString &path);
    // Opens a file only to read it, making and changing nothing beside it: a read-only
    // connection to a file in WAL mode makes its -wal and -shm and, not allowed to fold
    // them back, leaves them at close. Opened immutable (SQLite then makes neither and
    // takes no lock), unless a log with content lies beside the file: its commits are
    // part of the file. With the log's index there too, and writable, they are read
    // through those two, which a read-only connection only uses; without it, from a
    // private copy of the file and its log, removed when the connection closes (SQLite
    // would make the index beside the file, or, not allowed to, ignore the log).
    // Immutable means unchanged while open: for files that cannot be written, or that
    // nothing else writes.
    // Where no private copy can be made (the temporary folder is missing, full or cannot
    // be written), the log is left out, and logLeftOut() says why.
    static std::optional<SqliteDatabase> openReadOnlyLeavingNoFiles(const QString &path, QString *error = nullptr);
    // Why this connection reads the file without the commits its log holds ("/tmp: No
    // space left on device"); nothing when it reads them, or there are none.
    const std::optional<QString> &logLeftOut() const { return m_logLeftOut; }

    bool isOpen() const { return m_db != nullptr; }
    void close();

    // Runs one or more statements without results.
    bool exec(const QString &sql);
    // Prepares one statement; an invalid statement when the SQL does not compile.
    SqliteStatement prepare(const QString &sql);
    void setBusyTimeout(int milliseconds);
    // The same, but a wait for a lock also ends as soon as `giveUp` is cancelled, and
    // no new one begins afterwards: the caller fails with `busy` at once.
    void setBusyTimeout(int milliseconds, const CancelToken &giveUp);

    // Whether closing folds the write-ahead log into the file (SQLite's default for the
    // last connection to close, which then removes the log). A connection that only looks
    // at a file (a check, a read) turns it off: the file may be about to be moved aside
    // as it is.
    void setCheckpointOnClose(bool checkpoint);
    // From now on a statement under way ends, failing as `interrupted`, as soon as `stop`
    // is cancelled, and no long one runs after: a long check or copy gives way to a quit.
    void interruptWhen(const CancelToken &stop);
    // From any thread while the connection is open: the statement under way ends at once,
    // failing as `interrupted` (its transaction is rolled back), and so does a fold of the
    // log under way or begun before the next statement.
    void interrupt();

    // SQLite folds the write-ahead log into the file as part of a commit that leaves 1000
    // pages or more in it, which can take seconds after a large one. After this call it no
    // longer does: the owner folds when it chooses (foldLog), and unfoldedLogPages() says
    // how many pages committed to the log are not in the file yet, as far as this
    // connection's commits and folds tell (a log found as it opens counts whole).
    void foldLogOnlyWhenAsked();
    int unfoldedLogPages() const;
    enum class Fold {
        whole,       // every commit is in the file (and with `emptyLog`, the log is empty)
        partly,      // readers of older commits, or a lock, held some back
        interrupted, // interrupt() ended it; the log keeps every commit, for a later fold
        failed,
    };
    // Folds the commits of the write-ahead log into the file, never waiting for a lock, and
    // with `emptyLog` empties the log once they all went in.
    Fold foldLog(bool emptyLog = false);

    // The column names of a table (PRAGMA table_info), empty when the table is missing.
    QStringList tableColumns(const QString &table);
    bool tableExists(const QString &table);

    QString lastError() const;
    Failure lastFailure() const;
    // The last failure in the words the user knows it by: the system's for a full disk or
    // an I/O error ("No space left on device"), else SQLite's message.
    QString lastFailureReason() const;
    // Opened read-only although read-write was asked for (SQLite falls back to that
    // when the file cannot be written).
    bool isReadOnly() const;
    qint64 changes() const;
    sqlite3 *handle() const { return m_db; }

private:
    struct BusyWait;
    explicit SqliteDatabase(sqlite3 *db);
    sqlite3 *m_db = nullptr;
    std::unique_ptr<BusyWait> m_busyWait;   // read by SQLite's busy handler; outlives m_db
    std::unique_ptr<CancelToken> m_interrupt; // read by SQLite's progress handler; outlives m_db
    std::unique_ptr<CancelToken::OnCancel> m_interruptAtCancel; // ends before m_db closes
    struct LogPages;
    std::unique_ptr<LogPages> m_logPages; // written by SQLite's log hook; outlives m_db
    std::unique_ptr<QTemporaryDir> m_privateCopy; // the copy a read goes to; removed after m_db closes
    std::optional<QString> m_logLeftOut;
};

// One prepared statement; finalised when destroyed. Bind indexes start at 1 and
// column indexes at 0, as in SQLite.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }

    void bind(int index, const QString &value);
    void bind(int index, const std::optional<QString> &value);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const QByteArray &blob);
    void bindNull(int index);
    // Binds the value of `column` in the current row of `from` as it is, whatever its
    // type (a copy: `from` may step on afterwards).
    void bindColumn(int index, const SqliteStatement &from, int column);

    enum class Step { Row, Done, Error };
    // Advances; `Error` also for an invalid statement.
    Step step();
    // Steps to the end; true when it finished without an error.
    bool run();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    // The column's text without a copy; valid until the next step, reset or the end of
    // the statement.
    QByteArrayView textView(int column) const;

private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt *statement) : m_statement(statement) {}
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace qm
