/*
 * Checks how CodexDatabase picks a thread for a window title, a project name or a root folder, by
 * running it on small SQLite files. CodexThreads creates such a file and fills it with add(), and
 * database() opens a reader on the same path. Each add() gets a later update time, so the order of
 * the calls decides which thread is the newest. The lookups return an optional thread, which
 * idOf() turns into a string to compare.
 */
#include "desktop/codex/codex_database.h"

#include "base/sqlite_database.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A Codex threads database of our own, made through SQLite.
struct CodexThreads {
    QString path = test::makeTempFolder(QStringLiteral("codex")) + QStringLiteral("/state_5.sqlite");
    SqliteDatabase db;
    qint64 nextUpdate = 100;

    // Passing false leaves out the thread_source column, which gives the table nine columns
    // instead of ten.
    explicit CodexThreads(bool withThreadSource = true)
    {
        db = *SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        const QString threadSource = withThreadSource ? QStringLiteral(", thread_source TEXT") : QString();
        EXPECT_TRUE(db.exec("CREATE TABLE threads (id TEXT PRIMARY KEY, title TEXT, preview TEXT, cwd TEXT,"
                            " git_branch TEXT, model TEXT, reasoning_effort TEXT, updated_at INTEGER,"
                            " archived INTEGER NOT NULL DEFAULT 0" + threadSource + ")"));
    }

    // Each thread is newer than the one before.
    void add(const QString &id, const QString &title, const QString &cwd, const QString &preview = QString(),
             const std::optional<QString> &source = std::nullopt, int archived = 0)
    {
        // The INSERT names no columns, so its values must match the table's column count: ten with
        // thread_source, nine without. The table itself is asked, so add() follows whichever
        // layout the constructor made.
        const bool hasSource = !db.tableColumns(QStringLiteral("threads")).filter(QStringLiteral("thread_source")).isEmpty();
        SqliteStatement insert = db.prepare(
            hasSource ? QStringLiteral("INSERT INTO threads VALUES (?, ?, ?, ?, 'main', 'gpt', 'high', ?, ?, ?)")
                      : QStringLiteral("INSERT INTO threads VALUES (?, ?, ?, ?, 'main', 'gpt', 'high', ?, ?)"));
        insert.bind(1, id);
        insert.bind(2, title);
        insert.bind(3, preview);
        insert.bind(4, cwd);
        // Starts at 100 and grows by one per call, so two threads never tie on their time.
        insert.bind(5, nextUpdate++);
        insert.bind(6, qint64(archived));
        if (hasSource)
            insert.bind(7, source);
        ASSERT_TRUE(insert.run()) << db.lastError().toStdString();
    }

    CodexDatabase database() const { return CodexDatabase(path); }
};

// Gives a missing thread a visible name, so a failed comparison prints ids rather than an
// optional's bytes.
QString idOf(const std::optional<CodexThreadInfo> &thread)
{
    return thread ? thread->id : QStringLiteral("<none>");
}

