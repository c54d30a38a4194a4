// What one save of a settings file costs through the checked writer (a temporary file
// written, synced and closed with every step checked, then renamed over the old one),
// against the way it was written before (a plain QSaveFile: open, write, commit).
// Target: the checked writer within 10% of QSaveFile; the ratio is printed at the end.
//   SettingsWrite/QSaveFile, SettingsWrite/AtomicFile: app-filter.json's bytes written
//              over the previous file, nothing else.
//   AppFilterSave: app-filter.json saved with a change (read back and decoded for the
//              unreadable check, then written).
//   DailyActivityWrite: one more span counted into daily-project-activity.json that
//              already holds 1,000 or 100,000 span ids, written at once (the file read
//              back and decoded first), waiting for the write thread to finish.

#include "base/atomic_file.h"
#include "history/daily_project_activity_store.h"
#include "placement/panel_preferences.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace qm;

PersistedPanelPreferences preferences()
{
    PersistedPanelPreferences p;
    p.enabled = true;
    p.bundleIDs = {QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("net.kovidgoyal.kitty"),
                   QStringLiteral("org.alacritty"), QStringLiteral("org.gnome.Terminal")};
    p.sidebarEdge = SidebarEdge::right;
    p.showsBothEdges = false;
    p.tuckTabVerticalFraction = 0.42;
    p.bottomPanelHeight = 260;
    p.leftSidebarWidth = 320;
    p.rightSidebarWidth = 340;
    p.lastScreenID = 1;
    p.preferredScreenID = 1;
    return p;
}

// Two versions of the file, written in turn so that every write changes it.
std::array<QByteArray, 2> settingsBytes()
{
    PersistedPanelPreferences p = preferences();
    const QByteArray on = QJsonDocument(p.toJson()).toJson(QJsonDocument::Compact);
    p.enabled = false;
    return {on, QJsonDocument(p.toJson()).toJson(QJsonDocument::Compact)};
}

bool writeWithQSaveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void BM_SettingsWrite_QSaveFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/app-filter.json");
    const auto bytes = settingsBytes();
    int turn = 0;
    for (auto _ : state) {
        if (!writeWithQSaveFile(path, bytes[size_t(turn++ % 2)]))
            state.SkipWithError("QSaveFile failed");
    }
}
BENCHMARK(BM_SettingsWrite_QSaveFile)
    ->Name("SettingsWrite/QSaveFile")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_SettingsWrite_AtomicFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/app-filter.json");
    const auto bytes = settingsBytes();
    int turn = 0;
    for (auto _ : state) {
        if (AtomicFile::write(path, bytes[size_t(turn++ % 2)]))
            state.SkipWithError("AtomicFile failed");
    }
}
BENCHMARK(BM_SettingsWrite_AtomicFile)
    ->Name("SettingsWrite/AtomicFile")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_AppFilterSave(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/app-filter.json");
    PersistedPanelPreferences saved = preferences();
    for (auto _ : state) {
        saved.enabled = !saved.enabled;
        benchmark::DoNotOptimize(PanelPreferencesFile::save(path, saved));
    }
}
BENCHMARK(BM_AppFilterSave)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

FocusSpan span(int n)
{
    FocusSnapshot snapshot;
    snapshot.projectPath = QStringLiteral("/home/dev/work/project-%1").arg(n % 40);
    snapshot.paneID = QStringLiteral("%%1").arg(n % 7);
    snapshot.sessionName = QStringLiteral("dev");
    const Date start = Date::fromSecondsSince1970(1'767'225'600 + n * 90.0);
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), start, start.addingSeconds(80),
            QStringLiteral("hook"), QStringLiteral("focus_changed"), snapshot, snapshot};
}

void BM_DailyActivityWrite(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/daily-project-activity.json");
    QList<FocusSpan> spans;
    for (int i = 0; i < state.range(0); ++i)
        spans.append(span(i));
    DailyProjectActivityStore store(path);
    store.ingestClosedSpansIfNeeded(spans);
    store.flush();
    int next = int(state.range(0));
    for (auto _ : state) {
        store.ingestClosedSpansIfNeeded(QList<FocusSpan>{span(next++)});
        store.flush();
    }
}
BENCHMARK(BM_DailyActivityWrite)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The console output, and the medians of the two writers kept for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio() const
    {
        const auto old = m_medians.find("SettingsWrite/QSaveFile");
        const auto checked = m_medians.find("SettingsWrite/AtomicFile");
        if (old == m_medians.end() || checked == m_medians.end() || old->second <= 0)
            return;
        const double ratio = checked->second / old->second;
        std::printf("\nSettings write, median: AtomicFile %.1f us, QSaveFile %.1f us, ratio %.3f "
                    "(target: within 10%%, at most 1.10): %s\n",
                    checked->second, old->second, ratio, ratio <= 1.10 ? "met" : "NOT met");
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    // The daily store's timer needs an application object; no event loop runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
