// The History window's model over a history of 100,000 focus spans (about two years of
// ten-minute spans over 40 projects, each with a few new tool calls, changed files and
// now and then a commit or a process): a reload with the default range (the last 90
// days, one page of 500) and with All Time at a page of 5,000; a rebuild per keystroke
// of the search text over 5,000 loaded spans, in both modes; and the export files of
// 5,000 and of 100,000 spans, with the peak memory the largest one adds.
// Targets: reload 30 ms (default) and 120 ms (5,000); keystroke 16 ms; exports of 5,000
// 200 ms (JSON) and 100 ms (Markdown).

#include "history/daily_project_activity_store.h"
#include "history/focus_history_store.h"
#include "history/history_window_model.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qm;

constexpr int historySize = 100000;
constexpr double spanSeconds = 600;

FocusSnapshot benchSnapshot(int serial)
{
    const int project = serial % 40;
    const QString path = QStringLiteral("/home/dev/work/project-%1").arg(project);
    FocusSnapshot s;
    s.focusSource = serial % 11 == 0 ? FocusSourceKind::codex : FocusSourceKind::tmux;
    s.focusIdentifier = QStringLiteral("%%1").arg(serial % 7);
    s.focusTitle = QStringLiteral("dev:%1.0").arg(serial % 7);
    s.projectPath = path;
    s.paneID = s.focusIdentifier;
    s.sessionName = QStringLiteral("dev");
    s.windowIndex = QString::number(serial % 7);
    s.paneIndex = QStringLiteral("0");
    s.currentPath = path;
    s.currentCommand = QStringLiteral("claude");
    s.recentToolNames = QStringList{QStringLiteral("Edit"), QStringLiteral("Bash"), QStringLiteral("Read")};
    s.openTodoTitles = QStringList{QStringLiteral("Write the parser tests %1").arg(serial / 400)};
    s.changedGitFiles = QStringList{QStringLiteral("src/parser.cpp"), QStringLiteral("src/parser.h")};
    QList<FocusToolActivity> tools;
    for (int i = 0; i < 3; ++i)
        tools.append({QStringLiteral("claudeCode|6f1c2a|toolu_%1").arg(serial * 10 + i),
                      Date::fromReferenceSeconds(700000000 + serial * spanSeconds + i), QStringLiteral("Edit"),
                      QStringLiteral("src/parser.cpp: replace the token loop\nand the lexer"),
                      QStringLiteral("succeeded")});
    s.toolActivities = tools;
    s.gitActivities = QList<FocusGitActivity>{
        {QStringLiteral("M|src/parser.cpp|%1").arg(serial / 3), QStringLiteral("src/parser.cpp"), QStringLiteral("M"),
         QStringLiteral("@@ -10,6 +10,9 @@\n-    next();\n+    advance();\n"), 3, 1},
        {QStringLiteral("R|src/old.h|%1").arg(serial / 5), QStringLiteral("src/old.h -> src/parser.h"),
         QStringLiteral("R"), std::nullopt, 1, 0}};
    s.commitActivities = QList<FocusCommitActivity>{
        {QStringLiteral("c%1").arg(serial / 6), QStringLiteral("Parse nested tokens, step %1").arg(serial / 6)}};
    s.processActivities = QList<FocusProcessActivity>{
        {QStringLiteral("%1|vite").arg(4000 + serial / 20), QStringLiteral("vite"),
         QStringLiteral("node node_modules/.bin/vite --port 5173")}};
    s.goalActivities = QList<FocusGoalActivity>{{QStringLiteral("goal|%1").arg(serial / 50),
                                                 Date::fromReferenceSeconds(700000000 + serial * spanSeconds),
                                                 QStringLiteral("Finish the parser"), QStringLiteral("active"),
                                                 std::nullopt, std::nullopt, std::nullopt}};
    return s;
}

Date historyEnd()
{
    return Date::fromReferenceSeconds(700000000 + historySize * spanSeconds);
}

// One store over a generated history, opened once for every benchmark.
struct History {
    QTemporaryDir dir;
    std::unique_ptr<DailyProjectActivityStore> daily;
    std::unique_ptr<FocusHistoryStore> store;

