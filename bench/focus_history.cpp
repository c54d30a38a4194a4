// A focus change (close the open span, open one, trim, hand the rows to the writer) with
// 1,000 and with 100,000 spans in the history, in one run; target: the second within 2x
// of the first. This is what the main thread pays: the rows are written on the history's
// background writer, and changes that come while it writes share its next transaction.
// FocusChangeWritten waits for the writer after each change, so it shows what one
// change costs end to end (the transaction and the disk) when nothing is coalesced.
// Each runs at its size as the cap, so every change also drops the oldest span, as it
// does for good once a history is full. Also the start of the history over 100,000
// spans (reading and decoding every row, the daily-activity catch-up).
//
// Each span carries a modest pair of snapshots (a few tool calls, changed files with a
// short diff, commits, processes, a goal: about 1.3 KB of JSON each, 3.5 KB a row) over
// 40 projects. As in a real history, the spans of a project repeat most of its texts
// (paths, commits, processes, the goal), while the recent tool calls are the span's own
// and the diff moves on every few spans.

#include "history/daily_project_activity_store.h"
#include "history/focus_history_database.h"
#include "history/focus_history_store.h"
#include "history/focus_span_json_file.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

using namespace qm;

FocusSnapshot benchSnapshot(int project, int pane, int serial = 0)
{
    const QString path = QStringLiteral("/home/dev/work/project-%1").arg(project);
    FocusSnapshot s;
    s.focusSource = FocusSourceKind::tmux;
    s.focusIdentifier = QStringLiteral("%%1").arg(pane);
    s.focusTitle = QStringLiteral("dev:%1.0").arg(pane);
    s.projectPath = path;
    s.paneID = s.focusIdentifier;
    s.sessionName = QStringLiteral("dev");
    s.windowIndex = QString::number(pane);
    s.paneIndex = QStringLiteral("0");
    s.currentPath = path;
    s.currentCommand = QStringLiteral("claude");
    s.toolCallCount = 42 + serial;
    s.agentTodoCount = 3;
    s.gitStatusCount = 2;
    s.recentToolNames = QStringList{QStringLiteral("Edit"), QStringLiteral("Bash"), QStringLiteral("Read")};
    s.openTodoTitles = QStringList{QStringLiteral("Write the parser tests")};
    s.changedGitFiles = QStringList{QStringLiteral("src/parser.cpp"), QStringLiteral("src/parser.h")};
    QList<FocusToolActivity> tools;
    for (int i = 0; i < 3; ++i)
        tools.append({QStringLiteral("claudeCode|6f1c2a|toolu_%1|1767225600.5").arg(serial * 10 + project * 3 + i),
                      Date::fromReferenceSeconds(788918400.5 + serial * 60 + i), QStringLiteral("Edit"),
                      QStringLiteral("src/parser.cpp: replace the token loop"), QStringLiteral("succeeded")});
    s.toolActivities = tools;
    s.gitActivities = QList<FocusGitActivity>{
        {QStringLiteral("M|src/parser.cpp"), QStringLiteral("src/parser.cpp"), QStringLiteral("M"),
         QStringLiteral("@@ -10,6 +10,9 @@ while (token) {\n-    next();\n+    advance(%1);\n").arg(serial / 280), 3, 1},
        {QStringLiteral("M|src/parser.h"), QStringLiteral("src/parser.h"), QStringLiteral("M"), std::nullopt, 1, 0}};
    s.commitActivities = QList<FocusCommitActivity>{
        {QStringLiteral("a1b2c3d"), QStringLiteral("a1b2c3d 2026-01-01 Parse nested tokens (HEAD -> main)")},
        {QStringLiteral("e4f5a6b"), QStringLiteral("e4f5a6b 2025-12-31 Add the lexer")}};
    s.processActivities = QList<FocusProcessActivity>{
        {QStringLiteral("4242|vite"), QStringLiteral("vite"), QStringLiteral("node node_modules/.bin/vite --port 5173")}};
    s.goalActivities = QList<FocusGoalActivity>{{QStringLiteral("claudeCode|6f1c2a|active|1767225600.0"),
                                                 Date::fromReferenceSeconds(788918400), QStringLiteral("Finish the parser"),
                                                 QStringLiteral("active"), QStringLiteral("Claude Code"), std::nullopt,
                                                 std::nullopt}};
    return s;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// One history folder per size, filled once and shared by the benchmarks of that size.
QString historyFolder(int spanCount)
{
    static std::map<int, QString> folders;
    if (auto found = folders.find(spanCount); found != folders.end())
        return found->second;
    const QString folder = scratch().path() + QStringLiteral("/history-%1").arg(spanCount);
    QDir().mkpath(folder);
    QList<FocusSpan> spans;
    spans.reserve(spanCount);
    const double start = 700000000;
    for (int i = 0; i < spanCount; ++i) {
        const FocusSnapshot snapshot = benchSnapshot(i % 40, i % 7, i);
        spans.append(FocusSpan{newUuidString(), Date::fromReferenceSeconds(start + i * 60.0),
                               Date::fromReferenceSeconds(start + i * 60.0 + 55), QStringLiteral("hook"),
                               QStringLiteral("focus_changed"), snapshot, snapshot});
    }
    FocusHistoryDatabase(folder + QStringLiteral("/focus-history.sqlite")).upsertSpans(spans);
    folders.emplace(spanCount, folder);
    return folder;
}

// The moment of the next focus change. The benchmarks of a size share its folder and
// each runs several times, so the clock moves on across them: a change dated before
// the spans an earlier run left would be out of order.
Date nextMoment()
{
    static Date moment = Date::now();
    moment = moment.addingSeconds(30);
    return moment;
}

FocusHistoryStore::Configuration configuration(const QString &folder, DailyProjectActivityStore *daily,
                                               int hardMaxCount = FocusHistoryStore::hardMaxRetainedSpans)
{
    FocusHistoryStore::Configuration c;
    c.hardMaxCount = hardMaxCount;
    c.folderPath = folder;
    c.legacyFolderPath = folder + QStringLiteral("/legacy");
    c.userDefaults = UserDefaults(folder + QStringLiteral("/Quillmarsh.conf"));
    c.dailyProjectActivityStore = daily;
    return c;
}

void focusChanges(benchmark::State &state, bool waitsForTheWriter)
{
    const int spanCount = int(state.range(0));
    const QString folder = historyFolder(spanCount);
    DailyProjectActivityStore daily(folder + QStringLiteral("/daily-project-activity.json"));
    FocusHistoryStore store(configuration(folder, &daily, spanCount));
    const FocusSnapshot a = benchSnapshot(3, 1);
    const FocusSnapshot b = benchSnapshot(5, 2);
    // One change first, so that one-time work (the first read of the defaults, the
    // tracked-path cache) stays out of the figures.
    store.recordFocusChange(std::nullopt, b, QStringLiteral("hook"), nextMoment());
    bool toA = true;
    for (auto _ : state) {
        store.recordFocusChange(toA ? b : a, toA ? a : b, QStringLiteral("hook"), nextMoment());
        if (waitsForTheWriter)
            store.flushDatabaseWrites();
        toA = !toA;
    }
    state.counters["spans"] = double(store.spans().size());
}

void BM_FocusChange(benchmark::State &state)
{
    focusChanges(state, false);
}
BENCHMARK(BM_FocusChange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FocusChangeWritten(benchmark::State &state)
{
    focusChanges(state, true);
}
BENCHMARK(BM_FocusChangeWritten)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The background service's side: the application (a store over the same folder)
// records a focus change and its writer commits, then the service's read-only store is
// asked (a recent-history query, as for its since-last-focus data) until its answer
// shows the change. The time is from the commit until then: the service reads the
// changed rows on a thread of its own and takes them in at a later query, so the
// counters show what its main thread paid: in all the queries of one change
// (main_us), and in the dearest single query (max_query_us). As above, the history is
// at its cap, so each change also deletes the oldest row.
void BM_HeadlessReRead(benchmark::State &state)
{
    const int spanCount = int(state.range(0));
    const QString folder = historyFolder(spanCount);
    DailyProjectActivityStore appDaily(folder + QStringLiteral("/daily-project-activity.json"));
    FocusHistoryStore app(configuration(folder, &appDaily, spanCount));
    DailyProjectActivityStore serviceDaily(folder + QStringLiteral("/service-daily.json"),
                                           DailyProjectActivityStore::Writes::never);
    auto serviceConfiguration = configuration(folder, &serviceDaily, spanCount);
    serviceConfiguration.recording = FocusHistoryStore::Recording::readsOnly;
    FocusHistoryStore service(std::move(serviceConfiguration));
    const FocusSnapshot a = benchSnapshot(3, 1);
    const FocusSnapshot b = benchSnapshot(5, 2);
    const auto shown = [&] {
        const auto &mine = service.spans();
        const auto &theirs = app.spans();
        return mine.size() == theirs.size() && mine.last() == theirs.last()
            && mine[mine.size() - 2] == theirs[theirs.size() - 2];
    };
    app.recordFocusChange(std::nullopt, b, QStringLiteral("hook"), nextMoment());
    app.flushDatabaseWrites();
    while (!shown())
        QThread::usleep(100);
    bool toA = true;
    double mainSeconds = 0;
    double maxQuerySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.recordFocusChange(toA ? b : a, toA ? a : b, QStringLiteral("hook"), nextMoment());
        app.flushDatabaseWrites();
        toA = !toA;
        state.ResumeTiming();
        for (;;) {
            QElapsedTimer query;
            query.start();
            benchmark::DoNotOptimize(service.recentHistory(a.projectPath, 5).size());
            const bool done = shown();
            const double seconds = double(query.nsecsElapsed()) / 1e9;
            mainSeconds += seconds;
            maxQuerySeconds = std::max(maxQuerySeconds, seconds);
            if (done)
                break;
            QThread::usleep(100);
        }
    }
    if (service.spans() != app.spans())
        state.SkipWithError("the service's history differs from the application's");
    state.counters["spans"] = double(service.spans().size());
    state.counters["main_us"] = benchmark::Counter(mainSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["max_query_us"] = maxQuerySeconds * 1e6;
}
BENCHMARK(BM_HeadlessReRead)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The following process's read of what one write changed, alone: the stamps of every
// row compared with the ones it holds, the changed row decoded. Without (0) and with (1)
// the index on (started_at, id, updated_at) that the writing process makes; target at
// 100,000 spans: under 30 ms with it.
void BM_ReadChangesAfterOneWrite(benchmark::State &state)
{
    const int spanCount = int(state.range(0));
    const bool indexed = state.range(1) != 0;
    const QString folder = historyFolder(spanCount);
    const FocusHistoryDatabase database(folder + QStringLiteral("/focus-history.sqlite"));
    if (auto connection = database.openWriterConnection(); connection && !indexed)
        connection->exec(QStringLiteral("DROP INDEX IF EXISTS idx_focus_spans_row_stamps"));
    FocusHistoryDatabase::ReadState reading;
    if (!database.loadRows(reading, [](FocusSpan &&) {})) {
        state.SkipWithError("the history could not be read");
        return;
    }
    const FocusSnapshot snapshot = benchSnapshot(3, 1);
    for (auto _ : state) {
        state.PauseTiming();
        const Date start = nextMoment();
        database.upsertSpans({FocusSpan{newUuidString(), start, std::nullopt, QStringLiteral("hook"), std::nullopt,
                                        snapshot, std::nullopt}});
        state.ResumeTiming();
        const auto changes = database.readChanges(reading);
        if (!changes || changes->upserted.size() != 1) {
            state.SkipWithError("the write was not found");
            break;
        }
    }
    state.counters["rows"] = double(reading.rowCount());
}
BENCHMARK(BM_ReadChangesAfterOneWrite)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

void BM_LoadHistory(benchmark::State &state)
{
    const QString folder = historyFolder(int(state.range(0)));
    for (auto _ : state) {
        DailyProjectActivityStore daily(folder + QStringLiteral("/daily-project-activity.json"));
        FocusHistoryStore store(configuration(folder, &daily));
        benchmark::DoNotOptimize(store.spans().size());
    }
}
BENCHMARK(BM_LoadHistory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What the history's memory of removed spans costs after a year of heavy use: 1,000
// spans a day, each over the 100,000-span cap (or a short retention) removed and its id
// kept for good, 365,000 ids. The start with 100,000 spans and an older copy of 1,000
// spans lying beside (focus-history.json.bak, read at every start), without removals
// and with them; the counter says what the ids take in the file.
QString rememberingFolder(int removalCount)
{
    static std::map<int, QString> folders;
    if (auto found = folders.find(removalCount); found != folders.end())
        return found->second;
    const QString folder = scratch().path() + QStringLiteral("/remembering-%1").arg(removalCount);
    QDir().mkpath(folder);
    for (const QString &name : {QStringLiteral("/focus-history.sqlite")})
        QFile::copy(historyFolder(100000) + name, folder + name);
    QStringList removed;
    removed.reserve(removalCount);
    for (int i = 0; i < removalCount; ++i)
        removed.append(newUuidString());
    const FocusHistoryDatabase database(folder + QStringLiteral("/focus-history.sqlite"));
    auto connection = database.openDatabase();
    connection->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
    FocusHistoryDatabase::rememberRemovals(*connection, removed);
    connection->exec(QStringLiteral("COMMIT"));
    FocusHistoryDatabase::closeConnection(*connection);
    QList<FocusSpan> copies;
    for (int i = 0; i < 1000; ++i) {
        const FocusSnapshot snapshot = benchSnapshot(i % 40, i % 7, i);
        const QString id = i % 2 == 0 && i / 2 < removalCount ? removed[i / 2] : newUuidString();
        copies.append(FocusSpan{id, Date::fromReferenceSeconds(600000000 + i * 60.0),
                                Date::fromReferenceSeconds(600000000 + i * 60.0 + 55), QStringLiteral("hook"),
                                QStringLiteral("focus_changed"), snapshot, snapshot});
    }
    QFile backup(folder + QStringLiteral("/focus-history.json.bak"));
    backup.open(QIODevice::WriteOnly);
    backup.write(focusSpanJSONFileBytes(copies));
    folders.emplace(removalCount, folder);
    return folder;
}

void BM_LoadHistoryRemembering(benchmark::State &state)
{
    const int removalCount = int(state.range(0));
    const QString folder = rememberingFolder(removalCount);
    for (auto _ : state) {
        DailyProjectActivityStore daily(folder + QStringLiteral("/daily-project-activity.json"));
        auto c = configuration(folder, &daily);
        // An application's start, but one that writes nothing: every start finds the same.
        c.recording = FocusHistoryStore::Recording::readsOnly;
        FocusHistoryStore store(std::move(c));
        benchmark::DoNotOptimize(store.spans().size());
    }
    const qint64 bytes = QFileInfo(folder + QStringLiteral("/focus-history.sqlite")).size();
    const qint64 without = QFileInfo(rememberingFolder(0) + QStringLiteral("/focus-history.sqlite")).size();
    state.counters["file MB"] = double(bytes) / 1e6;
    if (removalCount > 0)
        state.counters["bytes/removal"] = double(bytes - without) / removalCount;
}
BENCHMARK(BM_LoadHistoryRemembering)
    ->Arg(0)
    ->Arg(365000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The check of the file's pages that the load runs beside its read (SQLite's quick
// check); a damaged file is found by it. Its full integrity check, which also compares
// every index with the table, takes about twice as long.
void BM_CheckIntegrity(benchmark::State &state)
{
    const QString folder = historyFolder(int(state.range(0)));
    const FocusHistoryDatabase database(folder + QStringLiteral("/focus-history.sqlite"));
    for (auto _ : state) {
        if (database.checkIntegrity() != FocusHistoryDatabase::Integrity::sound) {
            state.SkipWithError("the history is not sound");
            break;
        }
    }
}
BENCHMARK(BM_CheckIntegrity)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The stores' timers need an application object; no event loop runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
