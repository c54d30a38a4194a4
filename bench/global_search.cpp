// The global search.
//   Sections: one keystroke's derivation of every section (no cache) over 20,000
//     file-tree entries, 2,000 tool calls and 4,000 history lines, for a query that
//     matches often (the caps end the walks early), one that matches a few items and one
//     that matches nothing (every list walked whole). Target: at most 10 ms.
//   RepoSearch/N: from the last keystroke to the applied repository matches over a
//     generated repository of N files (a fifth of them documentation and configuration
//     files), including the 0.18 s wait; the event loop runs meanwhile and `max_gap_ms`
//     is its longest pause (the main thread never waits for rg). `timed_out` is 1 when
//     rg ran into its 2.5 s limit, which gives no matches. Target for 50,000 files: the
//     median at most 0.18 s + 300 ms.
//   RepoSearchTimedOut: an `rg` that never answers (first on PATH): the search gives up
//     after 2.5 s with no matches while the event loop keeps running.

#include "search/global_search_model.h"
#include "search/global_search_results.h"
#include "store/sidebar_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

qm::GlobalSearchSources largeSources()
{
    qm::GlobalSearchSources sources;
    sources.currentProjectPath = QStringLiteral("/work/app");
    sources.tmuxGitRootPath = sources.currentProjectPath;
    for (int i = 0; i < 20000; ++i) {
        const QString name = QStringLiteral("component%1.tsx").arg(i);
        sources.tmuxFileTree.append({QStringLiteral("src/features/area%1/").arg(i / 100) + name, name, 3, false});
    }
    for (int i = 0; i < 2000; ++i)
        sources.toolCallTimeline.append({qm::AgentSessionSource::claudeCode, QStringLiteral("session"),
                                         sources.currentProjectPath, qm::Date::now().addingSeconds(-i),
                                         QStringLiteral("Read"), QStringLiteral("src/features/area%1/component%2.tsx").arg(i / 100).arg(i),
                                         qm::ToolCallStatus::succeeded, QString::number(i)});
    for (int i = 0; i < 4000; ++i)
        sources.tmuxGitHistory.append(QStringLiteral("* %1 2026-05-%2 Refine area %3 layout (#%4)")
                                          .arg(QString::number(0x1000000 + i, 16))
                                          .arg(10 + i % 20)
                                          .arg(i / 100)
                                          .arg(i));
    for (int i = 0; i < 60; ++i)
        sources.tmuxGitStatusEntries.append({QStringLiteral("src/features/area%1/component%2.tsx").arg(i).arg(i),
                                             qm::GitFileStatus::modified, QStringLiteral("@@ -1 +1 @@\n-a\n+b\n")});
    return sources;
}

void sections(benchmark::State &state, const QString &query)
{
    const qm::GlobalSearchSources sources = largeSources();
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<qm::SearchSection> found = qm::GlobalSearchResults::sections(sources, query, {});
        count = qm::GlobalSearchResults::totalResultCount(found);
        benchmark::DoNotOptimize(count);
    }
    state.counters["results"] = double(count);
}

void BM_SectionsManyMatches(benchmark::State &state)
{
    sections(state, QStringLiteral("area"));
}

void BM_SectionsFewMatches(benchmark::State &state)
{
    sections(state, QStringLiteral("component1999"));
}

void BM_SectionsNoMatch(benchmark::State &state)
{
    sections(state, QStringLiteral("nothing matches this"));
}

// A repository of `files` files, 1,000 per folder; every fifth is a Markdown or JSON
// file, the rest code. Made once per size for the process.
const QString &generatedRepository(int files)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, QString> paths;
    auto &folder = folders[files];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QString root = folder->path();
        for (int i = 0; i < files; ++i) {
            const QString dir = root + QStringLiteral("/pkg%1").arg(i / 1000);
            if (i % 1000 == 0)
                QDir().mkpath(dir);
            const char *suffix = i % 5 == 0 ? (i % 10 == 0 ? ".md" : ".json") : ".ts";
            QFile file(dir + QStringLiteral("/file%1").arg(i) + QLatin1StringView(suffix));
            file.open(QIODevice::WriteOnly);
            file.write("line one of the file\nsecond line with words " + QByteArray::number(i) + "\nthird line\n");
        }
        paths[files] = root;
    }
    return paths[files];
}

class FocusedStore {
public:
    explicit FocusedStore(const QString &project)
    {
        store = std::make_unique<qm::SidebarStore>(qm::SidebarStoreConfiguration::headlessService());
        qm::TmuxPollResult poll;
        poll.pane = qm::TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"),
                                        QStringLiteral("%1"), project, QStringLiteral("zsh"), qm::DetectedBinary::unknown};
        poll.projectRootPath = project;
        poll.statusText = QStringLiteral("Following");
        poll.updatedAt = qm::Date::now();
        store->applyTmuxPollResult(poll);
    }
    std::unique_ptr<qm::SidebarStore> store;
};

void BM_RepoSearch(benchmark::State &state)
{
    const QString &project = generatedRepository(int(state.range(0)));
    FocusedStore focused(project);
    qm::GlobalSearchModel model(*focused.store);
    double maxGap = 0;
    double timedOut = 0;
    qsizetype matches = 0;
    int round = 0;
    for (auto _ : state) {
        // A query found in every file: rg reads them all (one line each).
        const QString query = (round++ % 2 == 0) ? QStringLiteral("second line") : QStringLiteral("SECOND LINE");
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer tick;
        tick.start();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, double(tick.nsecsElapsed()) / 1e6);
            tick.restart();
        });
        ticker.start(1);
        model.setQuery(query);
        while (model.isSearchingRepo())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        matches = model.repoContentMatches().size();
        timedOut = clock.elapsed() > 2500 && matches == 0 ? 1 : 0;
        model.setQuery(QString());
    }
    state.counters["matches"] = double(matches);
    state.counters["max_gap_ms"] = maxGap;
    state.counters["timed_out"] = timedOut;
}

void BM_RepoSearchTimedOut(benchmark::State &state)
{
    QTemporaryDir bin;
    QFile script(bin.path() + QStringLiteral("/rg"));
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nexec sleep 60\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    state.counters["matches"] = 0;
    BM_RepoSearch(state);
    qputenv("PATH", path);
}

BENCHMARK(BM_SectionsManyMatches)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SectionsFewMatches)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SectionsNoMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepoSearch)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepoSearchTimedOut)->Arg(1000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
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