    History()
    {
        const QString folder = dir.path();
        QList<FocusSpan> spans;
        spans.reserve(historySize);
        for (int i = 0; i < historySize; ++i) {
            const FocusSnapshot snapshot = benchSnapshot(i);
            const Date start = Date::fromReferenceSeconds(700000000 + i * spanSeconds);
            spans.append(FocusSpan{newUuidString(), start, start.addingSeconds(spanSeconds - 5), QStringLiteral("hook"),
                                   QStringLiteral("focus_changed"), snapshot, snapshot});
        }
        FocusHistoryDatabase(folder + QStringLiteral("/focus-history.sqlite")).upsertSpans(spans);
        daily = std::make_unique<DailyProjectActivityStore>(folder + QStringLiteral("/daily-project-activity.json"));
        FocusHistoryStore::Configuration c;
        c.folderPath = folder;
        c.legacyFolderPath = folder + QStringLiteral("/legacy");
        c.recording = FocusHistoryStore::Recording::readsOnly;
        c.userDefaults = UserDefaults(folder + QStringLiteral("/Quillmarsh.conf"));
        c.dailyProjectActivityStore = daily.get();
        store = std::make_unique<FocusHistoryStore>(std::move(c));
    }

    static History &shared()
    {
        static History history;
        return history;
    }

    std::unique_ptr<HistoryWindowModel> model()
    {
        HistoryWindowModel::Dependencies d;
        FocusHistoryStore *s = store.get();
        d.timelineEntries = [s](const std::optional<DateInterval> &within,
                                const std::optional<QSet<FocusSourceKind>> &sources, int limit, Date now) {
            return s->timelineEntries(std::nullopt, std::nullopt, within, sources, limit, now);
        };
        d.userDefaults = UserDefaults(dir.path() + QStringLiteral("/Quillmarsh.conf"));
        return std::make_unique<HistoryWindowModel>(std::move(d));
    }

    // A model with `count` spans of All Time loaded.
    std::unique_ptr<HistoryWindowModel> loaded(int count)
    {
        auto m = model();
        m->setSelectedDateRange(HistoryDateRangePreset::allTime);
        m->setLoadedEntryLimit(count);
        m->reload(historyEnd());
        return m;
    }
};

void BM_ReloadDefaultRange(benchmark::State &state)
{
    auto model = History::shared().model();
    for (auto _ : state)
        model->reload(historyEnd());
    state.counters["spans"] = double(model->entries().size());
}
BENCHMARK(BM_ReloadDefaultRange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_ReloadAllTimePageOf5000(benchmark::State &state)
{
    auto model = History::shared().model();
    model->setSelectedDateRange(HistoryDateRangePreset::allTime);
    model->setLoadedEntryLimit(5000);
    for (auto _ : state)
        model->reload(historyEnd());
    state.counters["spans"] = double(model->entries().size());
}
BENCHMARK(BM_ReloadAllTimePageOf5000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

// Typing "parse" and deleting it again, one rebuild per keystroke.
void searchKeystrokes(benchmark::State &state, HistoryTimelineMode mode)
{
    auto model = History::shared().loaded(5000);
    model->setTimelineMode(mode);
    const QStringList texts{"p", "pa", "par", "pars", "parse", "pars", "par", "pa", "p", ""};
    qsizetype i = 0;
    for (auto _ : state)
        model->setSearchQuery(texts[i++ % texts.size()]);
    state.counters["loaded"] = double(model->loadedEntries().size());
}
void BM_SearchKeystrokeFocus(benchmark::State &state) { searchKeystrokes(state, HistoryTimelineMode::focus); }
void BM_SearchKeystrokeActions(benchmark::State &state) { searchKeystrokes(state, HistoryTimelineMode::actions); }
BENCHMARK(BM_SearchKeystrokeFocus)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchKeystrokeActions)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory in KiB; writing 5 to clear_refs starts a new peak.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 currentResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void exportSpans(benchmark::State &state, HistoryExportFormat format)
{
    auto model = History::shared().loaded(int(state.range(0)));
    const QList<HistoryTimelineEntry> entries = model->entries();
    const HistoryExportFilters filters = model->exportFilters();
    qsizetype bytes = 0;
    qint64 addedPeak = 0;
    for (auto _ : state) {
        resetPeakResident();
        const qint64 before = currentResidentKiB();
        const HistoryExportData data = exportData(entries, format, filters, historyEnd());
        bytes = data.bytes.size();
        addedPeak = std::max(addedPeak, peakResidentKiB() - before);
    }
    state.counters["spans"] = double(entries.size());
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["peakAddedMB"] = double(addedPeak) / 1024;
}
void BM_ExportJson(benchmark::State &state) { exportSpans(state, HistoryExportFormat::json); }
void BM_ExportMarkdown(benchmark::State &state) { exportSpans(state, HistoryExportFormat::markdown); }
BENCHMARK(BM_ExportJson)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportMarkdown)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportJson)->Arg(historySize)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExportMarkdown)->Arg(historySize)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    History::shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
