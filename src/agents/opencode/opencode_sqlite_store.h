#pragma once

#include "base/date.h"
#include "base/sqlite_database.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <optional>

namespace qm {

// The columns each of OpenCode's four tables has; empty for a table that does not exist.
// OpenCode's schema changes between versions, so no query uses a column it did not find.
struct OpenCodeSchemaInfo {
    QSet<QString> sessions; // table "session"
    QSet<QString> messages; // table "message"
    QSet<QString> parts;    // table "part"
    QSet<QString> todos;    // table "todo"
    bool operator==(const OpenCodeSchemaInfo &) const = default;
};

// One read-only connection to OpenCode's database, for one snapshot build. OpenCode
// writes the file at the same time through its write-ahead log; read-only opening and a
// short busy time-out are the only coordination.
class OpenCodeSQLiteStore {
public:
    // nullopt when no file exists at the path (nothing is created there) or SQLite cannot
    // open it. The schema is probed once here.
    static std::optional<OpenCodeSQLiteStore> open(const QString &databasePath);

    const OpenCodeSchemaInfo &schema() const { return m_schema; }

    // An invalid statement when the SQL does not compile (a column or function missing).
    SqliteStatement prepare(const QString &sql);

    // Text of a column; NULL, or only whitespace, is absent. Trimmed.
    static std::optional<QString> string(int column, const SqliteStatement &statement);
    // OpenCode's times are milliseconds since 1970; 0, negative or NULL is no time.
    static std::optional<Date> millisecondsDate(int column, const SqliteStatement &statement);
    static QSet<QString> columnNames(const QString &table, SqliteDatabase &database);

private:
    OpenCodeSQLiteStore(SqliteDatabase database, OpenCodeSchemaInfo schema);

    SqliteDatabase m_database;
    OpenCodeSchemaInfo m_schema;
};

} // namespace qm
