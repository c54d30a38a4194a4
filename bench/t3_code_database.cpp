// T3 Code's latest context over a state database of 50,000 threads in 200 projects,
// each thread with a session row, as the T3 Code focus service reads it every 4 seconds
// (three column probes and the thread query on a fresh read-only connection).
// Target: <= 25 ms.

#include "desktop/t3code/t3_code_database.h"
#include "base/sqlite_database.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qm;

constexpr int threadCount = 50000;
constexpr int projectCount = 200;

// The first call builds the database and later calls return its path, so it must be called outside
// the timed loop. The folder is a static too, which keeps the file until the process exits.
const QString &databasePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/state.sqlite");
    // A static's initialiser runs once, which is what makes this lambda fill the file a single
    // time; its value has no other use. The connection closes when the lambda returns, before
    // anything is measured.
    static const bool made = [] {
        SqliteDatabase db = *SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        // The journal mode is set before BEGIN because SQLite can't switch to WAL inside a
        // transaction. All the inserts then share one transaction; without it each of the 100,200
        // rows would be a commit of its own.
        db.exec(QStringLiteral(
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE projection_projects (project_id TEXT PRIMARY KEY, title TEXT, workspace_root TEXT,"
            " default_model_selection_json TEXT, created_at TEXT, updated_at TEXT, deleted_at TEXT);"
            "CREATE TABLE projection_threads (thread_id TEXT PRIMARY KEY, project_id TEXT, title TEXT,"
            " model_selection_json TEXT, runtime_mode TEXT, interaction_mode TEXT, branch TEXT, worktree_path TEXT,"
            " latest_user_message_at TEXT, created_at TEXT, updated_at TEXT, deleted_at TEXT);"
            "CREATE TABLE projection_thread_sessions (thread_id TEXT PRIMARY KEY, status TEXT, provider_name TEXT,"
            " runtime_mode TEXT, updated_at TEXT);"
            "BEGIN;"));
        SqliteStatement project = db.prepare(QStringLiteral(
            "INSERT INTO projection_projects VALUES (?, ?, ?, '{\"provider\":\"codex\",\"model\":\"gpt-5\"}',"
            " '2026-01-01T00:00:00Z', ?, NULL)"));
        for (int p = 0; p < projectCount; ++p) {
            project.bind(1, QStringLiteral("project-%1").arg(p));
            project.bind(2, QStringLiteral("Project %1").arg(p));
            project.bind(3, QStringLiteral("/home/dev/work/project-%1").arg(p));
            project.bind(4, QStringLiteral("2026-01-02T00:00:%1Z").arg(p % 60, 2, 10, QLatin1Char('0')));
            project.run();
            // A statement that has run must be reset before SQLite accepts new values for it.
            project.reset();
        }
        SqliteStatement thread = db.prepare(QStringLiteral(
            "INSERT INTO projection_threads VALUES (?, ?, ?, '{\"provider\":\"codex\",\"model\":\"gpt-5\"}',"
            " 'full-access', 'default', 'main', NULL, ?, '2026-01-01T00:00:00Z', ?, ?)"));
        SqliteStatement session = db.prepare(
            QStringLiteral("INSERT INTO projection_thread_sessions VALUES (?, 'ready', 'codex', 'full-access', ?)"));
        for (int t = 0; t < threadCount; ++t) {
            const QString id = QStringLiteral("thread-%1").arg(t);
            // The day cycles with `t % 28` while the clock counts seconds, so times don't rise
            // with the thread number: thread 3661 gets 2026-02-22T01:01:01.000Z. With fewer than
            // 86,400 threads no two share a time. The newest is thread 49979, at
            // 2026-02-28T13:52:59.000Z, and it is not deleted.
            const QString time = QStringLiteral("2026-02-%1T%2:%3:%4.000Z")
                                     .arg(1 + t % 28, 2, 10, QLatin1Char('0'))
                                     .arg(t / 3600 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(t % 60, 2, 10, QLatin1Char('0'));
            thread.bind(1, id);
            // Spreads the threads evenly, 250 to a project.
            thread.bind(2, QStringLiteral("project-%1").arg(t % projectCount));
            thread.bind(3, QStringLiteral("Thread %1 on the parser").arg(t));
            // Every third thread has no `latest_user_message_at`, so the data holds both rows with
            // that time and rows with only `updated_at` to go by.
            if (t % 3 == 0)
                thread.bindNull(4);
            else
                thread.bind(4, time);
            thread.bind(5, time);
            // Marks 1,000 threads as deleted. As 200 is a multiple of 50, they are exactly the
            // threads of projects 0, 50, 100 and 150, which are left with no live thread.
            if (t % 50 == 0)
                thread.bind(6, time);
            else
                thread.bindNull(6);
            thread.run();
            thread.reset();
            session.bind(1, id);
            session.bind(2, time);
            session.run();
            session.reset();
        }
        db.exec(QStringLiteral("COMMIT;"));
        return true;
    }();
    (void)made;
    return path;
}

void LatestContext(benchmark::State &state)
{
    // Made once outside the loop, so building the fixture is not timed.
    const T3CodeDatabase database(databasePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(database.latestContext());
}
BENCHMARK(LatestContext)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
