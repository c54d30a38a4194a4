// The file-tree walk on generated projects of 5,000 and 200,000 files, in one run, with
// the entry cap of the files module (depth 6, 2,500 entries). Both trees have the same
// shape (groups of 20 folders of 100 files each), so the cap is what keeps the second
// walk as cheap as the first. Target: the 200,000-file walk within 1.5x of the 5,000-file one,
// comparing the best repetition of each.

#include "probes/file_tree.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFilesPerFolder = 100;
constexpr int kFoldersPerGroup = 20;

QByteArray numbered(const char *prefix, int number)
{
    return QByteArray(prefix) + QByteArray::number(number).rightJustified(4, '0');
}

// g0000/d0000/f0000 ...: `fileCount` empty files.
bool generateTree(const QByteArray &root, int fileCount)
{
    int made = 0;
    for (int group = 0; made < fileCount; ++group) {
        const QByteArray groupPath = root + '/' + numbered("g", group);
        if (::mkdir(groupPath.constData(), 0755) != 0)
            return false;
        for (int folder = 0; folder < kFoldersPerGroup && made < fileCount; ++folder) {
            const QByteArray folderPath = groupPath + '/' + numbered("d", folder);
            if (::mkdir(folderPath.constData(), 0755) != 0)
                return false;
            for (int file = 0; file < kFilesPerFolder && made < fileCount; ++file, ++made) {
                const QByteArray filePath = folderPath + '/' + numbered("f", file);
                const int fd = ::open(filePath.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                if (fd < 0)
                    return false;
                ::close(fd);
            }
        }
    }
    return true;
}

struct GeneratedTree {
    std::unique_ptr<QTemporaryDir> folder;
    bool ok = false;
};

// Each size is generated once per run and removed when the process ends.
const GeneratedTree &treeOf(int fileCount)
{
    static std::map<int, GeneratedTree> trees;
    GeneratedTree &tree = trees[fileCount];
    if (!tree.folder) {
        tree.folder = std::make_unique<QTemporaryDir>();
        tree.ok = tree.folder->isValid() && generateTree(QFile::encodeName(tree.folder->path()), fileCount);
    }
    return tree;
}

std::map<int, double> g_secondsPerWalk;

void BM_FileTreeWalk(benchmark::State &state)
{
    const int fileCount = int(state.range(0));
    const GeneratedTree &tree = treeOf(fileCount);
    if (!tree.ok) {
        state.SkipWithError("could not generate the tree");
        return;
    }
    const QString root = tree.folder->path();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QList<qm::FileTreeEntry> entries = qm::buildFileTree(root, 6, 2500);
        if (entries.size() != 2500)
            state.SkipWithError("the walk did not stop at the cap");
        benchmark::DoNotOptimize(entries);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (state.iterations() == 0)
        return;
    // With repetitions, the best run stands for the size: the least disturbed by other load.
    const double perWalk = elapsed.count() / double(state.iterations());
    const auto known = g_secondsPerWalk.find(fileCount);
    if (known == g_secondsPerWalk.end() || perWalk < known->second)
        g_secondsPerWalk[fileCount] = perWalk;
}
BENCHMARK(BM_FileTreeWalk)->Arg(5000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Repetitions in random order, so that a burst of other load on the machine does not
    // fall on one size only; flags given on the command line come later and win.
    std::vector<char *> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=10";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving});
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_secondsPerWalk.count(5000) && g_secondsPerWalk.count(200000)) {
        const double small = g_secondsPerWalk[5000];
        const double large = g_secondsPerWalk[200000];
        std::printf("best walk of 5,000 files: %.3f ms; of 200,000 files: %.3f ms; ratio %.2fx (target <= 1.5x)\n",
                    small * 1e3, large * 1e3, large / small);
    }
    return 0;
}
