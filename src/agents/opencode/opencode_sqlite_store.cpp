/*
 * Opens the database, records which columns its four tables have, and turns raw column values into
 * optionals. The constructor is private, so open() is the way in: it probes the schema on a local
 * connection, then moves connection and schema together into the store it returns. string() and
 * millisecondsDate() are static and need no store, only a statement to read from.
 */
#include "agents/opencode/opencode_sqlite_store.h"

#include <QtCore/QFileInfo>

namespace qm {

namespace {

constexpr int busyTimeoutMilliseconds = 250;

} // namespace

OpenCodeSQLiteStore::OpenCodeSQLiteStore(SqliteDatabase database, OpenCodeSchemaInfo schema)
    : m_database(std::move(database)), m_schema(std::move(schema))
{
}

std::optional<OpenCodeSQLiteStore> OpenCodeSQLiteStore::open(const QString &databasePath)
{
    // Checked first so that SQLite is never asked to open, let alone create, a missing file.
    if (databasePath.isEmpty() || !QFileInfo::exists(databasePath))
        return std::nullopt;
    auto database = SqliteDatabase::openReadOnlyUri(databasePath);
    if (!database)
        return std::nullopt;
    // Set before the probes below, so that they too wait up to 250 ms for a lock.
    database->setBusyTimeout(busyTimeoutMilliseconds);
    OpenCodeSchemaInfo schema;
    schema.sessions = columnNames(QStringLiteral("session"), *database);
    schema.messages = columnNames(QStringLiteral("message"), *database);
    schema.parts = columnNames(QStringLiteral("part"), *database);
    schema.todos = columnNames(QStringLiteral("todo"), *database);
    return OpenCodeSQLiteStore(std::move(*database), std::move(schema));
}

SqliteStatement OpenCodeSQLiteStore::prepare(const QString &sql)
{
    return m_database.prepare(sql);
}

std::optional<QString> OpenCodeSQLiteStore::string(int column, const SqliteStatement &statement)
{
    if (statement.isNull(column))
        return std::nullopt;
    // Trimmed before the emptiness test, so that "  " is absent just as NULL is.
    QString text = statement.text(column).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<Date> OpenCodeSQLiteStore::millisecondsDate(int column, const SqliteStatement &statement)
{
    if (statement.isNull(column))
        return std::nullopt;
    const qint64 milliseconds = statement.integer(column);
    if (milliseconds < 1)
        return std::nullopt;
    // Divided as a double to keep the fraction: 1500 becomes 1.5 seconds, not 1.
    return Date::fromSecondsSince1970(double(milliseconds) / 1000.0);
}

QSet<QString> OpenCodeSQLiteStore::columnNames(const QString &table, SqliteDatabase &database)
{
    const QStringList columns = database.tableColumns(table);
    return QSet<QString>(columns.begin(), columns.end());
}

} // namespace qm
