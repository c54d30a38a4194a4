/*
 * Owns an SQLite connection and its prepared statements, both movable and released by their
 * destructors. A connection comes from one of the open functions, prepare() makes statements on
 * it, and a statement is bound, stepped and read row by row. A failed prepare gives an empty
 * statement, and calls on an empty statement or a closed connection do nothing and return false,
 * zero, an empty value or an error. The cause of a failure stays with the connection, so ask for
 * it before the next call.
 */
#include "base/sqlite_database.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace qm {

// What the busy handler of setBusyTimeout(milliseconds, giveUp) waits by.
struct SqliteDatabase::BusyWait {
    // Counted from the first call for a lock, so it bounds one wait, not all waits of the
    // connection together.
    std::chrono::milliseconds limit;
    CancelToken giveUp;
    std::chrono::steady_clock::time_point started;

    // SQLite calls this while another connection holds a lock it needs, with the number of calls
    // made so far for that lock. 1 makes it try again, 0 makes the waiting call fail with
    // SQLITE_BUSY.
    static int handle(void *context, int attempt)
    {
        using namespace std::chrono;
        auto &wait = *static_cast<BusyWait *>(context);
        if (attempt == 0)
            wait.started = steady_clock::now();
        if (wait.giveUp.isCancelled())
            return 0;
        // With a limit of 50 ms and 45 gone, 5 are left, and the nap below is 5 rather than 10, so
        // the wait does not run past the limit by a whole nap.
        const auto left = wait.limit - duration_cast<milliseconds>(steady_clock::now() - wait.started);
        if (left <= milliseconds(0))
            return 0;
        // Short naps, so that giving up is noticed at once.
        std::this_thread::sleep_for(std::min<milliseconds>(left, milliseconds(attempt < 5 ? 1 : 10)));
        return 1;
    }
};

// The write-ahead log's pages as foldLogOnlyWhenAsked() follows them: how many it holds,
// and how many of those are in the file.
struct SqliteDatabase::LogPages {
    // Pages in the log at the last commit or fold.
    int logged = 0;
    // How many of them, from the log's start, are already in the database file.
    int folded = 0;

    // Called by SQLite after each commit to the log, with the pages the log then holds. After 100
    // logged and 100 folded, a commit that starts the log again with 3 pages gives count 3, so
    // folded falls to 0 and 3 pages wait.
    static int afterCommit(void *context, sqlite3 *, const char *, int count)
    {
        auto &pages = *static_cast<LogPages *>(context);
        // Shorter than what was folded: the log began again from its start.
        if (count < pages.folded)
            pages.folded = 0;
        pages.logged = count;
        return SQLITE_OK;
    }
};

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::SqliteDatabase(sqlite3 *db) : m_db(db) {}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

// The busy wait, token and page counts are heap objects, so the bare pointers SQLite holds to them
// stay right as their owners move. The source is left with a null handle and acts as closed.
SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)),
      m_busyWait(std::move(other.m_busyWait)),
      m_interrupt(std::move(other.m_interrupt)),
      m_interruptAtCancel(std::move(other.m_interruptAtCancel)),
      m_logPages(std::move(other.m_logPages)),
      m_privateCopy(std::move(other.m_privateCopy)),
      m_logLeftOut(std::move(other.m_logLeftOut))
{
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_busyWait = std::move(other.m_busyWait);
        m_interrupt = std::move(other.m_interrupt);
        m_interruptAtCancel = std::move(other.m_interruptAtCancel);
        m_logPages = std::move(other.m_logPages);
        m_privateCopy = std::move(other.m_privateCopy);
        m_logLeftOut = std::move(other.m_logLeftOut);
    }
    return *this;
}

void SqliteDatabase::close()
{
    // This callback holds the bare handle, so it goes before the handle is closed.
    m_interruptAtCancel.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_busyWait.reset();
    m_interrupt.reset();
    m_logPages.reset();
    // Deletes the copied folder from disk, if there is one, hence after the close.
    m_privateCopy.reset();
    m_logLeftOut.reset();
}

namespace {

std::optional<SqliteDatabase> openWith(const QByteArray &name, int flags, QString *error,
                                       SqliteDatabase (*wrap)(sqlite3 *))
{
    sqlite3 *db = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection: one thread at a time may use it
    // and its statements.
    const int status = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        // SQLite usually gives a handle for a failed open too; it carries the message and must
        // still be closed.
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(status));
        if (db)
            sqlite3_close_v2(db);
        return std::nullopt;
    }
    return wrap(db);
}

} // namespace

