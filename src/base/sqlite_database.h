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
    // Opens a file only to read it, making nothing beside it: a read-only connection to a
    // file in WAL mode makes its -wal and -shm and, not allowed to fold them back, leaves
    // them at close. Opened immutable (SQLite then makes neither and takes no lock), unless a
    // log with content lies beside the file with its index: its commits are part of the
    // file, so they are read through those two, which a read-only connection only uses.
    // Immutable means unchanged while open: for files that cannot be written, or that
    // nothing else writes.
    static std::optional<SqliteDatabase> openReadOnlyLeavingNoFiles(const QString &path, QString *error = nullptr);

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

    // The column names of a table (PRAGMA table_info), empty when the table is missing.
    QStringList tableColumns(const QString &table);
    bool tableExists(const QString &table);

    QString lastError() const;
    Failure lastFailure() const;
    // Opened read-only although read-write was asked for (SQLite falls back to that
    // when the file cannot be written).
    bool isReadOnly() const;
    qint64 changes() const;
    sqlite3 *handle() const { return m_db; }

private:
    struct BusyWait;
    explicit SqliteDatabase(sqlite3 *db);
    sqlite3 *m_db = nullptr;
    std::unique_ptr<BusyWait> m_busyWait; // read by SQLite's busy handler; outlives m_db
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
