/*
 * Builds SQLite files for the tests with a choice of table layouts. The constructor opens the file
 * and creates the tables that the variant asks for; the add methods consult the same stored
 * variant, so that their INSERT names only columns that exist. They pass through run(), which
 * binds the values, while exec() takes raw SQL for whatever the add methods cannot express. A
 * failure in SQLite is reported as a test failure and not returned to the caller.
 */
#include "opencode_test_database.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qm::test {

OpenCodeTestDatabase::OpenCodeTestDatabase(const QString &path, const OpenCodeSchemaVariant &variant)
    : m_variant(variant)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    const bool s = variant.sessionOptionalColumns;
    exec(s ? "CREATE TABLE session (id TEXT PRIMARY KEY, project_id TEXT, parent_id TEXT, directory TEXT, title TEXT,"
             " model TEXT, permission TEXT, agent TEXT, summary_files INTEGER, time_created INTEGER,"
             " time_updated INTEGER, time_archived INTEGER)"
           : "CREATE TABLE session (id TEXT PRIMARY KEY, directory TEXT, time_updated INTEGER)");
    exec(variant.messageTimeCreated ? "CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT, time_created INTEGER, data TEXT)"
                                    : "CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT, data TEXT)");
    // Put together piece by piece because its two optional columns vary independently, giving four
    // layouts.
    QByteArray part = "CREATE TABLE part (id TEXT PRIMARY KEY, message_id TEXT";
    if (variant.partSessionID)
        part += ", session_id TEXT";
    if (variant.partTimeCreated)
        part += ", time_created INTEGER";
    exec(part + ", data TEXT)");
    if (variant.todoTable) {
        exec(variant.todoPosition
                 ? "CREATE TABLE todo (session_id TEXT, content TEXT, status TEXT, priority TEXT, position INTEGER)"
                 : "CREATE TABLE todo (session_id TEXT, content TEXT, status TEXT, priority TEXT)");
    }
}

OpenCodeTestDatabase::~OpenCodeTestDatabase()
{
    close();
}

void OpenCodeTestDatabase::close()
{
    if (m_db)
        sqlite3_close(m_db);
    // Cleared so that the destructor does nothing after an explicit close().
    m_db = nullptr;
}

void OpenCodeTestDatabase::exec(const char *sql)
{
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
    // SQLite allocates the message, so it must be freed with its own function; passing null when
    // there was no error is allowed.
    sqlite3_free(error);
}

// Binds all texts first and the integers after them, numbering from 1. The column list in the SQL
// must keep that order, or values land in the wrong columns. An empty optional becomes SQL NULL.
void OpenCodeTestDatabase::run(const char *sql, std::initializer_list<std::optional<QString>> texts,
                               std::initializer_list<std::optional<qint64>> integers)
{
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db) << "\n" << sql;
    int index = 1;
    for (const auto &text : texts) {
        if (text) {
            const QByteArray bytes = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now; the buffer is gone at the end of
            // this block, before the statement runs.
            sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, index);
        }
        ++index;
    }
    for (const auto &integer : integers) {
        if (integer)
            sqlite3_bind_int64(statement, index, *integer);
        else
            sqlite3_bind_null(statement, index);
        ++index;
    }
    // An INSERT returns no rows, so SQLITE_DONE is the one good result. The check is not fatal,
    // which lets the statement be finalized after a failure too; an open statement would keep
    // sqlite3_close from closing.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
    sqlite3_finalize(statement);
}

void OpenCodeTestDatabase::addSession(const OpenCodeTestSession &s)
{
    if (m_variant.sessionOptionalColumns) {
        // The seven texts fill placeholders 1 to 7 and the four integers 8 to 11, so parent_id is
        // 7 and summary_files is 8. The integers are plain numbers in the session struct, so an
        // unset time is stored as 0 and not as NULL.
        run("INSERT INTO session (id, directory, title, model, permission, agent, parent_id, summary_files,"
            " time_created, time_updated, time_archived) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {s.id, s.directory, s.title, s.model, s.permission, s.agent, s.parentID},
            {s.summaryFiles, s.created, s.updated, s.archived});
    } else {
        run("INSERT INTO session (id, directory, time_updated) VALUES (?, ?, ?)", {s.id, s.directory}, {s.updated});
    }
}

void OpenCodeTestDatabase::addMessage(const QString &id, const QString &sessionID, const QJsonObject &data,
                                      qint64 created)
{
    const QString json = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    // Without the column, the creation time passed in is silently dropped.
    if (m_variant.messageTimeCreated)
        run("INSERT INTO message (id, session_id, data, time_created) VALUES (?, ?, ?, ?)", {id, sessionID, json}, {created});
    else
        run("INSERT INTO message (id, session_id, data) VALUES (?, ?, ?)", {id, sessionID, json}, {});
}

void OpenCodeTestDatabase::addPart(const QString &id, const QString &messageID, const QString &sessionID,
                                   const QJsonObject &data, qint64 created)
{
    const QString json = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    // One statement for each combination of the two optional columns. session_id is text, so it
    // stands before time_created.
    if (m_variant.partSessionID && m_variant.partTimeCreated)
        run("INSERT INTO part (id, message_id, data, session_id, time_created) VALUES (?, ?, ?, ?, ?)",
            {id, messageID, json, sessionID}, {created});
    else if (m_variant.partSessionID)
        run("INSERT INTO part (id, message_id, data, session_id) VALUES (?, ?, ?, ?)", {id, messageID, json, sessionID}, {});
    else if (m_variant.partTimeCreated)
        run("INSERT INTO part (id, message_id, data, time_created) VALUES (?, ?, ?, ?)", {id, messageID, json}, {created});
    else
        run("INSERT INTO part (id, message_id, data) VALUES (?, ?, ?)", {id, messageID, json}, {});
}

void OpenCodeTestDatabase::addTodo(const QString &sessionID, const QString &content, const QString &status,
                                   qint64 position)
{
    // priority is not written in either form and stays NULL.
    if (m_variant.todoPosition)
        run("INSERT INTO todo (session_id, content, status, position) VALUES (?, ?, ?, ?)", {sessionID, content, status},
            {position});
    else
        run("INSERT INTO todo (session_id, content, status) VALUES (?, ?, ?)", {sessionID, content, status}, {});
}

QJsonObject OpenCodeTestDatabase::toolPart(const QString &callID, const QString &tool, const QString &status,
                                           const QJsonObject &input, std::optional<qint64> start,
                                           const std::optional<QString> &title)
{
    QJsonObject state{{QStringLiteral("status"), status}, {QStringLiteral("input"), input}};
    // The end is fixed at 900 ms after the start: 1700000000000 gives 1700000000900. Without a
    // start the state has no time object at all.
    if (start)
        state.insert(QStringLiteral("time"), QJsonObject{{QStringLiteral("start"), *start}, {QStringLiteral("end"), *start + 900}});
    if (title)
        state.insert(QStringLiteral("title"), *title);
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("tool")},
                       {QStringLiteral("callID"), callID},
                       {QStringLiteral("tool"), tool},
                       {QStringLiteral("state"), state}};
}

} // namespace qm::test
