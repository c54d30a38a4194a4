// The tmux monitor's git load of a project it has not shown yet (status, worktrees,
// history with its author lookups, both diffs) against its routine refresh of the same
// project when nothing moved (status and worktrees alone). The first is what the git
// cards wait for after a switch to another project.
//
// The repository is generated: 2,000 files over 2,000 commits, 200 of them modified in
// the working tree. BENCH_GIT_REFRESH_REPO names another to use instead, such as the
// large one scripts/bench-tab-click keeps under ~/.cache/quillmarsh-bench.

#include "probes/command_runner.h"
#include "support/shell_or_die.h"
#include "tmux/tmux_monitor_git_refresh.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace qm::TmuxGitRefresh;

constexpr int fileCount = 2000;
constexpr int commitCount = 2000;
constexpr int modifiedCount = 200;

// One commit per file until every file exists, then edits of the first ones; fast-import
// makes the history in well under a second.
QByteArray fastImportStream()
{
    QByteArray stream;
    for (int i = 1; i <= commitCount; ++i) {
        const QByteArray subject = "Change " + QByteArray::number(i) + "\n";
        const QByteArray content = "revision " + QByteArray::number(i) + "\n";
        stream += "commit refs/heads/main\nmark :" + QByteArray::number(i) + "\n";
        stream += "committer Bench <bench@example.com> " + QByteArray::number(1700000000 + i * 60) + " +0000\n";
        stream += "data " + QByteArray::number(subject.size()) + "\n" + subject;
        if (i > 1)
            stream += "from :" + QByteArray::number(i - 1) + "\n";
        stream += "M 644 inline src/d" + QByteArray::number(i % 40) + "/file-" + QByteArray::number(i % fileCount)
            + ".txt\n";
        stream += "data " + QByteArray::number(content.size()) + "\n" + content + "\n";
    }
    return stream;
}

QString repositoryPath()
{
    static const QString path = [] {
        if (const QByteArray given = qgetenv("BENCH_GIT_REFRESH_REPO"); !given.isEmpty())
            return QString::fromLocal8Bit(given);
        static QTemporaryDir folder;
        const QString repo = folder.path() + QStringLiteral("/project");
        QFile stream(folder.path() + QStringLiteral("/stream"));
        if (!stream.open(QIODevice::WriteOnly) || stream.write(fastImportStream()) < 0)
            std::exit(1);
        stream.close();
        qm::shellOrDie(QStringLiteral("mkdir -p project && cd project && git init -q -b main "
                                      "&& git config user.email bench@example.com && git config user.name Bench "
                                      "&& git fast-import --quiet < ../stream && git checkout -q main "
                                      "&& git ls-files | head -%1 | while read -r f; do echo edit >> \"$f\"; done")
                           .arg(modifiedCount),
                       folder.path());
        return repo;
    }();
    return path;
}

GitRefreshPlan newProjectPlan()
{
    GitRefreshPlan plan;
    plan.path = repositoryPath();
    plan.projectChanged = true;
    plan.worktreeDue = true;
    return plan;
}

void NewProjectLoad(benchmark::State &state)
{
    const GitRefreshPlan plan = newProjectPlan();
    GitRefreshData data;
    for (auto _ : state)
        benchmark::DoNotOptimize(data = loadGitRefreshData(plan));
    state.counters["changed_files"] = double(data.statusEntries.size());
    state.counters["history_lines"] = double(data.gitHistory.value_or(QStringList()).size());
}
BENCHMARK(NewProjectLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void UnchangedProjectRefresh(benchmark::State &state)
{
    const GitRefreshData first = loadGitRefreshData(newProjectPlan());
    GitRefreshPlan plan;
    plan.path = repositoryPath();
    plan.previousHash = first.hash;
    plan.historyBranch = first.branch;
    plan.historyHeadID = first.headID;
    plan.cachedSnapshot = first.worktreeSnapshot;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadGitRefreshData(plan));
}
BENCHMARK(UnchangedProjectRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
