// A cross-project git activity refresh over 10 generated repositories of 2,000 commits
// each (all inside the range), cold (new caches, every git query runs) and warm (a
// repeat within the cache lifetime, which runs no git). The cold refresh is timed with
// one git run at a time and with one per core. "git_runs" counts runs per refresh.

#include "history/global_git_activity_service.h"
#include "probes/command_runner.h"
#include "support/shell_or_die.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

constexpr int repositoryCount = 10;
constexpr int commitsPerRepository = 2000;
// 2024-03-08 00:00 UTC; commits run back from here, one every five minutes.
constexpr double rangeEnd1970 = 1709856000;

struct Fixture {
    QTemporaryDir folder;
    QStringList paths;
    qm::GlobalGitActivityDateRange range{qm::Date::fromSecondsSince1970(rangeEnd1970 - 8 * 86400),
                                         qm::Date::fromSecondsSince1970(rangeEnd1970)};
    qm::Date now = qm::Date::fromSecondsSince1970(rangeEnd1970 - 60);
    bool ok = true;
};

// fast-import builds a 2,000-commit history in well under a second, where one
// `git commit` per commit would take minutes.
QByteArray fastImportStream(int repository)
{
    QByteArray stream;
    for (int i = 1; i <= commitsPerRepository; ++i) {
        const qint64 time = qint64(rangeEnd1970) - 300 * qint64(commitsPerRepository - i + 1);
        const QByteArray subject = "Change " + QByteArray::number(i) + " of project " + QByteArray::number(repository) + "\n";
        QByteArray content;
        for (int line = 0; line < 6; ++line)
            content += "line " + QByteArray::number(line) + " revision " + QByteArray::number(i) + "\n";
        stream += "commit refs/heads/main\nmark :" + QByteArray::number(i) + "\n";
        stream += "committer Bench <bench@example.com> " + QByteArray::number(time) + " +0000\n";
        stream += "data " + QByteArray::number(subject.size()) + "\n" + subject;
        if (i > 1)
            stream += "from :" + QByteArray::number(i - 1) + "\n";
        stream += "M 644 inline src/file-" + QByteArray::number(i % 40) + ".txt\n";
        stream += "data " + QByteArray::number(content.size()) + "\n" + content + "\n";
    }
    return stream;
}

Fixture &fixture()
{
    static Fixture *shared = [] {
        auto *f = new Fixture;
        std::vector<int> repositories(repositoryCount);
        for (int r = 0; r < repositoryCount; ++r) {
            repositories[size_t(r)] = r;
            f->paths << f->folder.path() + QStringLiteral("/project-%1").arg(r);
        }
        QtConcurrent::blockingMap(repositories, [f](int r) {
            const QString streamPath = f->folder.path() + QStringLiteral("/stream-%1").arg(r);
            QFile stream(streamPath);
            if (!stream.open(QIODevice::WriteOnly) || stream.write(fastImportStream(r)) < 0)
                std::exit(1);
            stream.close();
            // fast-import grows its heap in many small steps; a larger pad saves seconds
            // on machines where each step is costly.
            qm::shellOrDie(QStringLiteral("mkdir -p '%1' && cd '%1' && git init -q -b main && "
                                          "MALLOC_TOP_PAD_=268435456 git fast-import --quiet < '%2' "
                                          "&& git reset -q --hard main")
                               .arg(f->paths[r], streamPath),
                           f->folder.path());
        });
        return f;
    }();
    return *shared;
}

std::atomic<qint64> g_gitRuns{0};

qm::CommandResult countingRunner(const QStringList &arguments, double timeout)
{
    ++g_gitRuns;
    return qm::runCommand(arguments, timeout);
}

// A git run that hit the time-out would leave its figure empty and flatter the time.
void checkSnapshot(benchmark::State &state, const qm::GlobalGitActivitySnapshot &snapshot)
{
    bool complete = snapshot.projects.size() == repositoryCount && snapshot.recentCommits.size() == 24;
    for (const qm::GlobalGitProjectActivity &project : snapshot.projects) {
        complete = complete && project.commitsToday == commitsPerRepository && project.commitTimestamps.size() == 1000 &&
                   project.linesAdded > 0 && project.branchName == QStringLiteral("main");
    }
    if (!complete)
        state.SkipWithError("incomplete snapshot (a git run timed out?)");
}

void BM_ColdRefresh(benchmark::State &state)
{
    Fixture &f = fixture();
    const int parallelRuns = int(state.range(0));
    qint64 runs = 0;
    for (auto _ : state) {
        qm::GlobalGitActivityService service(countingRunner, parallelRuns);
        const qint64 before = g_gitRuns;
        checkSnapshot(state, service.snapshot(f.paths, f.range, f.now, false));
        runs = g_gitRuns - before;
    }
    state.counters["git_runs"] = double(runs);
}
// 0: one git run per core at a time.
BENCHMARK(BM_ColdRefresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WarmRefresh(benchmark::State &state)
{
    Fixture &f = fixture();
    qm::GlobalGitActivityService service(countingRunner, 0);
    checkSnapshot(state, service.snapshot(f.paths, f.range, f.now, false));
    const qint64 before = g_gitRuns;
    for (auto _ : state)
        checkSnapshot(state, service.snapshot(f.paths, f.range, f.now.addingSeconds(30), false));
    state.counters["git_runs"] = double(g_gitRuns - before);
}
BENCHMARK(BM_WarmRefresh)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
