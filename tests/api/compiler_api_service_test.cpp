#include "api/compiler_api_connection.h"
#include "api/compiler_api_service.h"
#include "api/compiler_api_token.h"
#include "api/dedicated_service_availability.h"

#include "api_test_client.h"
#include "support/event_loop_wait.h"
#include "support/scoped_open_file_limit.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using test::HttpReply;

const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
const QByteArray kAuthorization = "Authorization: Bearer " + kToken.toUtf8() + "\r\n";

// Answers every route with a small body naming it, knows two pack kinds and a large
// one, and notes on which thread it was asked.
constexpr qsizetype largeBodySize = 16 * 1024 * 1024;
class FakeResponder : public CompilerAPIResponder {
public:
    std::optional<QString> body(const CompilerAPIRouteMatch &match) override
    {
        ++arrived;
        std::shared_future<void> waitFor;
        {
            const std::lock_guard lock(mutex);
            waitFor = gate;
        }
        if (waitFor.valid())
            waitFor.wait();
        {
            const std::lock_guard lock(mutex);
            calls.append(match);
            threads.append(QThread::currentThread());
        }
        if (match.route == CompilerAPIRoute::pack && match.packKind == u"large")
            return QString(largeBodySize, u'x');
        if (match.route == CompilerAPIRoute::pack && match.packKind != u"status" && match.packKind != u"a/b")
            return std::nullopt;
        return QStringLiteral(R"({"route":%1,"kind":"%2"})").arg(int(match.route)).arg(match.packKind);
    }
    // When set (under the mutex), every answer waits for it.
    std::shared_future<void> gate;
    std::atomic<int> arrived{0};
    std::mutex mutex;
    QList<CompilerAPIRouteMatch> calls;
    QList<QThread *> threads;
};

QByteArray routeBody(CompilerAPIRoute route, const QString &kind = QString())
{
    return QStringLiteral(R"({"route":%1,"kind":"%2"})").arg(int(route)).arg(kind).toUtf8();
}

struct StartedService {
    std::shared_ptr<FakeResponder> responder = std::make_shared<FakeResponder>();
    QStringList statuses; // as the status handler saw them, with the base URL after a blank
    std::unique_ptr<CompilerAPIService> service;
    quint16 port() const { return service->port(); }
};

// A service on a free port (or `port`), started and listening, or failed.
std::optional<QString> fixedToken()
{
    return kToken;
}

std::unique_ptr<StartedService> startService(const QString &mode = QStringLiteral("sidebar"),
                                             CompilerAPIService::TokenProvider token = fixedToken, quint16 port = 0,
                                             int maximumConnections = 0, CompilerAPIConnectionTimeouts timeouts = {})
{
    auto started = std::make_unique<StartedService>();
    auto *statuses = &started->statuses;
    auto lock = std::make_shared<std::mutex>();
    started->service = std::make_unique<CompilerAPIService>(
        started->responder, port, mode, std::move(token),
        [statuses, lock](const QString &status, const std::optional<QString> &baseURL) {
            const std::lock_guard guard(*lock);
            statuses->append(baseURL ? status + u' ' + *baseURL : status);
        });
    if (maximumConnections > 0)
        started->service->setMaximumConnections(maximumConnections);
    started->service->setConnectionTimeouts(timeouts);
    started->service->start();
    test::processEventsUntil([&] {
        const std::lock_guard guard(*lock);
        return statuses->size() >= 2;
    });
    return started;
}

