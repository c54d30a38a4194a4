/*
 * Checks which context T3CodeDatabase picks from a SQLite state file: the latest live thread with
 * its project and session, or else the newest live project. A test fills a temporary database
 * through its own connection, and latest() opens the same path anew, so each call sees the rows
 * written so far. Columns can be left out to stand for older schemas. Rows are inserted by
 * position, so their values must follow the column order built in the constructor.
 */
#include "desktop/t3code/t3_code_database.h"

#include "base/sqlite_database.h"
#include "support/test_files.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A T3 Code state database of our own, made through SQLite; `threadColumns` and
// `projectColumns` are the optional columns it has.
struct T3Database {
    QString path = test::makeTempFolder(QStringLiteral("t3")) + QStringLiteral("/state.sqlite");
    SqliteDatabase db;

    // Each list begins with a comma, as it is appended to the fixed columns inside CREATE TABLE.
    // An empty string leaves the fixed columns alone.
    explicit T3Database(const QString &threadColumns = QStringLiteral(
                            ", worktree_path TEXT, deleted_at TEXT, latest_user_message_at TEXT, model_selection_json TEXT,"
                            " runtime_mode TEXT, interaction_mode TEXT"),
                        const QString &projectColumns = QStringLiteral(", deleted_at TEXT, default_model TEXT"),
                        const QString &sessionColumns = QStringLiteral(", runtime_mode TEXT, status TEXT"))
    {
        db = *SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        exec("CREATE TABLE projection_projects (project_id TEXT PRIMARY KEY, title TEXT, workspace_root TEXT,"
             " updated_at TEXT" + projectColumns + ")");
        exec("CREATE TABLE projection_threads (thread_id TEXT PRIMARY KEY, project_id TEXT, title TEXT,"
             " branch TEXT, updated_at TEXT" + threadColumns + ")");
        exec("CREATE TABLE projection_thread_sessions (thread_id TEXT PRIMARY KEY" + sessionColumns + ")");
    }

    // ASSERT needs a function that returns nothing, and it ends only this helper: after a failed
    // statement the calling test goes on.
    void exec(const QString &sql) { ASSERT_TRUE(db.exec(sql)) << db.lastError().toStdString() << sql.toStdString(); }

    std::optional<T3CodeWindowContext> latest() const { return T3CodeDatabase(path).latestContext(); }
};

TEST(T3CodeDatabase, TheLatestLiveThreadWithItsProjectFolderAndSession)
{
    T3Database t3;
    t3.exec("INSERT INTO projection_projects VALUES ('p1', ' App ', '/work/app', '2026-01-01', NULL, 'pm')");
    t3.exec("INSERT INTO projection_projects VALUES ('p2', 'Gone', '/work/gone', '2026-01-09', '2026-01-10', NULL)");
    t3.exec("INSERT INTO projection_projects VALUES ('p3', 'Blank', '/work/blank', '2026-01-02', '', NULL)");
    t3.exec("INSERT INTO projection_threads VALUES ('t1', 'p1', 'Fix', 'main', '2026-01-05', '/work/app-wt', NULL,"
            " NULL, '{\"provider\":\"p1\",\"model\":\"m1\"}', 'full', 'plan')");
    t3.exec("INSERT INTO projection_thread_sessions VALUES ('t1', 'session-mode', 'running')");
    auto context = t3.latest();
    ASSERT_TRUE(context);
    // The more specific value wins: the worktree over the project's folder, the thread's "full"
    // over the session's "session-mode", and the thread's "m1" over the project's "pm". The status
    // has only the session to come from, and the title " App " is trimmed.
    EXPECT_EQ(*context, (T3CodeWindowContext{"t1", "p1", "Fix", "App", "/work/app-wt", "m1", "main", "full", "plan",
                                             "running", "2026-01-05"}));

    // Without a worktree the project's folder; a project deleted as '' still counts as live.
    t3.exec("INSERT INTO projection_threads VALUES ('t3', 'p3', 'Blank one', NULL, '2026-01-06', NULL, NULL, NULL,"
            " 'm2', NULL, NULL)");
    context = t3.latest();
    ASSERT_TRUE(context);
    // t3 was updated on 01-06 and t1 on 01-05, so t3 is now the latest. It has no session row,
    // which leaves the status empty without ruling the thread out.
    EXPECT_EQ(context->threadID, QStringLiteral("t3"));
    EXPECT_EQ(context->projectPath, QStringLiteral("/work/blank"));
    EXPECT_EQ(context->model, QStringLiteral("m2"));
    EXPECT_EQ(context->sessionStatus, std::nullopt);

    // Deleted threads, and threads of deleted projects, are never chosen.
    t3.exec("INSERT INTO projection_threads VALUES ('t4', 'p1', 'Deleted', NULL, '2026-01-08', NULL, '2026-01-08',"
            " NULL, NULL, NULL, NULL)");
    t3.exec("INSERT INTO projection_threads VALUES ('t5', 'p2', 'Orphan', NULL, '2026-01-09', NULL, NULL, NULL, NULL,"
            " NULL, NULL)");
    // Both new rows carry later dates, 01-08 and 01-09, so t3 with 01-06 wins only because they
    // are passed over.
    EXPECT_EQ(t3.latest()->threadID, QStringLiteral("t3"));

    // A newer user message wins over a newer update.
    t3.exec("UPDATE projection_threads SET latest_user_message_at = '2026-01-07' WHERE thread_id = 't1'");
    // The message of 01-07 puts t1 ahead of t3's update of 01-06, although t1 itself was last
    // updated on 01-05.
    EXPECT_EQ(t3.latest()->threadID, QStringLiteral("t1"));
}

