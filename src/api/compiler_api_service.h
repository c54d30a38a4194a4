#pragma once

#include "api/compiler_api_connection.h"
#include "api/compiler_api_responder.h"

#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class CompilerAPIListener;

struct HTTPRequest;

// The read-only HTTP/1.1 server of the compiler API on 127.0.0.1: one request per
// connection, checked, routed, answered with `Connection: close`.
//
// Threads: the listener runs on a thread of its own and answers /health and the
// checks that need neither the token nor the live state at once, so a busy main thread
// never delays them. A request that passed those checks goes to a request thread, which
// checks the token and asks the responder for the route's body there; the responder
// reads its own copy of the live state, so no request waits for the main thread.
class CompilerAPIService : public QObject {
    Q_OBJECT
public:
    // The bearer token requests must present, asked for every request, from any
    // thread, and once as the listener opens, before it is announced; nullopt or empty
    // when none can be had (503 auth_unavailable).
    using TokenProvider = std::function<std::optional<QString>()>;
    // Every status change: "Starting...", "Listening on 127.0.0.1:<port>" with the base
    // URL, "Failed: 127.0.0.1:<port>: <error>", "Stopped". Called on the thread that
    // caused the change (the caller of start/stop, or the worker thread).
    using StatusHandler = std::function<void(const QString &status, const std::optional<QString> &baseURL)>;

    static constexpr quint16 defaultPort = 44111;

    // `port` 0 takes any free port (the status reports the real one). An empty token
    // provider means the token file (CompilerAPIToken::loadOrCreate), which is then
    // there from the moment the listener opens. Starts nothing.
    CompilerAPIService(std::shared_ptr<CompilerAPIResponder> responder, quint16 port, QString serviceMode,
                       TokenProvider requiredToken = {}, StatusHandler onStatusChange = {},
                       QObject *parent = nullptr);
    ~CompilerAPIService() override;

    // Opens the listener unless one exists; a second call while listening does
    // nothing, and after a failure it tries again.
    void start();
    // Closes the listener (requests in flight still get their answers).
    void stop();

    // At most this many connections at once (the listener's cap); set before start().
    void setMaximumConnections(int count) { m_maximumConnections = count; }
    // How long connections wait in each state; set before start().
    void setConnectionTimeouts(CompilerAPIConnectionTimeouts timeouts) { m_connectionTimeouts = timeouts; }
    // Connections accepted and not closed yet (none while not listening).
    int openConnectionCount() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    // The port asked for, or the one bound once listening.
    quint16 port() const { return m_port.load(); }
    // "127.0.0.1:<port>" of port().
    QString address() const;
    const QString &serviceMode() const { return m_serviceMode; }

    // QUILLMARSH_COMPILER_API_PORT when it is a valid non-zero port (trimmed, decimal,
    // an optional sign), else 44111.
    static quint16 configuredPort(const QMap<QString, QString> &environment);
    // The string "mode" of a JSON object body, else nullopt.
    static std::optional<QString> healthMode(const QByteArray &data);
    // Whether a background service (mode "compiler_api_service") answers /health on
    // 127.0.0.1:`port` within half a second; every failure is false. Blocks for that
    // long at most: call it off the main thread. Anyone's program may answer so
    // (findDedicatedService also asks whose it is).
    static bool answersHealthAsDedicatedService(quint16 port);
    // Indented, key-sorted JSON of an object or array; `fallback` for anything else.
    static QString encoded(const QJsonValue &value, const QString &fallback);

signals:
    // The same changes as the status handler, delivered to receivers on their own
    // thread (queued from the worker); `baseURL` is empty except while listening.
    void statusChanged(const QString &status, const QString &baseURL);

private:
    void report(const QString &status, const std::optional<QString> &baseURL);
    // On the listener's thread: the answer when it is known at once.
    std::optional<QByteArray> handleRequest(quint64 connection, int descriptor, const QByteArray &received);
    // On a request thread.
    QByteArray serveAuthorized(const HTTPRequest &request);

    const std::shared_ptr<CompilerAPIResponder> m_responder;
    const QString m_serviceMode;
    const TokenProvider m_requiredToken;
    const StatusHandler m_onStatusChange;
    std::atomic<quint16> m_port;
    std::atomic<bool> m_hasListener{false};
    int m_maximumConnections;
    CompilerAPIConnectionTimeouts m_connectionTimeouts;

    std::unique_ptr<CompilerAPIListener> m_listener;
    QThreadPool m_requestPool;
    std::mutex m_dispatchMutex;
    bool m_shuttingDown = false;
};

} // namespace qm
