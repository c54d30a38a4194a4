// The compiler API: the request checks, the status pack's two halves (the copy taken
// on the store's thread at each change, the build on a request thread), and /health
// over real TCP, a new connection per request, with no other client and with 1,000
// idle connections opened just before (requests per second and p99; target: within
// 0.8x of the run without them). Runs in a temporary HOME, so no file of the user's is
// read or written. scripts/bench-api loads the real executable from outside.

#include "api/compiler_api_router.h"
#include "api/compiler_api_service.h"
#include "api/compiler_api_store_responder.h"
#include "api/compiler_context_pack_builder.h"
#include "base/date.h"
#include "store/sidebar_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <memory>

namespace {

// A store as the monitors leave it while an agent works: a pane running claude in a
// repository with seven changed files, 118 tool calls and a todo list.
std::unique_ptr<qm::SidebarStore> makeFilledStore()
{
    qm::SidebarStoreConfiguration configuration = qm::SidebarStoreConfiguration::headlessService();
    configuration.moduleConfigPath = std::nullopt;
    configuration.moduleHeightConfigPath = std::nullopt;
    configuration.moduleDisplayModeConfigPath = std::nullopt;
    configuration.agentEditableModuleConfigPath = std::nullopt;
    configuration.projectChecklistConfigPath = std::nullopt;
    configuration.commandStagingConfigPath = std::nullopt;
    auto store = std::make_unique<qm::SidebarStore>(configuration);

    const QString project = QStringLiteral("/home/developer/src/quillmarsh");
    qm::TmuxPollResult poll;
    poll.pane = qm::TmuxPaneContext{QStringLiteral("quillmarsh"), QStringLiteral("1"),      QStringLiteral("0"),
                                    QStringLiteral("%12"),        project,                  QStringLiteral("claude"),
                                    qm::DetectedBinary::claudeCode};
    poll.paneToken = poll.pane->paneToken();
    poll.gitRootPath = project;
    poll.projectRootPath = project;
    poll.gitBranch = QStringLiteral("feature/compiler-api-listener");
    poll.gitDiffSummary = QStringLiteral(" 7 files changed, 412 insertions(+), 38 deletions(-)");
    QList<qm::GitStatusEntry> entries;
    QList<qm::GitDiffStatEntry> stats;
    for (int index = 0; index < 7; ++index) {
        const QString file = QStringLiteral("src/api/compiler_api_part_%1.cpp").arg(index);
        entries.append({file, qm::GitFileStatus::modified, QString()});
        stats.append({file, 40 + index, index});
    }
    poll.gitStatusEntries = entries;
    poll.gitDiffStats = stats;
    poll.statusText = QStringLiteral("Focused quillmarsh:1.0 (claude)");
    poll.detectionSource = QStringLiteral("hook-pane-focus-in");
    poll.updatedAt = qm::Date::now();
    store->applyTmuxPollResult(poll);

    qm::AgentContextSnapshot snapshot;
    for (int index = 0; index < 118; ++index) {
        qm::ToolCallTimelineEntry entry;
        entry.sessionID = QStringLiteral("5f1c2a9e-7b3d-4c1e-9a2f-1d2e3f4a5b6c");
        entry.timestamp = qm::Date::now().addingSeconds(-index * 20.0);
        entry.toolName = index % 3 == 0 ? QStringLiteral("Bash") : QStringLiteral("Edit");
        entry.detail = QStringLiteral("src/api/compiler_api_part_%1.cpp").arg(index % 7);
        entry.status = qm::ToolCallStatus::succeeded;
        snapshot.toolTimeline.append(entry);
    }
    snapshot.agentTodoItems = {
        {QStringLiteral("Parse the request line"), qm::AgentTodoStatus::completed, qm::AgentSessionSource::claudeCode},
        {QStringLiteral("Check the Host header"), qm::AgentTodoStatus::inProgress, qm::AgentSessionSource::claudeCode},
        {QStringLiteral("Serve the status pack"), qm::AgentTodoStatus::pending, qm::AgentSessionSource::claudeCode},
        {QStringLiteral("Load test with wrk"), qm::AgentTodoStatus::pending, qm::AgentSessionSource::claudeCode},
    };
    snapshot.cliConfig = qm::AgentCLIConfig{};
    snapshot.claudeStatusText = QStringLiteral("118 tool calls in latest Claude session.");
    snapshot.updatedAt = qm::Date::now();
    store->applyAgentContextSnapshot(snapshot);
    return store;
}

const QByteArray kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

void BM_HealthRequest(benchmark::State &state)
{
    const QByteArray request =
        "GET /health HTTP/1.1\r\nHost: 127.0.0.1:44111\r\nUser-Agent: wrk\r\nConnection: close\r\n\r\n";
    const QString mode = QStringLiteral("compiler_api_service");
    for (auto _ : state) {
        auto outcome = qm::CompilerAPIRouter::precheck(request, mode);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_HealthRequest)->Unit(benchmark::kMicrosecond);

void BM_StatusPackRequestChecks(benchmark::State &state)
{
    const QByteArray request = "GET /v1/compiler/packs/status HTTP/1.1\r\nHost: 127.0.0.1:44111\r\n"
                               "Authorization: Bearer " +
                               kToken + "\r\nConnection: close\r\n\r\n";
    const QString mode = QStringLiteral("compiler_api_service");
    const std::optional<QString> token = QString::fromLatin1(kToken);
    for (auto _ : state) {
        auto checked = qm::CompilerAPIRouter::precheck(request, mode);
        auto routed = qm::CompilerAPIRouter::authorize(std::get<qm::HTTPRequest>(checked), token);
        benchmark::DoNotOptimize(routed);
    }
}
BENCHMARK(BM_StatusPackRequestChecks)->Unit(benchmark::kMicrosecond);

// The main thread's share of a status pack request: one copy of the store's state.
void BM_StatusPackCapture(benchmark::State &state)
{
    const std::unique_ptr<qm::SidebarStore> store = makeFilledStore();
    for (auto _ : state) {
        qm::CompilerContextPackInputs inputs = qm::CompilerContextPackInputs::fromStore(*store);
        benchmark::DoNotOptimize(inputs);
    }
}
BENCHMARK(BM_StatusPackCapture)->Unit(benchmark::kMicrosecond);

// The request thread's share: the pack filled, encoded and framed.
void BM_StatusPackBuild(benchmark::State &state)
{
    const std::unique_ptr<qm::SidebarStore> store = makeFilledStore();
    const qm::CompilerContextPackInputs inputs = qm::CompilerContextPackInputs::fromStore(*store);
    for (auto _ : state) {
        const QByteArray response = qm::CompilerAPIRouter::httpResponse(
            200, qm::CompilerContextPackBuilder::statusPreview(inputs).jsonText.toUtf8());
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_StatusPackBuild)->Unit(benchmark::kMicrosecond);

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One GET /health on a new connection, read until the server closes; the status line's code.
int healthRequest(quint16 port)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return 0;
    static const char request[] = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    char reply[512];
    qsizetype received = 0;
    for (;;) {
        const ssize_t count = ::recv(fd, reply + received, sizeof reply - size_t(received), 0);
        if (count <= 0)
            break;
        received += count;
        if (received == qsizetype(sizeof reply))
            break;
    }
    ::close(fd);
    return received >= 12 ? std::atoi(reply + 9) : 0;
}

// The listener serves /health on its own thread; the store and its responder only have
// to exist. The idle connections are opened at the start of each run and stay silent
// through it; a run is short enough (a few thousand requests) to end before the
// listener's read time-out closes them.
void BM_HealthOverTcp(benchmark::State &state)
{
    static const std::unique_ptr<qm::SidebarStore> store = makeFilledStore();
    static const std::unique_ptr<qm::CompilerAPIService> service = [] {
        auto made = qm::CompilerAPIStoreResponder::makeService(store.get(), 0, QStringLiteral("compiler_api_service"));
        made->start();
        return made;
    }();
    const quint16 port = service->port();
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);

    std::vector<int> idle;
    for (int i = 0; i < state.range(0); ++i) {
        if (const int fd = connectTo(port); fd >= 0)
            idle.push_back(fd);
    }
    std::vector<double> latencies;
    latencies.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (healthRequest(port) != 200) {
            state.SkipWithError("/health did not answer 200");
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    for (const int fd : idle)
        ::close(fd);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["p50_us"] = latencies[latencies.size() / 2];
        state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    }
    state.counters["idle_opened"] = double(idle.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HealthOverTcp)->Arg(0)->Arg(1000)->Iterations(4000)->Repetitions(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_compiler_api: no temporary folder\n");
        return 2;
    }
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
