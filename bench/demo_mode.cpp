// Switching demo mode on and off in the sidebar application's store, over a live state
// of realistic size (a focused project with 2,500 file-tree entries and 60 changed
// files, 120 tool calls, writable modules). Each switch is one store operation: the
// counter `announcements` is the number of change announcements per switch (1: no
// field is notified twice), `fields` the number of fields the switch announced.
// Target: each switch at most 5 ms.

#include "models/agent_context_models.h"
#include "store/dashboard_state.h"
#include "support/sidebar_bench_store.h"
#include "writable/project_checklist_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times a single flip of one boolean store field and counts the change signals it sets off. Bench
// fills a store through a poll result, an agent snapshot and checklist items, and only then starts
// listening to its signal. The measuring loop flips the field through Bench, timing one direction
// and undoing or preparing it with the clock paused. Listener and loop share Bench's two integers,
// so the loop must reset and copy them around the timed call.
struct Bench : qm::SidebarBenchStore {
    int announcements = 0;
    // Size of the latest announced set, overwritten by each announcement rather than summed.
    int fields = 0;

    Bench()
    {
        const QString project = folder.path() + QStringLiteral("/project");
        qm::TmuxPollResult poll;
        poll.pane = qm::TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"),
                                        QStringLiteral("%1"), project, QStringLiteral("claude"),
                                        qm::DetectedBinary::claudeCode};
        poll.gitRootPath = project;
        poll.projectRootPath = project;
        QList<qm::GitStatusEntry> status;
        for (int i = 0; i < 60; ++i)
            status.append({QStringLiteral("src/file%1.ts").arg(i), qm::GitFileStatus::modified, QStringLiteral("+x\n")});
        poll.gitStatusEntries = status;
        QList<qm::FileTreeEntry> tree;
        // Spreads the entries 50 to a folder: i = 2499 gives src/dir49/file2499.ts.
        for (int i = 0; i < 2500; ++i)
            tree.append({QStringLiteral("src/dir%1/file%2.ts").arg(i / 50).arg(i), QStringLiteral("file%1.ts").arg(i), 2,
                         false});
        poll.fileTree = tree;
        poll.statusText = QStringLiteral("Following main:1.0");
        poll.updatedAt = qm::Date::now();
        store->applyTmuxPollResult(poll);

        qm::AgentContextSnapshot snapshot;
        for (int i = 0; i < 120; ++i)
            snapshot.toolTimeline.append({qm::AgentSessionSource::claudeCode, QStringLiteral("s"), project,
                                          qm::Date::now().addingSeconds(-i), QStringLiteral("Read"),
                                          QStringLiteral("src/file%1.ts").arg(i), qm::ToolCallStatus::succeeded,
                                          QString::number(i)});
        snapshot.updatedAt = qm::Date::now();
        store->applyAgentContextSnapshot(snapshot);
        for (int i = 0; i < 20; ++i)
            store->projectChecklist().addProjectChecklistItem(QStringLiteral("Action %1").arg(i));
        // Delivers events the filling left queued before the listener is connected, so they do not
        // count towards a switch.
        QCoreApplication::processEvents();

        QObject::connect(store.get(), &qm::SidebarStore::changed, store.get(), [this](const qm::SidebarStoreFields &set) {
            ++announcements;
            fields = set.size();
        });
    }

    void switchTo(bool on) { store->set<qm::SidebarStoreField::IsDemoModeEnabled>(on); }
};

void measure(benchmark::State &state, bool measuringOn)
{
    // Built outside the loop, so filling the store is not timed.
    Bench bench;
    int announcements = 0;
    int fields = 0;
    for (auto _ : state) {
        // Puts demo mode on untimed, so that each timed switch off has something to undo.
        if (!measuringOn) {
            state.PauseTiming();
            bench.switchTo(true);
            state.ResumeTiming();
        }
        // Clears what the untimed switch on added; otherwise one announcement per switch would
        // read as 2.
        bench.announcements = 0;
        bench.switchTo(measuringOn);
        // Copied before the untimed switch back below, which runs the same listener and changes
        // both numbers.
        announcements = bench.announcements;
        fields = bench.fields;
        if (measuringOn) {
            state.PauseTiming();
            bench.switchTo(false);
            state.ResumeTiming();
        }
    }
    // These are the last iteration's values, not averages over the run.
    state.counters["announcements"] = announcements;
    state.counters["fields"] = fields;
}

void BM_DemoModeOn(benchmark::State &state)
{
    measure(state, true);
}

void BM_DemoModeOff(benchmark::State &state)
{
    measure(state, false);
}

// Figures are in microseconds, so the 5 ms target reads as 5000.
BENCHMARK(BM_DemoModeOn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DemoModeOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object and any store exist, so that later lookups of HOME find
    // the temporary folder.
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
