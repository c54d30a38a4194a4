// The compiler API listener under load. Two uses:
//   bench_compiler_api              Google Benchmark of the request checks and of the
//                                   status pack's two halves (the copy on the main
//                                   thread, the build on the request thread).
//   bench_compiler_api --serve PORT a listener (PORT 0: any free port) over a filled
//                                   store, for scripts/bench-api to load with wrk;
//                                   prints "port N" and "token T" on standard output.
// Both run in a temporary HOME, so no file of the user's is read or written.

#include "api/compiler_api_router.h"
#include "api/compiler_api_service.h"
#include "api/compiler_api_store_responder.h"
#include "api/compiler_api_token.h"
#include "api/compiler_context_pack_builder.h"
#include "app/termination_signal_watcher.h"
#include "base/date.h"
#include "store/sidebar_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

int serve(quint16 port)
{
    const std::unique_ptr<qm::SidebarStore> store = makeFilledStore();
    const QString token = qm::CompilerAPIToken::generate();
    const std::unique_ptr<qm::CompilerAPIService> service = qm::CompilerAPIStoreResponder::makeService(
        store.get(), port, QStringLiteral("compiler_api_service"), [token] { return std::optional(token); },
        [](const QString &status, const std::optional<QString> &baseURL) {
            std::fprintf(stderr, "Compiler API service: %s%s%s\n", qPrintable(status), baseURL ? " " : "",
                         baseURL ? qPrintable(*baseURL) : "");
        });
    QObject::connect(service.get(), &qm::CompilerAPIService::statusChanged, qApp, [&](const QString &status) {
        if (status.startsWith(u"Listening on ")) {
            std::printf("port %u\ntoken %s\n", unsigned(service->port()), qPrintable(token));
            std::fflush(stdout);
        } else if (status.startsWith(u"Failed: ")) {
            QCoreApplication::exit(1);
        }
    });
    qm::TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &qm::TerminationSignalWatcher::terminationRequested, qApp, &QCoreApplication::quit);
    service->start();
    return QCoreApplication::exec();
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
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) {
        const int port = argc >= 3 ? std::atoi(argv[2]) : 0;
        if (port < 0 || port > 65535) {
            std::fprintf(stderr, "bench_compiler_api: bad port %s\n", argv[2]);
            return 2;
        }
        return serve(quint16(port));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