QByteArray expectedResponse(int code, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(CompilerAPIService, HealthAnswersWithoutATokenInBothModes)
{
    for (const QString &mode : {QStringLiteral("sidebar"), QStringLiteral("compiler_api_service")}) {
        // Even a service that can make no token answers /health.
        auto started = startService(mode, [] { return std::optional<QString>(); });
        ASSERT_EQ(started->statuses.value(1),
                  QStringLiteral("Listening on 127.0.0.1:%1 http://127.0.0.1:%1/v1/compiler").arg(started->port()));
        const HttpReply reply = test::exchange(
            {started->port(), {"GET /health HTTP/1.1\r\nHost: 127.0.0.1:44111\r\nUser-Agent: test\r\n\r\n"}});
        EXPECT_EQ(reply.raw, expectedResponse(200, "OK", R"({"status":"ok","mode":")" + mode.toUtf8() + R"("})"));
        EXPECT_TRUE(reply.closedByServer);
    }
}

TEST(CompilerAPIService, ChecksRunInOrderAndAnswerWithFixedBodies)
{
    auto started = startService();
    auto request = [](const QByteArray &line, const QByteArray &headers = "Host: localhost:44111\r\n") {
        return line + "\r\n" + headers + "\r\n";
    };
    auto authorized = [](const QByteArray &authorization) {
        return "Host: localhost\r\nAuthorization: " + authorization + "\r\n";
    };
    struct Answer {
        int code;
        QByteArray reason;
        QByteArray body;
    };
    const Answer badRequest{400, "Bad Request", R"({"error":"bad_request"})"};
    const Answer forbidden{403, "Forbidden", R"({"error":"forbidden_host"})"};
    const Answer notAllowed{405, "Method Not Allowed", R"({"error":"method_not_allowed"})"};
    const Answer unauthorized{401, "Unauthorized", R"({"error":"unauthorized"})"};
    const Answer notFound{404, "Not Found", R"({"error":"not_found"})"};
    const Answer unknownPack{404, "Not Found", R"({"error":"unknown_pack"})"};
    const Answer health{200, "OK", R"({"status":"ok","mode":"sidebar"})"};
    const QByteArray token = kToken.toUtf8();
    const QByteArray withToken = authorized("Bearer " + token);
    struct Case {
        const char *name;
        QByteArray request;
        Answer answer;
    };
    const Case cases[] = {
        {"one word", request("GET"), badRequest},
        {"not UTF-8", request("GET /h\xff\xfe HTTP/1.1"), badRequest},
        {"no Host", request("GET /health HTTP/1.1", ""), forbidden},
        {"two loopback Hosts", request("GET /health HTTP/1.1", "Host: localhost\r\nHost: localhost\r\n"), forbidden},
        {"foreign Host", request("GET /health HTTP/1.1", "Host: example.com\r\n"), forbidden},
        {"bare line feeds", "GET /health HTTP/1.1\nHost: localhost\n\n", forbidden},
        {"foreign Host before method", request("POST /health HTTP/1.1", "Host: example.com\r\n"), forbidden},
        {"POST", request("POST /health HTTP/1.1"), notAllowed},
        {"lower-case get", request("get /health HTTP/1.1"), notAllowed},
        {"HEAD", request("HEAD /v1/compiler HTTP/1.1", withToken), notAllowed},
        {"two-word request line", request("GET /health", "Host: [::1]\r\n"), health},
        {"health ignores a bad token", request("GET /health HTTP/1.1", authorized("Bearer nope")), health},
        {"no token", request("GET /v1/compiler HTTP/1.1"), unauthorized},
        {"token checked before the route", request("GET /nowhere HTTP/1.1"), unauthorized},
        {"scheme alone", request("GET /v1/compiler HTTP/1.1", authorized("Bearer")), unauthorized},
        {"other scheme", request("GET /v1/compiler HTTP/1.1", authorized("Token " + token)), unauthorized},
        {"last character changed", request("GET /v1/compiler HTTP/1.1", authorized("Bearer " + token.left(63) + "0")),
         unauthorized},
        {"shorter token", request("GET /v1/compiler HTTP/1.1", authorized("Bearer " + token.left(32))), unauthorized},
        {"lower-case scheme", request("GET /v1/compiler HTTP/1.1", authorized("bearer " + token)),
         {200, "OK", routeBody(CompilerAPIRoute::index)}},
        {"unknown path", request("GET /v1/compiler/ HTTP/1.1", withToken), notFound},
        {"empty pack kind", request("GET /v1/compiler/packs/ HTTP/1.1", withToken), unknownPack},
        {"pack kinds are case-sensitive", request("GET /v1/compiler/packs/Status HTTP/1.1", withToken), unknownPack},
        {"query string dropped", request("GET /v1/compiler/packs/status?format=json HTTP/1.1", withToken),
         {200, "OK", routeBody(CompilerAPIRoute::pack, QStringLiteral("status"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = test::exchange({started->port(), {c.request}});
        EXPECT_EQ(reply.raw, expectedResponse(c.answer.code, c.answer.reason, c.answer.body));
    }
}

TEST(CompilerAPIService, AnEmptyRequestIsABadRequest)
{
    auto started = startService();
    const HttpReply reply = test::exchange({started->port(), {}, 0ms, true});
    EXPECT_EQ(reply.raw, expectedResponse(400, "Bad Request", R"({"error":"bad_request"})"));
}

TEST(CompilerAPIService, RoutesAskTheResponderOffTheOwnerThread)
{
    auto started = startService();
    struct Case {
        QByteArray path;
        CompilerAPIRouteMatch match;
    };
    const Case cases[] = {
        {"/v1/compiler", {CompilerAPIRoute::index, {}}},
        {"/v1/compiler/packs", {CompilerAPIRoute::index, {}}},
        {"/v1/compiler/sessions", {CompilerAPIRoute::sessions, {}}},
        {"/v1/compiler/sessions/updates", {CompilerAPIRoute::sessions, {}}},
        {"/v1/compiler/sessions/summary", {CompilerAPIRoute::sessionSummary, {}}},
        {"/v1/compiler/focus", {CompilerAPIRoute::focus, {}}},
        {"/v1/compiler/activity", {CompilerAPIRoute::activity, {}}},
        {"/v1/compiler/activity/today", {CompilerAPIRoute::activity, {}}},
        {"/v1/compiler/packs/a/b", {CompilerAPIRoute::pack, QStringLiteral("a/b")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const HttpReply reply = test::get(started->port(), c.path, kAuthorization);
        EXPECT_EQ(reply.raw, expectedResponse(200, "OK", routeBody(c.match.route, c.match.packKind)));
        ASSERT_FALSE(started->responder->calls.isEmpty());
        EXPECT_EQ(started->responder->calls.last(), c.match);
        EXPECT_NE(started->responder->threads.last(), QThread::currentThread());
    }
    // Nothing that fails a check reaches the responder.
    const qsizetype asked = started->responder->calls.size();
    test::get(started->port(), "/v1/compiler/nothing", kAuthorization);
    test::get(started->port(), "/v1/compiler");
    test::get(started->port(), "/health");
    EXPECT_EQ(started->responder->calls.size(), asked);
}

TEST(CompilerAPIService, ABusyOwnerThreadDelaysNoAnswer)
{
    auto started = startService();
    // This thread runs no event loop while the requests are answered.
    QList<int> codes;
    std::thread client([&] {
        for (const QByteArray path : {"/health", "/v1/compiler", "/v1/compiler/packs/status"}) {
            const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kAuthorization + "\r\n";
            codes.append(test::exchangeOnThisThread({started->port(), {request}}).statusCode);
        }
    });
    client.join();
    EXPECT_EQ(codes, (QList<int>{200, 200, 200}));
}

TEST(CompilerAPIService, HeaderLinesInLaterSegmentsAreWaitedFor)
{
    auto started = startService();
    const HttpReply split = test::exchange(
        {started->port(),
         {"GE", "T /v1/compiler/packs/status HTTP/1.1\r\n", "Host: 127.0.0.1:44111\r\n", kAuthorization, "\r\n"},
         80ms});
    EXPECT_EQ(split.statusCode, 200);
    EXPECT_EQ(split.body, routeBody(CompilerAPIRoute::pack, QStringLiteral("status")));
}

// Time-outs shortened so that no test waits out the real ones.
CompilerAPIConnectionTimeouts shortTimeouts()
{
    return {100, 100, 100};
}

TEST(CompilerAPIService, AnUnfinishedRequestIsJudgedAtTheTimeOut)
{
    auto started = startService(QStringLiteral("sidebar"), fixedToken, 0, 0, shortTimeouts());
    struct Case {
        QByteArray sent;
        int code;
    };
    const Case cases[] = {
        {"GET /health HTTP/1.1\r\n", 403},
        {"GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n", 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        const HttpReply reply = test::exchange({started->port(), {c.sent}, 0ms, false, 5000ms});
        EXPECT_EQ(reply.statusCode, c.code);
        EXPECT_TRUE(reply.closedByServer);
    }
}

TEST(CompilerAPIService, SilentConnectionsNeitherBlockOthersNorStayOpen)
{
    // 500 silent clients and their 500 accepted ends need more than the usual 1,024.
    const test::ScopedOpenFileLimit files(4096);
    auto started = startService(QStringLiteral("sidebar"), fixedToken, 0, 0, shortTimeouts());
    std::vector<int> silent;
    for (int i = 0; i < 500; ++i) {
        const int fd = test::connectLoopback(started->port());
        ASSERT_GE(fd, 0) << i;
        silent.push_back(fd);
    }
    const HttpReply health = test::get(started->port(), "/health");
    EXPECT_EQ(health.statusCode, 200);

    // Every silent client is closed by the server without a byte of answer.
    int closed = 0;
    const QDeadlineTimer deadline(10s);
    std::vector<pollfd> pending;
    for (int fd : silent)
        pending.push_back({fd, POLLIN, 0});
    while (!pending.empty() && !deadline.hasExpired()) {
        ::poll(pending.data(), nfds_t(pending.size()), 100);
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->revents == 0) {
                ++it;
                continue;
            }
            char byte = 0;
            EXPECT_EQ(::recv(it->fd, &byte, 1, MSG_DONTWAIT), 0);
            ++closed;
            it = pending.erase(it);
        }
    }
    EXPECT_EQ(closed, 500);
    for (int fd : silent)
        ::close(fd);
}

// Whether the server closed `fd` within `wait` without sending a byte (a reset, when
// it closed with our request unread, counts too).
bool closedWithoutAnswer(int fd, std::chrono::milliseconds wait)
{
    pollfd descriptor{fd, POLLIN, 0};
    if (::poll(&descriptor, 1, int(wait.count())) <= 0)
        return false;
    char byte = 0;
    const ssize_t count = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno == ECONNRESET);
}

TEST(CompilerAPIService, AtTheConnectionCapASilentClientMakesRoomAndABusyOneDoesNot)
{
    auto started = startService(QStringLiteral("sidebar"), fixedToken, 0, 2);
    const int oldest = test::connectLoopback(started->port());
    const int newer = test::connectLoopback(started->port());
    ASSERT_GE(oldest, 0);
    ASSERT_GE(newer, 0);
    ASSERT_TRUE(test::processEventsUntil([&] { return started->service->openConnectionCount() == 2; }));
    // A third client takes the oldest silent one's place.
    EXPECT_EQ(test::get(started->port(), "/health").statusCode, 200);
    EXPECT_TRUE(closedWithoutAnswer(oldest, 2000ms));
    ::close(oldest);
    ::close(newer);
    // The server answers the close of `newer` (an empty request) before it lets go of it:
    // until then that connection holds a place that no client can take.
    ASSERT_TRUE(test::processEventsUntil([&] { return started->service->openConnectionCount() == 0; }));

    // Two requests waiting for their answers fill the cap: a third client is closed at
    // once, and the two are answered once the answers can be made.
    std::promise<void> release;
    {
        const std::lock_guard lock(started->responder->mutex);
        started->responder->gate = release.get_future().share();
    }
    started->responder->arrived = 0;
    const QByteArray request = "GET /v1/compiler HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kAuthorization + "\r\n";
    std::vector<std::thread> waiting;
    QList<int> codes(2, 0);
    bool released = false;
    // Whatever fails below, the waiting clients are let go and joined.
    const auto finish = qScopeGuard([&] {
        if (!std::exchange(released, true))
            release.set_value();
        for (std::thread &thread : waiting)
            thread.join();
    });
    for (int i = 0; i < 2; ++i)
        waiting.emplace_back([&, i] { codes[i] = test::exchangeOnThisThread({started->port(), {request}}).statusCode; });
    ASSERT_TRUE(test::processEventsUntil([&] { return started->responder->arrived == 2; }));
    // It asks for /health, which any client it let in would have answered at once.
    const int refused = test::connectLoopback(started->port());
    ASSERT_GE(refused, 0);
    const QByteArray health = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(refused, health.constData(), size_t(health.size()), MSG_NOSIGNAL);
    EXPECT_TRUE(closedWithoutAnswer(refused, 30s));
    ::close(refused);
    released = true;
    release.set_value();
    for (std::thread &thread : waiting)
        thread.join();
    waiting.clear();
    EXPECT_EQ(codes, (QList<int>{200, 200}));
}

// A request line and Host followed by 1 MB of header: judged on the first 16,384
// bytes, so a Host header beyond them does not count.
TEST(CompilerAPIService, ALargeRequestIsJudgedOnItsFirst16KiB)
{
    auto started = startService();
    const QByteArray filler = "X-Filler: " + QByteArray(1024 * 1024, 'a') + "\r\n";
    const HttpReply early =
        test::exchange({started->port(), {"GET /health HTTP/1.1\r\nHost: localhost\r\n" + filler + "\r\n"}});
    EXPECT_EQ(early.statusCode, 200);
    const HttpReply late =
        test::exchange({started->port(), {"GET /health HTTP/1.1\r\n" + filler + "Host: localhost\r\n\r\n"}});
    EXPECT_EQ(late.statusCode, 403);
}

// A client that asks for a large answer and then reads nothing: the server gives up
// on it instead of holding the connection and the answer for as long as the client lives.
TEST(CompilerAPIService, AClientThatStopsReadingIsDisconnected)
{
    auto started = startService(QStringLiteral("sidebar"), fixedToken, 0, 0, shortTimeouts());
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // A small receive window, set before connecting, keeps the kernel from taking the answer in.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const sockaddr_in address = test::loopbackAddress(started->port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    const QByteArray request = "GET /v1/compiler/packs/large HTTP/1.1\r\nHost: localhost\r\n" + kAuthorization + "\r\n";
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());

    // The clock starts when the answer begins to arrive: on a loaded machine building
    // it can take a while.
    ASSERT_TRUE(test::processEventsUntil([fd] {
        pollfd descriptor{fd, POLLIN, 0};
        return ::poll(&descriptor, 1, 0) > 0;
    }));
    // The server gives up on the client, which has read nothing.
    ASSERT_TRUE(test::processEventsUntil([&] { return started->service->openConnectionCount() == 0; }));

    // What the server had handed to the kernel still arrives, then the connection ends.
    qsizetype received = 0;
    bool ended = false;
    for (;;) {
        pollfd descriptor{fd, POLLIN, 0};
        if (::poll(&descriptor, 1, 2000) <= 0)
            break;
        char chunk[65536];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count > 0) {
            received += count;
            continue;
        }
        ended = true;
        break;
    }
    ::close(fd);
    EXPECT_TRUE(ended);
    EXPECT_LT(received, largeBodySize);
}

qint64 residentKilobytes()
{
    const QByteArray status = test::readFile(QStringLiteral("/proc/self/status"));
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

TEST(CompilerAPIService, WhatFollowsARequestIsDroppedNotKept)
{
    auto started = startService();
    const QByteArray megabyte(1024 * 1024, 'b');
    QList<QByteArray> segments{"GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n"};
    for (int i = 0; i < 32; ++i)
        segments.append(megabyte);
    const qint64 before = residentKilobytes();
    const HttpReply reply = test::exchange({started->port(), segments, 0ms});
    const qint64 after = residentKilobytes();
    EXPECT_EQ(reply.statusCode, 200);
    // 32 MB went through the connection; the server kept none of it.
    EXPECT_LT(after - before, 16 * 1024) << before << " kB before, " << after << " kB after";
}

TEST(CompilerAPIService, ListensOnIPv4LoopbackOnly)
{
    auto started = startService();
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(started->port());
    address.sin6_addr = in6addr_loopback;
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(CompilerAPIService, ATakenPortFailsAndALaterStartListens)
{
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = occupant.serverPort();
    auto started = startService(QStringLiteral("compiler_api_service"), fixedToken, port);
    ASSERT_EQ(started->statuses.size(), 2);
    EXPECT_EQ(started->statuses[0], u"Starting...");
    // Names the address it tried, then the system's reason.
    EXPECT_EQ(started->statuses[1].toStdString(),
              QStringLiteral("Failed: 127.0.0.1:%1: ").arg(port).toStdString() + std::strerror(EADDRINUSE));

    occupant.close();
    started->service->start();
    test::processEventsUntil([&] { return started->statuses.size() >= 4; });
    EXPECT_EQ(started->statuses.mid(2),
              (QStringList{QStringLiteral("Starting..."),
                           QStringLiteral("Listening on 127.0.0.1:%1 http://127.0.0.1:%1/v1/compiler").arg(port)}));
    // A start while listening changes nothing.
    started->service->start();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(started->statuses.size(), 4);
    EXPECT_EQ(test::get(port, "/health").statusCode, 200);

    started->service->stop();
    EXPECT_EQ(started->statuses.last(), u"Stopped");
    EXPECT_LT(test::connectLoopback(port), 0);
}

// Clients keep asking while the service is destroyed: requests that arrive during the
// shutdown must not start work that outlives the listener it answers through.
TEST(CompilerAPIService, DestroyingTheServiceWhileRequestsArriveIsSafe)
{
    const QByteArray request = "GET /v1/compiler HTTP/1.1\r\nHost: localhost\r\n" + kAuthorization + "\r\n";
    // A token check that takes a moment keeps request threads busy across the shutdown.
    auto slowToken = [] {
        std::this_thread::sleep_for(2ms);
        return fixedToken();
    };
    for (int round = 0; round < 20; ++round) {
        auto started = startService(QStringLiteral("sidebar"), slowToken);
        const quint16 port = started->port();
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int i = 0; i < 8; ++i) {
            clients.emplace_back([&] {
                while (!stop)
                    test::exchangeOnThisThread({port, {request}, 0ms, false, 300ms});
            });
        }
        // The service goes while requests are under way.
        EXPECT_TRUE(test::processEventsUntil([&] { return started->responder->arrived >= 4; }));
        started.reset();
        stop = true;
        for (std::thread &client : clients)
            client.join();
    }
}

TEST(CompilerAPIService, StatusChangesReachTheOwnerThreadAsASignal)
{
    auto responder = std::make_shared<FakeResponder>();
    CompilerAPIService service(responder, 0, QStringLiteral("sidebar"), fixedToken);
    QList<std::pair<QString, QString>> changes;
    QObject::connect(&service, &CompilerAPIService::statusChanged, &service,
                     [&](const QString &status, const QString &baseURL) {
                         EXPECT_EQ(QThread::currentThread(), qApp->thread());
                         changes.append({status, baseURL});
                     });
    service.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return changes.size() >= 2; }));
    EXPECT_EQ(changes[0], std::make_pair(QStringLiteral("Starting..."), QString()));
    EXPECT_EQ(changes[1].second, QStringLiteral("http://127.0.0.1:%1/v1/compiler").arg(service.port()));
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// A client reads the token file before its first request: the file is there, private,
// once the listener is announced. A private token already there stays in force; a file
// that is no private token is dealt with as a request would.
TEST(CompilerAPIService, TheTokenFileIsThereOnceTheListenerIsAnnounced)
{
    const auto writePrivate = [](const QString &path, const QByteArray &content, mode_t mode) {
        test::writeFile(path, content);
        ::chmod(QFile::encodeName(path).constData(), mode);
    };
    struct Case {
        const char *name;
        std::function<void(const QString &path)> before;
        QByteArray kept;    // the token still in force, else a new one
        QByteArray refused; // a token that must not let a client in
    };
    const Case cases[] = {
        {"missing", [](const QString &) {}, {}, {}},
        {"a private hand-written token", [&](const QString &p) { writePrivate(p, "hand-written\n", 0600); },
         "hand-written", {}},
        {"readable by others", [&](const QString &p) { writePrivate(p, "seen-by-others", 0644); }, {},
         "seen-by-others"},
        {"empty", [&](const QString &p) { writePrivate(p, "", 0600); }, {}, {}},
        {"a folder", [](const QString &p) { QDir().mkpath(p); }, {}, {}},
    };
    const auto statusWith = [](quint16 port, const QByteArray &token) {
        return test::get(port, "/v1/compiler", "Authorization: Bearer " + token + "\r\n").statusCode;
    };
    const QRegularExpression generated(QStringLiteral("^[0-9a-f]{64}$"));
    const QString path = CompilerAPIToken::tokenFilePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.before(path);
        auto started = startService(QStringLiteral("sidebar"), {});
        ASSERT_EQ(started->statuses.size(), 2);
        ASSERT_TRUE(started->statuses[1].startsWith(u"Listening on ")) << started->statuses[1].toStdString();

        // Before any request.
        const mode_t mode = modeOf(path);
        EXPECT_TRUE(S_ISREG(mode));
        EXPECT_EQ(mode & 07777, 0600u);
        const QByteArray token = test::readFile(path).trimmed();
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(generated.match(QString::fromUtf8(token)).hasMatch()) << token.toStdString();
        } else {
            EXPECT_EQ(token, c.kept);
        }

        EXPECT_EQ(statusWith(started->port(), token), 200);
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(statusWith(started->port(), c.refused), 401);
        }
    }
}

