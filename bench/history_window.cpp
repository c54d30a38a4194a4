// The History window's model over a history of 100,000 focus spans (about two years of
// ten-minute spans over 40 projects, each with a few new tool calls, changed files and
// now and then a commit or a process): a reload with the default range (the last 90
// days, one page of 500) and with All Time at a page of 5,000; a rebuild per keystroke
// of the search text over 5,000 loaded spans, in both modes; and the export files of
// 5,000 and of 100,000 spans, with the peak memory the largest one adds.
// Targets: reload 30 ms (default) and 120 ms (5,000); keystroke 16 ms; exports of 5,000
// 200 ms (JSON) and 100 ms (Markdown).

#include "history_bench_data.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qm;
using bench::History;
using bench::historyEnd;
using bench::historySize;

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