std::optional<SqliteDatabase> SqliteDatabase::open(const QString &path, Mode mode, QString *error)
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return openWith(path.toUtf8(), flags, error, [](sqlite3 *db) { return SqliteDatabase(db); });
}

QString SqliteDatabase::readOnlyUri(const QString &path)
{
    QString escaped = path;
    // Percent first, or the signs the next two lines add would be escaped again. The path a?b%.db
    // becomes file:a%3Fb%25.db?mode=ro.
    escaped.replace(u'%', QStringLiteral("%25"));
    escaped.replace(u'?', QStringLiteral("%3F"));
    escaped.replace(u'#', QStringLiteral("%23"));
    return QStringLiteral("file:") + escaped + QStringLiteral("?mode=ro");
}

std::optional<SqliteDatabase> SqliteDatabase::openReadOnlyUri(const QString &path, QString *error)
{
    return openWith(readOnlyUri(path).toUtf8(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error,
                    [](sqlite3 *db) { return SqliteDatabase(db); });
}

namespace {

// Copies a file into a new one; the system's reason when that failed.
std::optional<QString> copyFile(const QString &from, const QString &to)
{
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return qt_error_string(errno);
    // O_EXCL refuses an existing target, and 0600 keeps the copy to the user.
    const int target = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (target < 0) {
        const int error = errno;
        ::close(source);
        return qt_error_string(error);
    }
    int error = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count < 0 ? errno : 0;
            break;
        }
        for (ssize_t written = 0; written < count && error == 0;) {
            const ssize_t step = ::write(target, buffer + written, size_t(count - written));
            if (step < 0 && errno != EINTR)
                error = errno;
            else if (step > 0)
                written += step;
        }
        if (error != 0)
            break;
    }
    ::close(source);
    // Some file systems report a failed write only at close. An earlier error is kept, as it came
    // first.
    if (::close(target) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0)
        return std::nullopt;
    return qt_error_string(error);
}

// The file and its log copied into a private folder of their own, where SQLite makes the
// log's index; nothing when a copy failed (a full disk), with the reason in `problem`.
std::unique_ptr<QTemporaryDir> privateCopy(const QString &path, QString *problem)
{
    // Qt falls back on the working folder for a temporary folder that is not there.
    if (const QString temporary = QDir::tempPath(); temporary.isEmpty() || !QFileInfo(temporary).isDir()) {
        *problem = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")) + QStringLiteral(": ") + qt_error_string(ENOENT);
        return nullptr;
    }
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        *problem = QDir::tempPath() + QStringLiteral(": ") + folder->errorString();
        return nullptr;
    }
    const QString name = QFileInfo(path).fileName();
    // Both files keep their names, because SQLite looks for the log under the database's name with
    // -wal added. An early return destroys the folder object, which deletes what was copied.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        if (const std::optional<QString> error = copyFile(path + suffix, folder->filePath(name + suffix))) {
            *problem = folder->path() + QStringLiteral(": ") + *error;
            return nullptr;
        }
    }
    return folder;
}

} // namespace

std::optional<SqliteDatabase> SqliteDatabase::openReadOnlyLeavingNoFiles(const QString &path, QString *error)
{
    const auto wrap = [](sqlite3 *db) { return SqliteDatabase(db); };
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    std::optional<QString> logLeftOut;
    // A missing log has size 0 as well, so without commits in a log the file goes straight to the
    // immutable open at the end.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0) {
        // An index that is there and writable lets SQLite read the log in place without making a
        // file of its own.
        const QFileInfo index(path + QStringLiteral("-shm"));
        if (index.isFile() && index.isWritable())
            return openWith(readOnlyUri(path).toUtf8(), flags, error, wrap);
        QString problem;
        if (auto copy = privateCopy(path, &problem)) {
            auto connection = openWith(readOnlyUri(copy->filePath(QFileInfo(path).fileName())).toUtf8(), flags, error, wrap);
            if (connection)
                connection->m_privateCopy = std::move(copy);
            return connection;
        }
        // Without room for a copy, the file is read as it is, without its log's commits.
        logLeftOut = problem;
    }
    // With immutable=1 SQLite takes the file as unchanging: it uses no locks, ignores a log and
    // makes no files beside it.
    auto connection = openWith((readOnlyUri(path) + QStringLiteral("&immutable=1")).toUtf8(), flags, error, wrap);
    // Has a value only when a log with content could not be copied, which tells that commits may
    // be missing from what is read.
    if (connection)
        connection->m_logLeftOut = std::move(logLeftOut);
    return connection;
}