// Deleted while the listener is open, the file is made again by the next request.
TEST(CompilerAPIService, TheFirstProtectedRequestCreatesTheTokenFile)
{
    auto started = startService(QStringLiteral("sidebar"), {});
    const QString path = CompilerAPIToken::tokenFilePath();
    QFile::remove(path);

    EXPECT_EQ(test::get(started->port(), "/v1/compiler").statusCode, 401);
    const QByteArray token = test::readFile(path);
    EXPECT_EQ(token.size(), 64);
    const QByteArray authorization = "Authorization: Bearer " + token + "\r\n";
    EXPECT_EQ(test::get(started->port(), "/v1/compiler", authorization).statusCode, 200);

    // A file others can read is not trusted: it is replaced and its token refused.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(test::get(started->port(), "/v1/compiler", authorization).statusCode, 401);
    EXPECT_NE(test::readFile(path), token);
    const QByteArray replacement = "Authorization: Bearer " + test::readFile(path) + "\r\n";
    EXPECT_EQ(test::get(started->port(), "/v1/compiler", replacement).statusCode, 200);
}

TEST(CompilerAPIService, WithoutATokenProtectedRoutesAreUnavailable)
{
    auto started = startService(QStringLiteral("sidebar"), [] { return std::optional(QString()); });
    const HttpReply reply = test::get(started->port(), "/v1/compiler", kAuthorization);
    EXPECT_EQ(reply.raw, expectedResponse(503, "Service Unavailable", R"({"error":"auth_unavailable"})"));
}