TEST(T3CodeDatabase, OlderSchemasUseWhatTheyHave)
{
    // No deletion, worktree or status column here, and the model is plain text in its own column.
    T3Database t3(QStringLiteral(", model TEXT"), QString(), QStringLiteral(", runtime_mode TEXT"));
    t3.exec("INSERT INTO projection_projects VALUES ('p1', 'App', '/work/app', '2026-01-01')");
    t3.exec("INSERT INTO projection_threads VALUES ('t1', 'p1', 'Old', NULL, '2026-01-01', 'gpt')");
    t3.exec("INSERT INTO projection_threads VALUES ('t2', 'p1', 'New', NULL, '2026-01-02', NULL)");
    t3.exec("INSERT INTO projection_thread_sessions VALUES ('t2', 'approval')");
    const auto context = t3.latest();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->threadID, QStringLiteral("t2"));
    EXPECT_EQ(context->projectPath, QStringLiteral("/work/app"));
    // The thread table has no runtime_mode in this schema, so the session's value is used.
    EXPECT_EQ(context->runtimeMode, QStringLiteral("approval"));
    EXPECT_EQ(context->sessionStatus, std::nullopt);
}

TEST(T3CodeDatabase, WithoutALiveThreadTheNewestLiveProject)
{
    T3Database t3;
    t3.exec("INSERT INTO projection_projects VALUES ('p1', 'Old', '/work/old', '2026-01-01', NULL, NULL)");
    t3.exec("INSERT INTO projection_projects VALUES ('p2', 'New', '/work/new', '2026-01-03', NULL,"
            " '{\"provider\":\"p1\"}')");
    // The project statement takes '' as deleted.
    t3.exec("INSERT INTO projection_projects VALUES ('p3', 'Blank', '/work/blank', '2026-01-09', '', NULL)");
    t3.exec("INSERT INTO projection_threads VALUES ('t1', 'p1', 'Gone', NULL, '2026-01-05', NULL, '2026-01-06', NULL,"
            " NULL, NULL, NULL)");
    // p3 has the latest date but is skipped, so p2 of 01-03 wins. The "p1" in the model's place is
    // the provider from p2's JSON and not the other project's id. The fields of a thread stay
    // empty.
    EXPECT_EQ(t3.latest(), (T3CodeWindowContext{std::nullopt, "p2", std::nullopt, "New", "/work/new", "p1",
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, "2026-01-03"}));
}

TEST(T3CodeDatabase, MissingOrForeignDatabasesGiveNothingAndAreNotCreated)
{
    const QString missing = test::makeTempFolder(QStringLiteral("t3")) + QStringLiteral("/state.sqlite");
    EXPECT_EQ(T3CodeDatabase(missing).latestContext(), std::nullopt);
    // Reading must leave no file behind at a path where there was none.
    EXPECT_FALSE(QFileInfo::exists(missing));

    test::writeFile(missing, "not a database");
    EXPECT_EQ(T3CodeDatabase(missing).latestContext(), std::nullopt);

    T3Database empty;
    // A missing session table does not stop the search: the project is still found.
    empty.exec("DROP TABLE projection_thread_sessions");
    empty.exec("INSERT INTO projection_projects VALUES ('p1', 'App', '/work/app', '2026-01-01', NULL, NULL)");
    EXPECT_EQ(empty.latest()->projectID, QStringLiteral("p1"));
}

TEST(T3CodeDatabase, ModelNamesFromTextOrJson)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QString> model;
    };
    // Names taken from JSON are trimmed, so " p1 " gives "p1", and the model comes before the
    // provider. When the JSON gives no usable name, as with a blank model, or does not parse, the
    // whole text is returned unchanged.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"m2", "m2"},
        {R"({"provider":"p1","model":"m1"})", "m1"},
        {R"({"provider":" p1 "})", "p1"},
        {R"({"model":" "})", R"({"model":" "})"},
        {"{not json", "{not json"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(T3CodeDatabase::modelName(c.text), c.model) << c.text.value_or("<none>").toStdString();
}

TEST(T3CodeDatabase, TheDefaultDatabaseIsInTheHomeFolder)
{
    EXPECT_EQ(T3CodeDatabase().databasePath(), QDir::homePath() + QStringLiteral("/.t3/userdata/state.sqlite"));
}

} // namespace
} // namespace qm