bool SqliteDatabase::exec(const QString &sql)
{
    if (!m_db)
        return false;
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const QString &sql)
{
    if (!m_db)
        return SqliteStatement();
    sqlite3_stmt *statement = nullptr;
    const QByteArray bytes = sql.toUtf8();
    // Only the first statement in the text is compiled. Text with no statement, such as a comment,
    // succeeds with a null handle and so gives an empty SqliteStatement.
    if (sqlite3_prepare_v2(m_db, bytes.constData(), int(bytes.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return SqliteStatement();
    }
    return SqliteStatement(statement);
}

void SqliteDatabase::setBusyTimeout(int milliseconds)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
    m_busyWait.reset();
}

void SqliteDatabase::setBusyTimeout(int milliseconds, const CancelToken &giveUp)
{
    if (!m_db)
        return;
    auto wait = std::make_unique<BusyWait>(BusyWait{std::chrono::milliseconds(milliseconds), giveUp, {}});
    // The new handler is in place before the assignment below frees the old wait, which SQLite
    // would otherwise still point to.
    sqlite3_busy_handler(m_db, &BusyWait::handle, wait.get());
    m_busyWait = std::move(wait);
}

void SqliteDatabase::setCheckpointOnClose(bool checkpoint)
{
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
}

void SqliteDatabase::interruptWhen(const CancelToken &stop)
{
    if (!m_db)
        return;
    m_interruptAtCancel.reset();
    m_interrupt = std::make_unique<CancelToken>(stop);
    // Asked every thousand virtual-machine steps: a few microseconds apart. That ends a
    // statement that begins after the cancel, and one under way in most of its steps.
    sqlite3_progress_handler(
        m_db, 1000, [](void *token) { return static_cast<CancelToken *>(token)->isCancelled() ? 1 : 0; },
        m_interrupt.get());
    // A single step may be long (the check of every page of a file, a fold of the log):
    // SQLite's interrupt ends it where it is.
    m_interruptAtCancel = std::make_unique<CancelToken::OnCancel>(stop, [db = m_db] { sqlite3_interrupt(db); });
}

void SqliteDatabase::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

void SqliteDatabase::foldLogOnlyWhenAsked()
{
    if (!m_db)
        return;
    // A log's file holds a header, then a frame header and a page for each page logged.
    constexpr qint64 logHeaderBytes = 32;
    constexpr qint64 frameHeaderBytes = 24;
    qint64 pageBytes = 0;
    if (SqliteStatement pageSize = prepare(QStringLiteral("PRAGMA page_size"));
        pageSize.step() == SqliteStatement::Step::Row)
        pageBytes = pageSize.integer(0);
    const qint64 logBytes = QFileInfo(QString::fromUtf8(sqlite3_db_filename(m_db, "main")) + QStringLiteral("-wal")).size();
    m_logPages = std::make_unique<LogPages>();
    // The log may hold pages from before this call. With pages of 4096 bytes each frame takes
    // 4120, so a file of 41232 bytes gives (41232 - 32) / 4120 = 10. Old frames stay in the file
    // when a log begins again, so this may be too high until the next commit or fold.
    if (pageBytes > 0 && logBytes > logHeaderBytes)
        m_logPages->logged = int((logBytes - logHeaderBytes) / (pageBytes + frameHeaderBytes));
    // A hook of our own takes the place of SQLite's, which is the one that folds.
    sqlite3_wal_hook(m_db, &LogPages::afterCommit, m_logPages.get());
}

int SqliteDatabase::unfoldedLogPages() const
{
    return m_logPages ? std::max(0, m_logPages->logged - m_logPages->folded) : 0;
}

// A passive fold copies the pages it can without waiting for others. Emptying the log waits for
// readers and writers through the busy handler, then cuts the log file to nothing.
SqliteDatabase::Fold SqliteDatabase::foldLog(bool emptyLog)
{
    if (!m_db)
        return Fold::failed;
    int logged = 0;
    int folded = 0;
    // Called directly rather than as a PRAGMA: a statement that begins clears an
    // interrupt() that came before it, this call does not.
    const int status = sqlite3_wal_checkpoint_v2(m_db, nullptr,
                                                 emptyLog ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                                 &logged, &folded);
    // A busy fold may still have moved pages, so its counts are taken too. SQLite gives -1 for a
    // database without a log, and the counts are then left alone.
    if ((status == SQLITE_OK || status == SQLITE_BUSY) && m_logPages && logged >= 0) {
        m_logPages->logged = logged;
        m_logPages->folded = folded;
    }
    switch (status) {
    // A passive fold succeeds even when a reader holds it back: 20 logged and 12 folded is partly.
    // After an emptied log both are 0, which is whole.
    case SQLITE_OK: return folded >= logged ? Fold::whole : Fold::partly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Fold::partly;
    case SQLITE_INTERRUPT: return Fold::interrupted;
    default: return Fold::failed;
    }
}

QStringList SqliteDatabase::tableColumns(const QString &table)
{
    QStringList columns;
    QString quoted = table;
    // The table name goes into the text as a quoted identifier, so a quote inside it is doubled:
    // a"b becomes a""b.
    quoted.replace(u'"', QStringLiteral("\"\""));
    SqliteStatement statement = prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    while (statement.step() == SqliteStatement::Step::Row)
        columns.append(statement.text(1));
    return columns;
}

bool SqliteDatabase::tableExists(const QString &table)
{
    SqliteStatement statement = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.bind(1, table);
    return statement.step() == SqliteStatement::Step::Row;
}

QString SqliteDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open");
}