TEST(CodexDatabase, ScoresTitlesByExactnessThenByTokens)
{
    // Both titles are normalized first, and the tokens come from the window's title. The two
    // arguments are not interchangeable: a thread title that extends the window's scores 900, one
    // that is cut short scores 850.
    auto scoreOf = [](const QString &thread, const QString &window) {
        const QString candidate = CodexDatabase::normalizedTitle(window);
        return CodexDatabase::score(CodexDatabase::normalizedTitle(thread), candidate,
                                    CodexDatabase::significantTokens(candidate));
    };
    struct Case {
        const char *thread;
        const char *window;
        int score;
    };
    // The rules run from strict to loose: equal, prefix either way, contained, all tokens in
    // another order, some tokens. Of the three tokens in "refactor parser module", two are enough
    // for 520 while one gives 0. The link case reaches 1000, so the whole link is dropped, label
    // included.
    const Case cases[] = {
        {"Update login form", "update login form", 1000},
        {"Update login form in auth", "update login form", 900},
        {"Update login", "update login form", 850},
        {"Please update login form now", "update login form", 700},
        {"module for the parser, refactor", "refactor parser module", 650},
        {"parser and module work", "refactor parser module", 520},
        {"parser only", "refactor parser module", 0},
        // One significant token: only the exact, prefix and contains rules apply.
        {"a fix of sorts", "the fix", 0},
        {"[label](target) deploy notes", "deploy notes", 1000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scoreOf(c.thread, c.window), c.score) << c.thread << " / " << c.window;
    EXPECT_EQ(CodexDatabase::normalizedTitle(QStringLiteral("  Fix: the **API**!  ")), QStringLiteral("fix the api"));
}

TEST(CodexDatabase, AProjectLookupMatchesTitlesWithinTheProjectFolder)
{
    CodexThreads codex;
    codex.add("t1", "Update login form", "/work/api");
    codex.add("t2", "Update login form", "/work/web");
    codex.add("t3", "Something else", "/work/API");
    // The next thread has the same title and is newer, so it would win if '_' matched any
    // character.
    codex.add("t4", "Update login form", "/work/my_app");
    codex.add("t5", "Update login form", "/work/myXapp");
    const CodexDatabase db = codex.database();

    EXPECT_EQ(idOf(db.threadInfo({"", " Update login form "}, QStringLiteral(" api "))), "t1");
    // A usable title that matches nothing gives no thread; there is no fallback to the project's
    // newest one.
    EXPECT_EQ(idOf(db.threadInfo({"nothing like it"}, QStringLiteral("api"))), "<none>");
    // No usable title: the project's newest thread.
    EXPECT_EQ(idOf(db.threadInfo({" ", ""}, QStringLiteral("API"))), "t3");
    // '_' is escaped for LIKE: my_app is not myXapp.
    EXPECT_EQ(idOf(db.threadInfo({}, QStringLiteral("my_app"))), "t4");
    EXPECT_EQ(idOf(db.threadInfo({"Update login form"}, QStringLiteral("my_app"))), "t4");
}

TEST(CodexDatabase, AnUnscopedLookupRefusesATieAcrossFolders)
{
    // Both threads score the same but share a folder, so the newer one is taken.
    CodexThreads codex;
    codex.add("old", "Deploy notes", "/work/a");
    codex.add("new", "Deploy notes", "/work/a");
    EXPECT_EQ(idOf(codex.database().uniqueThreadInfo({"deploy notes"})), "new");
    EXPECT_EQ(idOf(codex.database().threadInfo({"deploy notes"}, std::nullopt)), "new");

    // The same title in a second folder makes the match ambiguous, and being the newest does not
    // settle it.
    codex.add("other", "Deploy notes", "/work/b");
    EXPECT_EQ(idOf(codex.database().uniqueThreadInfo({"deploy notes"})), "<none>");
    // Below 850 does not count, tie or not.
    EXPECT_EQ(idOf(codex.database().uniqueThreadInfo({"notes"})), "<none>");
}

TEST(CodexDatabase, TheNewestThreadUnderARoot)
{
    CodexThreads codex;
    codex.add("in-root", "a", "/work/proj");
    codex.add("in-sub", "b", "/work/proj/sub");
    // Newer than the two before it and starting with the same characters as the root, so a plain
    // text prefix would pick it wrongly.
    codex.add("beside", "c", "/work/project");
    // The newest thread under the root, and still not the answer, because it is archived.
    codex.add("archived", "d", "/work/proj", QString(), std::nullopt, 1);
    const CodexDatabase db = codex.database();
    // The spaces and the trailing slash are removed before the folder is compared.
    EXPECT_EQ(idOf(db.recentThreadInfo(QStringLiteral(" /work/proj/ "))), "in-sub");
    EXPECT_EQ(idOf(db.recentThreadInfo(QStringLiteral("/work/project"))), "beside");
    EXPECT_EQ(idOf(db.recentThreadInfo(QStringLiteral("  "))), "<none>");
}

TEST(CodexDatabase, SubAgentThreadsAreLeftOutOnlyWhereTheColumnSaysSo)
{
    CodexThreads with;
    with.add("main", "x", "/work/a", QString(), std::nullopt);
    // Newer than "main", so it would be returned if the filter did not apply.
    with.add("sub", "x", "/work/a", QString(), QStringLiteral("subagent"));
    EXPECT_EQ(idOf(with.database().recentThreadInfo(QStringLiteral("/work/a"))), "main");

    // Without the column nothing marks a sub-agent, so the thread is returned like any other.
    CodexThreads without(false);
    without.add("sub", "x", "/work/a");
    EXPECT_EQ(idOf(without.database().recentThreadInfo(QStringLiteral("/work/a"))), "sub");
}

TEST(CodexDatabase, ADatabaseThatAppearsLaterStillHidesSubAgentThreads)
{
    const QString folder = test::makeTempFolder(QStringLiteral("codex-late"));
    // The reader is made before its file exists and is used again once the file is there.
    const CodexDatabase db(folder + QStringLiteral("/state_5.sqlite"));
    EXPECT_EQ(db.recentThreadInfo(QStringLiteral("/work/a")), std::nullopt);
    // A lookup must not create an empty database; QFile::copy below would also refuse to overwrite
    // one.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/state_5.sqlite")));

    CodexThreads codex;
    codex.add("sub", "x", "/work/a", QString(), QStringLiteral("subagent"));
    ASSERT_TRUE(QFile::copy(codex.path, folder + QStringLiteral("/state_5.sqlite")));
    // The only thread is a sub-agent's. Had the first lookup's lack of a thread_source column been
    // remembered, the filter would be missing and "sub" would come back.
    EXPECT_EQ(db.recentThreadInfo(QStringLiteral("/work/a")), std::nullopt);
}

TEST(CodexDatabase, TheStatementAsksForAtLeastOneRow)
{
    // A limit of 0 is raised to 1.
    EXPECT_TRUE(CodexDatabase::recentThreadsStatement(0, false, false).endsWith(QStringLiteral("\nLIMIT 1")));
    EXPECT_TRUE(CodexDatabase::recentThreadsStatement(80, true, true).contains(
        QStringLiteral("AND (thread_source IS NULL OR thread_source <> 'subagent')\nAND (cwd = ? OR cwd LIKE ?")));
}

TEST(CodexDatabase, TheDefaultDatabaseFollowsCodexHome)
{
    {
        // The inner block ends this override before the next one begins.
        test::ScopedEnvironmentVariable codexHome("CODEX_HOME", QByteArray("/opt/codex"));
        EXPECT_EQ(CodexDatabase().databasePath(), QStringLiteral("/opt/codex/state_5.sqlite"));
    }
    test::ScopedEnvironmentVariable codexHome("CODEX_HOME", std::nullopt);
    EXPECT_EQ(CodexDatabase().databasePath(), QDir::homePath() + QStringLiteral("/.codex/state_5.sqlite"));
}

} // namespace
} // namespace qm
