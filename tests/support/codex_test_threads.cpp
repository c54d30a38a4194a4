/*
 * Builds a small SQLite threads table and fills it one row per call, for code that reads such a
 * database.
 */
#include "support/codex_test_threads.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm::test {

CodexTestThreads::CodexTestThreads(const QString &folder) : m_path(folder + QStringLiteral("/state_5.sqlite"))
{
    // SQLite creates a missing file but not its folder, so the folder must exist before the open.
    QDir().mkpath(folder);
    m_db = *SqliteDatabase::open(m_path, SqliteDatabase::Mode::ReadWriteCreate);
    EXPECT_TRUE(m_db.exec("CREATE TABLE threads (id TEXT PRIMARY KEY, title TEXT, preview TEXT, cwd TEXT,"
                          " git_branch TEXT, model TEXT, reasoning_effort TEXT, updated_at INTEGER,"
                          " archived INTEGER NOT NULL DEFAULT 0, thread_source TEXT)"));
}

void CodexTestThreads::add(const QString &id, const QString &title, const QString &cwd, const QString &branch,
                           const QString &model, const QString &effort)
{
    // Values go in by column position, so the bindings must follow the table's order around the
    // fixed preview, archived and thread_source.
    SqliteStatement insert = m_db.prepare(QStringLiteral("INSERT INTO threads VALUES (?, ?, '', ?, ?, ?, ?, ?, 0, NULL)"));
    insert.bind(1, id);
    insert.bind(2, title);
    insert.bind(3, cwd);
    insert.bind(4, branch);
    insert.bind(5, model);
    insert.bind(6, effort);
    // The first thread gets 100, the next 101.
    insert.bind(7, m_nextUpdate++);
    ASSERT_TRUE(insert.run()) << m_db.lastError().toStdString();
}

} // namespace qm::test