SqliteDatabase::Failure SqliteDatabase::lastFailure() const
{
    if (!m_db)
        return Failure::cannotOpen;
    switch (sqlite3_errcode(m_db)) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Failure::none;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Failure::busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Failure::notADatabase;
    case SQLITE_READONLY: return Failure::readOnly;
    case SQLITE_CANTOPEN: return Failure::cannotOpen;
    case SQLITE_INTERRUPT: return Failure::interrupted;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH: return Failure::constraint;
    default: return Failure::other;
    }
}

QString SqliteDatabase::lastFailureReason() const
{
    if (!m_db)
        return lastError();
    // SQLite reports a full disk as SQLITE_FULL with no system error of its own.
    if (sqlite3_errcode(m_db) == SQLITE_FULL)
        return qt_error_string(ENOSPC);
    // The low byte of a code is its primary code, so each kind of I/O error matches. For other
    // failures the system's number may be left from an earlier call and is passed over.
    if (const int error = sqlite3_system_errno(m_db); error != 0 && (sqlite3_errcode(m_db) & 0xff) == SQLITE_IOERR)
        return qt_error_string(error);
    return lastError();
}

bool SqliteDatabase::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

qint64 SqliteDatabase::changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

SqliteStatement::~SqliteStatement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

void SqliteStatement::bind(int index, const QString &value)
{
    if (!m_statement)
        return;
    const QByteArray bytes = value.toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes, which end with this function. Parameter numbers
    // begin at 1, and a null QString is bound as empty text, not NULL.
    sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const std::optional<QString> &value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void SqliteStatement::bind(int index, qint64 value)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, double value)
{
    if (m_statement)
        sqlite3_bind_double(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QByteArray &blob)
{
    if (m_statement)
        sqlite3_bind_blob(m_statement, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index)
{
    if (m_statement)
        sqlite3_bind_null(m_statement, index);
}

void SqliteStatement::bindColumn(int index, const SqliteStatement &from, int column)
{
    // Passes the value with its own type, NULL included, with no conversion. The source statement
    // must be on a row.
    if (m_statement && from.m_statement)
        sqlite3_bind_value(m_statement, index, sqlite3_column_value(from.m_statement, column));
}

SqliteStatement::Step SqliteStatement::step()
{
    if (!m_statement)
        return Step::Error;
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW: return Step::Row;
    case SQLITE_DONE: return Step::Done;
    // Busy, interrupted and refused by a constraint all end here; lastFailure() on the connection
    // tells them apart.
    default: return Step::Error;
    }
}

bool SqliteStatement::run()
{
    for (;;) {
        const Step result = step();
        if (result == Step::Done)
            return true;
        if (result == Step::Error)
            return false;
    }
}

void SqliteStatement::reset()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        // A reset alone keeps the bound values; cleared, a parameter that is not bound again is
        // NULL.
        sqlite3_clear_bindings(m_statement);
    }
}

int SqliteStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

bool SqliteStatement::isNull(int column) const
{
    return !m_statement || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const
{
    if (!m_statement)
        return QString();
    // Text before its size: reading as text may convert the value, and the size must be that of
    // the converted text. A NULL column gives no bytes and so an empty text.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

std::optional<QString> SqliteStatement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

qint64 SqliteStatement::integer(int column) const
{
    return m_statement ? sqlite3_column_int64(m_statement, column) : 0;
}

double SqliteStatement::real(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : 0;
}

QByteArray SqliteStatement::blob(int column) const
{
    if (!m_statement)
        return QByteArray();
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView SqliteStatement::textView(int column) const
{
    if (!m_statement)
        return QByteArrayView();
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // No copy: the bytes belong to SQLite and last until the next step, reset or finalize, or
    // until the column is read as another type.
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

} // namespace qm
