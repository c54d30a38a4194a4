/*
 * Finds what T3 Code last worked on by reading its SQLite state through a read-only connection
 * opened for each call. latestContext first collects the column names of three tables, and the
 * query builders then name optional columns only where they exist, so that differing schemas can
 * be read. The most recent thread wins, and the most recent project is the fallback. Both queries
 * return the same eleven columns in the same order, which queryOne reads by position.
 */
#include "desktop/t3code/t3_code_database.h"

#include "base/sqlite_database.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <initializer_list>

namespace qm {

namespace {

// Column names found in the open database, gathered before any query is built. SQLite refuses a
// whole statement that names an unknown column, so optional columns are looked up here first.
struct SchemaInfo {
    QSet<QString> projectColumns;
    QSet<QString> threadColumns;
    QSet<QString> sessionColumns;
};

QSet<QString> columnNames(SqliteDatabase &database, const QString &table)
{
    QSet<QString> names;
    for (const QString &name : database.tableColumns(table)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            names.insert(trimmed);
    }
    return names;
}

// "alias.column" of the first candidate the table has, else the SQL NULL.
QString firstAvailableExpression(const char *alias, const QSet<QString> &columns,
                                 std::initializer_list<const char *> candidates)
{
    // The order of the candidates is the order of preference. For alias "t" and {"model",
    // "model_selection_json"}, a table that has only the second gives "t.model_selection_json".
    for (const char *candidate : candidates) {
        if (columns.contains(QLatin1StringView(candidate)))
            return QLatin1StringView(alias) + u'.' + QLatin1StringView(candidate);
    }
    // A literal NULL keeps the column's place in the SELECT, so the positions read by queryOne do
    // not shift.
    return QStringLiteral("NULL");
}

// SQL NULL and blank text both become nullopt, so the context holds no empty strings.
std::optional<QString> string(const SqliteStatement &statement, int column)
{
    if (statement.isNull(column))
        return std::nullopt;
    QString text = statement.text(column).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The positions here must match the SELECT lists of latestThreadInfo and latestProjectInfo. An
// invalid statement and a query without rows look the same to the caller: both give nullopt.
std::optional<T3CodeWindowContext> queryOne(SqliteDatabase &database, const QString &sql)
{
    SqliteStatement statement = database.prepare(sql);
    if (!statement.isValid() || statement.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    T3CodeWindowContext context;
    context.threadID = string(statement, 0);
    context.projectID = string(statement, 1);
    context.threadTitle = string(statement, 2);
    context.projectName = string(statement, 3);
    context.projectPath = string(statement, 4);
    context.model = T3CodeDatabase::modelName(string(statement, 5));
    context.branch = string(statement, 6);
    context.runtimeMode = string(statement, 7);
    context.interactionMode = string(statement, 8);
    context.sessionStatus = string(statement, 9);
    context.updatedAt = string(statement, 10);
    return context;
}

std::optional<T3CodeWindowContext> latestThreadInfo(SqliteDatabase &database, const SchemaInfo &schema)
{
    const QSet<QString> &threads = schema.threadColumns;
    QString runtimeMode = firstAvailableExpression("t", threads, {"runtime_mode"});
    // The session's column is used only when the thread table has no such column. The choice is
    // made once for the schema, not for each row, so a thread whose own value is NULL does not
    // fall back to its session.
    if (runtimeMode == u"NULL")
        runtimeMode = firstAvailableExpression("s", schema.sessionColumns, {"runtime_mode"});
    // A LEFT JOIN keeps a thread whose project row is absent. Its project columns are then NULL,
    // which also passes the deleted_at condition below.
    const QString projectJoin = QStringLiteral("LEFT JOIN projection_projects p ON p.project_id = t.project_id\n");
    // The "1 = 1" stands in for a condition whose column is absent, so the AND stays valid SQL.
    // The same text serves the inner and the outer query.
    const QString filters =
        (threads.contains(QStringLiteral("deleted_at")) ? QStringLiteral("t.deleted_at IS NULL") : QStringLiteral("1 = 1"))
        + QStringLiteral("\n  AND ")
        + (schema.projectColumns.contains(QStringLiteral("deleted_at"))
               ? QStringLiteral("(p.deleted_at IS NULL OR p.deleted_at = '')")
               : QStringLiteral("1 = 1"));
    // A thread without a user message is ranked by its update time. If A has no message and was
    // updated at 09:00, and B has a message from 08:00 and an update at 10:00, A comes first,
    // because B counts as 08:00.
    const QString order = QStringLiteral("\nORDER BY ")
        + (threads.contains(QStringLiteral("latest_user_message_at"))
               ? QStringLiteral("COALESCE(t.latest_user_message_at, t.updated_at)")
               : QStringLiteral("t.updated_at"))
        + QStringLiteral(" DESC\nLIMIT 1");
    // The latest thread is found first without the session join, so that the sessions
    // are looked up for one thread rather than for all of them (half the time
    // with tens of thousands of threads); the outer query keeps every condition, so its
    // row is the same.
    const QString latestThreadID = QStringLiteral("SELECT t.thread_id\nFROM projection_threads t\n") + projectJoin
        + QStringLiteral("WHERE ") + filters + order;
    // A thread's own worktree path is preferred to the project's root. The order and its LIMIT 1
    // are repeated outside because the session join can give several rows for the one thread.
    const QString sql =
        QStringLiteral("SELECT\n    t.thread_id,\n    t.project_id,\n    t.title,\n    p.title,\n    ")
        + (threads.contains(QStringLiteral("worktree_path")) ? QStringLiteral("COALESCE(t.worktree_path, p.workspace_root)")
                                                              : QStringLiteral("p.workspace_root"))
        + QStringLiteral(",\n    ") + firstAvailableExpression("t", threads, {"model", "model_selection_json"})
        + QStringLiteral(",\n    t.branch,\n    ") + runtimeMode + QStringLiteral(",\n    ")
        + firstAvailableExpression("t", threads, {"interaction_mode"}) + QStringLiteral(",\n    ")
        + firstAvailableExpression("s", schema.sessionColumns, {"status"})
        + QStringLiteral(",\n    t.updated_at\nFROM projection_threads t\n") + projectJoin
        + QStringLiteral("LEFT JOIN projection_thread_sessions s ON s.thread_id = t.thread_id\nWHERE ") + filters
        + QStringLiteral("\n  AND t.thread_id IN (") + latestThreadID + u')' + order;
    return queryOne(database, sql);
}

std::optional<T3CodeWindowContext> latestProjectInfo(SqliteDatabase &database, const SchemaInfo &schema)
{
    const QSet<QString> &projects = schema.projectColumns;
    // The NULLs hold the places of the thread's own fields, such as title, branch and status, so
    // queryOne can read this row like a thread's.
    const QString sql =
        QStringLiteral("SELECT\n    NULL,\n    p.project_id,\n    NULL,\n    p.title,\n    p.workspace_root,\n    ")
        + firstAvailableExpression("p", projects, {"default_model", "default_model_selection_json"})
        + QStringLiteral(",\n    NULL,\n    NULL,\n    NULL,\n    NULL,\n    p.updated_at\nFROM projection_projects p\nWHERE ")
        + (projects.contains(QStringLiteral("deleted_at")) ? QStringLiteral("p.deleted_at IS NULL") : QStringLiteral("1 = 1"))
        + QStringLiteral("\nORDER BY p.updated_at DESC\nLIMIT 1");
    return queryOne(database, sql);
}

} // namespace

T3CodeDatabase::T3CodeDatabase(std::optional<QString> databasePath)
    : m_databasePath(databasePath.value_or(defaultDatabasePath()))
{
}

QString T3CodeDatabase::defaultDatabasePath()
{
    return QDir::homePath() + QStringLiteral("/.t3/userdata/state.sqlite");
}

// Nothing is kept between calls: connection and schema are fetched anew, so a database that T3
// Code has since created or upgraded is picked up by the next read.
std::optional<T3CodeWindowContext> T3CodeDatabase::latestContext() const
{
    // Checked first, so that SQLite never creates the file.
    if (!QFileInfo::exists(m_databasePath))
        return std::nullopt;
    std::optional<SqliteDatabase> database = SqliteDatabase::openReadOnlyUri(m_databasePath);
    if (!database)
        return std::nullopt;
    // The query scans every thread once on a connection that lives for this read only:
    // a small page cache is reused page by page instead of growing to the default
    // 2 MB, a fresh allocation per page, which cost more than the scan itself.
    database->exec(QStringLiteral("PRAGMA cache_size = 64"));
    SchemaInfo schema;
    schema.projectColumns = columnNames(*database, QStringLiteral("projection_projects"));
    schema.threadColumns = columnNames(*database, QStringLiteral("projection_threads"));
    schema.sessionColumns = columnNames(*database, QStringLiteral("projection_thread_sessions"));
    // An empty answer also covers a thread query that could not be prepared, so the projects are
    // still tried then.
    if (std::optional<T3CodeWindowContext> thread = latestThreadInfo(*database, schema))
        return thread;
    return latestProjectInfo(*database, schema);
}

// Accepts a plain name or a JSON object. "gpt-5" comes back unchanged,
// {"provider":"codex","model":"gpt-5"} gives "gpt-5", and with a blank model the same object gives
// "codex".
std::optional<QString> T3CodeDatabase::modelName(const std::optional<QString> &text)
{
    if (!text || !text->startsWith(u'{'))
        return text;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (document.isObject()) {
        // The model is tried before the provider; a value that is missing, blank or not a string
        // passes the turn to the next key.
        for (const char *key : {"model", "provider"}) {
            const QJsonValue value = document.object().value(QLatin1StringView(key));
            if (value.isString() && !value.toString().trimmed().isEmpty())
                return value.toString().trimmed();
        }
    }
    // Text that starts with a brace but does not parse, or names neither key, is returned as it
    // stands rather than dropped.
    return text;
}

} // namespace qm
