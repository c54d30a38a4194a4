// Ranking Claude Desktop's sessions as the focus service does once a second: 5,000
// session files in nested folders and 12 MB of local storage (four LevelDB-shaped files
// of 3 MB: binary framing, random values, a few session ids and a selected folder).
// Cold: a fresh store reads and scans everything (what every call cost when nothing was
// kept); Unchanged: the same store again, with nothing changed on disk, so it only walks
// and stats the files. Targets: cold <= 400 ms, unchanged <= 10 ms.
// PollMainThread: the Claude Desktop focus service polling with Claude Desktop in front
// (every 20 ms instead of every second, nothing changing on disk); the time is what the
// main thread spends per poll (handing the read to a worker, taking the answer back and
// handing it to the store's sink), measured as the main thread's CPU time. Target: 1 ms.

#include "desktop/claudedesktop/claude_desktop_focus_service.h"
#include "desktop/claudedesktop/claude_desktop_session_store.h"
#include "platform/application_workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using namespace qm;

constexpr int sessionCount = 5000;
constexpr int localStorageFiles = 4;
constexpr qsizetype localStorageFileBytes = 3 * 1024 * 1024;

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray sessionJson(int i)
{
    return QStringLiteral(R"({"sessionId":"local_%1","cliSessionId":"%2","title":"Session %1 about the parser",)"
                          R"("cwd":"/home/dev/work/project-%3","originCwd":"/home/dev/work/project-%3",)"
                          R"("model":"claude-sonnet","permissionMode":"default","createdAt":%4,"lastActivityAt":%5,)"
                          R"("isArchived":false})")
        .arg(i)
        .arg(QStringLiteral("6f1c2a00-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')))
        .arg(i % 60)
        .arg(1767225600000.0 + i * 1000.0, 0, 'f', 0)
        .arg(1767225600000.0 + i * 2000.0, 0, 'f', 0)
        .toUtf8();
}

QByteArray localStorageFile(int file)
{
    QRandomGenerator random(quint32(42 + file));
    QByteArray bytes;
    bytes.reserve(localStorageFileBytes + 4096);
    int record = 0;
    while (bytes.size() < localStorageFileBytes) {
        // A framed record: checksum, length, type, sequence, then key and value.
        for (int i = 0; i < 15; ++i)
            bytes.append(char(random.bounded(256)));
        if (record % 500 == 0) {
            bytes.append(QStringLiteral(R"(_https://claude.ai cc-session-cli-id-local_%1 {"currentSessionId":"local_%1",)"
                                        R"("selectedFolder":"/home/dev/work/project-%2"})")
                             .arg(file * 1000 + record)
                             .arg(record % 60)
                             .toUtf8());
        }
        const int valueBytes = 200 + int(random.bounded(600));
        for (int i = 0; i < valueBytes; ++i)
            bytes.append(char(random.bounded(256)));
        ++record;
    }
    return bytes;
}

const QString &claudeFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        const QString root = dir.path();
        for (int i = 0; i < sessionCount; ++i) {
            write(QStringLiteral("%1/claude-code-sessions/account-%2/org/local_%3.json").arg(root).arg(i % 8).arg(i),
                  sessionJson(i));
        }
        for (int f = 0; f < localStorageFiles; ++f)
            write(QStringLiteral("%1/Local Storage/leveldb/%2.ldb").arg(root).arg(100 + f, 6, 10, QLatin1Char('0')),
                  localStorageFile(f));
        write(root + QStringLiteral("/Local Storage/leveldb/LOCK"), QByteArray());
        write(root + QStringLiteral("/git-worktrees.json"), R"({"worktrees":{}})");
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

ClaudeDesktopSessionStore::Locations locations()
{
    return {std::nullopt, claudeFolder(), std::nullopt, std::nullopt};
}

void RankCold(benchmark::State &state)
{
    claudeFolder();
    for (auto _ : state) {
        ClaudeDesktopSessionStore store(locations());
        benchmark::DoNotOptimize(store.rankedSessionCandidates());
    }
}
BENCHMARK(RankCold)->Unit(benchmark::kMillisecond);

void RankUnchanged(benchmark::State &state)
{
    ClaudeDesktopSessionStore store(locations());
    store.rankedSessionCandidates();
    qsizetype candidates = 0;
    for (auto _ : state)
        candidates = store.rankedSessionCandidates().size();
    state.counters["candidates"] = double(candidates);
}
BENCHMARK(RankUnchanged)->Unit(benchmark::kMillisecond);

// Claude Desktop in front, for good.
class ClaudeInFront : public ApplicationWorkspace {
public:
    std::optional<RunningApplication> frontmostApplication() const override { return claude; }
    QList<RunningApplication> runningApplications() const override { return {claude}; }
    QString frontmostWindowTitle() const override { return {}; }
    RunningApplication claude{ClaudeDesktopFocusService::applicationID, QStringLiteral("Claude"), 42};
};

class CountingSink : public DesktopFocusSink<ClaudeDesktopWindowContext> {
public:
    void updateDesktopState(bool, const std::optional<ClaudeDesktopWindowContext> &context, const QString &) override
    {
        ++handOvers;
        window = context;
    }
    void setResolverStatusText(const QString &) override {}
    std::optional<ClaudeDesktopWindowContext> focusedWindow() const override { return window; }
    bool isDemoModeEnabled() const override { return false; }

    std::optional<ClaudeDesktopWindowContext> window;
    int handOvers = 0;
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void PollMainThread(benchmark::State &state)
{
    auto sessions = std::make_shared<ClaudeDesktopSessionStore>(locations());
    sessions->rankedSessionCandidates(); // warm: the service polls an unchanged folder
    ClaudeInFront workspace;
    auto sink = std::make_unique<CountingSink>();
    CountingSink *counting = sink.get();
    ClaudeDesktopFocusService service(std::move(sink), workspace, sessions, std::chrono::milliseconds(20));
    for (auto _ : state) {
        service.start();
        const int before = counting->handOvers;
        const double cpuBefore = threadSeconds();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = threadSeconds() - cpuBefore;
        service.stop();
        QThreadPool::globalInstance()->waitForDone();
        const int polls = counting->handOvers - before;
        state.SetIterationTime(cpu / std::max(polls, 1));
        state.counters["polls"] = polls;
    }
}
BENCHMARK(PollMainThread)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
