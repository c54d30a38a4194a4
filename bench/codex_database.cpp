// Codex thread lookups over a threads table of 100,000 rows (titles and previews of a
// few hundred characters, 300 project folders, a tenth archived, some sub-agent
// threads), as the Codex focus service makes them: a title within a project, a title
// over all recent threads, and the newest thread under a root. Target: <= 50 ms each.

#include "desktop/codex/codex_database.h"
#include "base/sqlite_database.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qm;

// Fills one SQLite file with computed rows and times three CodexDatabase lookups on it. The first
// benchmark to ask for the path pays for the filling, and each opens its database before its loop,
// so neither step is timed. Titles, folders and ages all follow from the row number, so the
// searched values below are tied to the two constants here.
constexpr int threadCount = 100000;
constexpr int projectCount = 300;

// The statics are initialised once, in this order: the folder, the path inside it, then the
// filling, which uses the path. Later calls just return the path.
const QString &databasePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/state_5.sqlite");
    static const bool made = [] {
        SqliteDatabase db = *SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        // BEGIN puts all the inserts into one transaction; otherwise SQLite would commit each row
        // separately.
        db.exec(QStringLiteral(
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE threads (id TEXT PRIMARY KEY, rollout_path TEXT, created_at INTEGER, updated_at INTEGER,"
            " source TEXT, model_provider TEXT, cwd TEXT, title TEXT, preview TEXT, sandbox_policy TEXT,"
            " approval_mode TEXT, tokens_used INTEGER, archived INTEGER NOT NULL DEFAULT 0, git_sha TEXT,"
            " git_branch TEXT, git_origin_url TEXT, model TEXT, reasoning_effort TEXT, thread_source TEXT);"
            "CREATE INDEX threads_updated_at ON threads(updated_at DESC);"
            "BEGIN;"));
        SqliteStatement insert = db.prepare(QStringLiteral(
            "INSERT INTO threads (id, updated_at, cwd, title, preview, archived, git_branch, model, reasoning_effort,"
            " thread_source) VALUES (?, ?, ?, ?, ?, ?, 'main', 'gpt-5', 'high', ?)"));
        const QString filler = QStringLiteral(" and keep the error messages readable for the people who run it").repeated(4);
        for (int t = 0; t < threadCount; ++t) {
            insert.bind(1, QStringLiteral("019a%1").arg(t, 8, 16, QLatin1Char('0')));
            // Each row is one second newer than the one before, so the highest row number is the
            // newest thread.
            insert.bind(2, qint64(1767225600 + t));
            insert.bind(3, QStringLiteral("/home/dev/work/project-%1").arg(t % projectCount));
            insert.bind(4, QStringLiteral("Refactor the parser module step %1").arg(t));
            insert.bind(5, QStringLiteral("Please refactor the [parser](src/parser.cpp) module, step %1").arg(t) + filler);
            insert.bind(6, qint64(t % 10 == 0 ? 1 : 0));
            // Bindings survive a reset in SQLite, so the null must be bound explicitly or a row
            // would inherit the mark of the one before. Rows 0, 7, 14 and so on up to 99995 are
            // marked.
            if (t % 7 == 0)
                insert.bind(7, QStringLiteral("subagent"));
            else
                insert.bindNull(7);
            insert.run();
            insert.reset();
        }
        db.exec(QStringLiteral("COMMIT;"));
        return true;
    }();
    (void)made;
    return path;
}

void ThreadInProject(benchmark::State &state)
{
    // Row 99901 matches both values: 99901 % 300 is 1, and it is not archived.
    const CodexDatabase database(databasePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            database.threadInfo({QStringLiteral("Refactor the parser module step 99901")}, QStringLiteral("project-1")));
}
BENCHMARK(ThreadInProject)->Unit(benchmark::kMillisecond);

void UniqueThread(benchmark::State &state)
{
    const CodexDatabase database(databasePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(database.uniqueThreadInfo({QStringLiteral("Refactor the parser module step 99995")}));
}
BENCHMARK(UniqueThread)->Unit(benchmark::kMillisecond);

void NewestUnderRoot(benchmark::State &state)
{
    // The newest row of this folder is 99907, since 99907 % 300 is 7.
    const CodexDatabase database(databasePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(database.recentThreadInfo(QStringLiteral("/home/dev/work/project-7")));
}
BENCHMARK(NewestUnderRoot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