// The sidebar takes a listener for its service only where the service answers /health
// and its socket is the user's own; another user's program holds the port whatever it
// answers.
TEST(CompilerAPIService, DedicatedServiceProbeAsksHealthThenTheListenersOwner)
{
    using Availability = DedicatedServiceAvailability;
    using Owner = LoopbackListenerOwner;
    const auto check = [](quint16 port, Owner owner) {
        QList<quint16> asked;
        QFuture<Availability> future = findDedicatedService(port, [&asked, owner](quint16 p) {
            asked.append(p);
            return owner;
        });
        test::processEventsUntil([&] { return future.isFinished(); });
        EXPECT_EQ(asked, QList<quint16>{port}) << "the owner of the probed port is looked up once";
        return future.result();
    };
    struct Case {
        const char *answering;
        Owner owner;
        Availability expected;
    };
    const Case cases[] = {
        {"compiler_api_service", Owner::currentUser, Availability::available},
        {"compiler_api_service", Owner::anotherUser, Availability::heldByAnotherUser},
        {"compiler_api_service", Owner::unknown, Availability::absent},
        {"sidebar", Owner::currentUser, Availability::absent},
        {"sidebar", Owner::anotherUser, Availability::heldByAnotherUser},
    };
    for (const Case &c : cases) {
        auto started = startService(QString::fromUtf8(c.answering));
        EXPECT_EQ(check(started->port(), c.owner), c.expected) << c.answering << " " << int(c.owner);
    }
    QTcpServer silent; // accepts (in the kernel) but never answers
    ASSERT_TRUE(silent.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 silentPort = silent.serverPort();
    EXPECT_EQ(check(silentPort, Owner::currentUser), Availability::absent);
    EXPECT_EQ(check(silentPort, Owner::anotherUser), Availability::heldByAnotherUser);
    silent.close();
    EXPECT_EQ(check(silentPort, Owner::unknown), Availability::absent);
}

// In this process the listener is the test's own, as the system's tables tell.
TEST(CompilerAPIService, TheSystemsSocketTablesNameThisProcessesListenerAsTheUsersOwn)
{
    auto started = startService(QStringLiteral("compiler_api_service"));
    EXPECT_EQ(loadLoopbackListenerOwner(started->port()), LoopbackListenerOwner::currentUser);
    QFuture<DedicatedServiceAvailability> future = findDedicatedService(started->port());
    test::processEventsUntil([&] { return future.isFinished(); });
    EXPECT_EQ(future.result(), DedicatedServiceAvailability::available);
}

} // namespace
} // namespace qm
