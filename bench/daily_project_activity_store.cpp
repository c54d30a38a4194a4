// The daily-activity file over a long history, with the ids of 100,000 counted spans and
// two years of days over 40 projects in it: the write a quit waits for after it closes
// the last span, and the start's read, which a quit during the start waits for until it
// looks at the quit next.

#include "history_bench_data.h"

#include "models/json_coding.h"
#include "writable/writable_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace qm {
namespace {

using bench::benchSnapshot;
using bench::historySize;
using bench::spanSeconds;

FocusSpan closedSpan(int serial)
{
    const FocusSnapshot snapshot = benchSnapshot(serial);
    const Date start = Date::fromReferenceSeconds(700000000 + serial * spanSeconds);
    return FocusSpan{newUuidString(), start, start.addingSeconds(spanSeconds - 5), QStringLiteral("hook"),
                     QStringLiteral("focus_changed"), snapshot, snapshot};
}

// The file a first start makes from the history, written once for every benchmark.
const QString &dailyFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.path() + QStringLiteral("/daily-project-activity.json");
        DailyProjectActivityStore store(file);
        QList<FocusSpan> spans;
        spans.reserve(historySize);
        for (int i = 0; i < historySize; ++i)
            spans.append(closedSpan(i));
        store.ingestClosedSpansIfNeeded(spans);
        store.flush();
        return file;
    }();
    return path;
}

// One more span counted and the file written at once, as at quit. With 1 the file is as
// this process read it or wrote it last; with 0 another process has just rewritten it
// (the service's catch-up, say), so the write reads it back and decodes it first.
void BM_WriteAfterOneSpan(benchmark::State &state)
{
    const bool ours = state.range(0) == 1;
    const QString &path = dailyFile();
    DailyProjectActivityStore store(path, DailyProjectActivityStore::Writes::duringRun, 60000);
    const QByteArray written = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    int serial = historySize;
    for (auto _ : state) {
        if (!ours) {
            state.PauseTiming();
            writeFileAtomically(path, written);
            state.ResumeTiming();
        }
        store.ingestClosedSpan(closedSpan(serial++));
        store.flush();
    }
    state.counters["MB"] = double(written.size()) / 1e6;
}
BENCHMARK(BM_WriteAfterOneSpan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The start's read of the file. With 0 as the store writes it, read a block at a time;
// with 1 indented, as an older version or a hand edit may leave it, parsed whole.
void BM_ReadTheFile(benchmark::State &state)
{
    const QByteArray written = [] {
        QFile file(dailyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/daily-project-activity.json");
    const auto object = parseJsonObject(written);
    writeFileAtomically(path, state.range(0) == 1 && object ? QJsonDocument(*object).toJson() : written);
    for (auto _ : state) {
        const auto counts = DailyProjectActivityStore::Counts::read(path, CancelToken());
        benchmark::DoNotOptimize(counts);
        if (!counts || counts->ingestedSpanIDs.size() != historySize)
            state.SkipWithError("the file did not read back");
    }
}
BENCHMARK(BM_ReadTheFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
} // namespace qm

int main(int argc, char **argv)
{
    // The store's write timer needs an application object; no event loop runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
