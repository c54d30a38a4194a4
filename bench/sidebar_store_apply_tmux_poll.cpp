// Applying a tmux poll to the sidebar application's store (focus tracking on), with 60
// git status entries and 2,500 file-tree entries: the tmux monitor does this on the
// main thread every 0.7 seconds. Three cases:
//   Unchanged: the same data again, as most polls bring it (freshly built lists, so the
//              store compares them element by element).
//   Changed:   one file-tree entry and one status entry differ from the last poll, so the
//              store writes, notifies, works out the focus and refreshes since-last-focus,
//              which has the focus history hand the open span's row to its background
//              writer (the write itself is off the main thread and not counted).
//   ChangedWithoutFocusTracking: the same on the headless service's store, which leaves
//              the focus history alone: the store's own share of the changed case.
// Target: the median of each well under a millisecond, and of the changed case on the
// headless store under 100 µs. The counter gives the announcements per poll: one for a
// poll that changed something, none for an unchanged one.

#include "store/tmux_project_state.h"
#include "support/sidebar_bench_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kStatusEntries = 60;
constexpr int kFileTreeEntries = 2500;
constexpr int kDistinctPolls = 16;

// Every text is built anew, so no two polls share string data.
qm::TmuxPollResult makePoll(const QString &project, int variant)
{
    qm::TmuxPollResult poll;
    poll.pane = qm::TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"),
                                    QStringLiteral("%1"), project, QStringLiteral("zsh"), qm::DetectedBinary::claudeCode};
    poll.paneToken = poll.pane->paneToken();
    poll.gitRootPath = project;
    poll.projectRootPath = project;
    QList<qm::GitStatusEntry> status;
    for (int i = 0; i < kStatusEntries; ++i)
        status.append({QStringLiteral("src/module%1/file%2.ts").arg(i / 10).arg(i), qm::GitFileStatus::modified, {}});
    status[0].fileName = QStringLiteral("src/changed%1.ts").arg(variant);
    poll.gitStatusEntries = status;
    QList<qm::FileTreeEntry> tree;
    for (int i = 0; i < kFileTreeEntries; ++i) {
        const QString name = QStringLiteral("file%1.ts").arg(i);
        tree.append({QStringLiteral("src/dir%1/").arg(i / 50) + name, name, 2, false});
    }
    tree[kFileTreeEntries - 1].name = QStringLiteral("last%1.ts").arg(variant);
    poll.fileTree = tree;
    poll.statusText = QStringLiteral("Following main:1.0");
    poll.detectionSource = QStringLiteral("hook");
    poll.updatedAt = qm::Date::now();
    return poll;
}

void applyPolls(benchmark::State &state, bool changing, bool tracksFocusHistory = true)
{
    qm::SidebarBenchStore bench(tracksFocusHistory);
    const QString project = bench.folder.path() + QStringLiteral("/project");
    std::vector<qm::TmuxPollResult> polls;
    for (int i = 0; i < kDistinctPolls; ++i)
        polls.push_back(makePoll(project, changing ? i : 0));
    bench.store->applyTmuxPollResult(makePoll(project, changing ? kDistinctPolls : 0));

    qint64 announcements = 0;
    QObject::connect(bench.store.get(), &qm::SidebarStore::changed, [&announcements] { ++announcements; });
    size_t next = 0;
    for (auto _ : state) {
        bench.store->applyTmuxPollResult(polls[next]);
        next = (next + 1) % polls.size();
    }
    benchmark::DoNotOptimize(bench.store->tmuxProject().tmuxFileTree.size());
    state.counters["announcementsPerPoll"] = double(announcements) / double(state.iterations());
}

void BM_ApplyUnchangedTmuxPoll(benchmark::State &state)
{
    applyPolls(state, false);
}

void BM_ApplyChangedTmuxPoll(benchmark::State &state)
{
    applyPolls(state, true);
}

void BM_ApplyChangedTmuxPollWithoutFocusTracking(benchmark::State &state)
{
    applyPolls(state, true, false);
}

BENCHMARK(BM_ApplyUnchangedTmuxPoll)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyChangedTmuxPoll)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyChangedTmuxPollWithoutFocusTracking)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Keep every file the store or the history might touch away from the real home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
