// The compiler API listener under load. Two uses:
//   bench_compiler_api              Google Benchmark of the request checks in-process.
//   bench_compiler_api --serve PORT a listener (PORT 0: any free port) with a fake
//                                   status pack, for scripts/bench-api to load with wrk;
//                                   prints "port N" and "token T" on standard output.
// The served status pack takes the same road as a real one: the body is prepared on
// the main thread through the responder, then sent from the listener's thread.

#include "api/compiler_api_responder.h"
#include "api/compiler_api_router.h"
#include "api/compiler_api_service.h"
#include "api/compiler_api_token.h"
#include "app/termination_signal_watcher.h"
#include "models/date.h"
#include "models/json_coding.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// A status pack of the real shape and size: project, pane, repository and agent
// counts and a since-last-focus delta, built and encoded on the main thread.
QString statusPackText()
{
    const QJsonValue now = qm::dateToJson(qm::Date::now(), qm::JsonDateStyle::Iso8601);
    const QJsonObject pack{
        {QStringLiteral("pack"), QStringLiteral("status")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("generatedAt"), now},
        {QStringLiteral("project"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("quillmarsh")},
                     {QStringLiteral("path"), QStringLiteral("/home/developer/src/quillmarsh")},
                     {QStringLiteral("branch"), QStringLiteral("feature/compiler-api-listener")}}},
        {QStringLiteral("pane"),
         QJsonObject{{QStringLiteral("sessionName"), QStringLiteral("quillmarsh")},
                     {QStringLiteral("windowIndex"), QStringLiteral("1")},
                     {QStringLiteral("paneIndex"), QStringLiteral("0")},
                     {QStringLiteral("paneID"), QStringLiteral("%12")},
                     {QStringLiteral("currentPath"), QStringLiteral("/home/developer/src/quillmarsh")},
                     {QStringLiteral("currentCommand"), QStringLiteral("claude")},
                     {QStringLiteral("detectedBinary"), QStringLiteral("claude")}}},
        {QStringLiteral("repo"),
         QJsonObject{{QStringLiteral("dirtyFileCount"), 7},
                     {QStringLiteral("diffSummary"),
                      QStringLiteral("7 files changed, 412 insertions(+), 38 deletions(-)")},
                     {QStringLiteral("diffStatCount"), 7},
                     {QStringLiteral("lastUpdatedAt"), now}}},
        {QStringLiteral("agent"),
         QJsonObject{{QStringLiteral("openTodoCount"), 3},
                     {QStringLiteral("toolCallCount"), 118},
                     {QStringLiteral("latestToolName"), QStringLiteral("Bash")},
                     {QStringLiteral("configAvailable"), true},
                     {QStringLiteral("lastUpdatedAt"), now}}},
        {QStringLiteral("focus"),
         QJsonObject{{QStringLiteral("source"), QStringLiteral("hook-pane-focus-in")},
                     {QStringLiteral("statusText"), QStringLiteral("Focused quillmarsh:1.0 (claude)")},
                     {QStringLiteral("sinceLastFocus"),
                      QJsonObject{{QStringLiteral("previousSessionName"), QStringLiteral("quillmarsh")},
                                  {QStringLiteral("previousWindowIndex"), QStringLiteral("1")},
                                  {QStringLiteral("previousPaneIndex"), QStringLiteral("0")},
                                  {QStringLiteral("lastUnfocusedAt"), now},
                                  {QStringLiteral("timeAwaySeconds"), 1840},
                                  {QStringLiteral("toolCallDelta"), 24},
                                  {QStringLiteral("agentTodoDelta"), -1},
                                  {QStringLiteral("gitStatusDelta"), 3}}}}},
    };
    return QString::fromUtf8(qm::prettyJson(pack));
}

class StatusPackResponder : public qm::CompilerAPIResponder {
public:
    qm::CompilerAPIBodyBuilder prepareBody(const qm::CompilerAPIRouteMatch &match) override
    {
        if (match.route == qm::CompilerAPIRoute::pack && match.packKind != u"status")
            return {};
        const QString text = statusPackText();
        return [text] { return text; };
    }
};

int serve(int argc, char **argv, quint16 port)
{
    QCoreApplication application(argc, argv);
    const QString token = qm::CompilerAPIToken::generate();
    qm::CompilerAPIService service(
        std::make_shared<StatusPackResponder>(), port, QStringLiteral("compiler_api_service"),
        [token] { return std::optional(token); },
        [](const QString &status, const std::optional<QString> &baseURL) {
            std::fprintf(stderr, "Compiler API service: %s%s%s\n", qPrintable(status), baseURL ? " " : "",
                         baseURL ? qPrintable(*baseURL) : "");
        });
    QObject::connect(&service, &qm::CompilerAPIService::statusChanged, &application,
                     [&](const QString &status) {
                         if (status.startsWith(u"Listening on ")) {
                             std::printf("port %u\ntoken %s\n", unsigned(service.port()), qPrintable(token));
                             std::fflush(stdout);
                         } else if (status.startsWith(u"Failed: ")) {
                             QCoreApplication::exit(1);
                         }
                     });
    qm::TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &qm::TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);
    service.start();
    return application.exec();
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

void BM_StatusPackBody(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray response = qm::CompilerAPIRouter::httpResponse(200, statusPackText().toUtf8());
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_StatusPackBody)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) {
        const int port = argc >= 3 ? std::atoi(argv[2]) : 0;
        if (port < 0 || port > 65535) {
            std::fprintf(stderr, "bench_compiler_api: bad port %s\n", argv[2]);
            return 2;
        }
        return serve(argc, argv, quint16(port));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
