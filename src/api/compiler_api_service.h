#pragma once

#include "api/compiler_api_responder.h"

#include <QtCore/QFuture>
#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace qm {

class CompilerAPIConnection;
class CompilerAPIListener;
struct HTTPRequest;

// The read-only HTTP/1.1 server of the compiler API on 127.0.0.1: one request per
// connection, checked, routed, answered with `Connection: close`.
//
// Threads: the listener and every connection run on a worker thread of their own, so
// a busy main thread never delays /health or the error answers. A request that passes
// the token check continues on a request thread, which asks the responder for the
// route's body on the thread this object lives on (the main thread, owner of the
// store) through a queued call, waits for it at most `mainThreadWaitLimit`, and
// finishes the body itself.
class CompilerAPIService : public QObject {
    Q_OBJECT
public:
    // The bearer token requests must present, asked for every request, from any
    // thread; nullopt or empty when none can be had (503 auth_unavailable).
    using TokenProvider = std::function<std::optional<QString>()>;
    // Every status change: "Starting...", "Listening on 127.0.0.1:<port>" with the base
    // URL, "Failed: <error>", "Stopped". Called on the thread that caused the change
    // (the caller of start/stop, or the worker thread).
    using StatusHandler = std::function<void(const QString &status, const std::optional<QString> &baseURL)>;

    static constexpr quint16 defaultPort = 44111;

    // `port` 0 takes any free port (the status reports the real one). An empty token
    // provider means the token file (CompilerAPIToken::loadOrCreate). Starts nothing.
    CompilerAPIService(std::shared_ptr<CompilerAPIResponder> responder, quint16 port, QString serviceMode,
                       TokenProvider requiredToken = {}, StatusHandler onStatusChange = {},
                       QObject *parent = nullptr);
    ~CompilerAPIService() override;

    // Opens the listener unless one exists; a second call while listening does
    // nothing, and after a failure it tries again.
    void start();
    // Closes the listener (requests in flight still get their answers).
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    // The port asked for, or the one bound once listening.
    quint16 port() const { return m_port.load(); }
    const QString &serviceMode() const { return m_serviceMode; }

    std::chrono::milliseconds mainThreadWaitLimit() const { return m_mainThreadWaitLimit.load(); }
    void setMainThreadWaitLimit(std::chrono::milliseconds limit) { m_mainThreadWaitLimit = limit; }

    // QUILLMARSH_COMPILER_API_PORT when it is a valid non-zero port (trimmed, decimal,
    // an optional sign), else 44111.
    static quint16 configuredPort(const QMap<QString, QString> &environment);
    // The string "mode" of a JSON object body, else nullopt.
    static std::optional<QString> healthMode(const QByteArray &data);
    // Whether a background service (mode "compiler_api_service") answers /health on
    // 127.0.0.1:`port` within half a second; every failure is false. Runs on a pool
    // thread, never blocking the caller.
    static QFuture<bool> isDedicatedServiceAvailable(quint16 port);
    // Indented, key-sorted JSON of an object or array; `fallback` for anything else.
    static QString encoded(const QJsonValue &value, const QString &fallback);

signals:
    // The same changes as the status handler, delivered to receivers on their own
    // thread (queued from the worker); `baseURL` is empty except while listening.
    void statusChanged(const QString &status, const QString &baseURL);

private:
    void report(const QString &status, const std::optional<QString> &baseURL);
    void openListener();
    void handleRequest(CompilerAPIConnection *connection, const QByteArray &received);
    QByteArray serveAuthorized(const HTTPRequest &request);
    // nullopt when the main thread did not answer in time or the service is going away.
    std::optional<CompilerAPIBodyBuilder> prepareBodyOnOwnThread(const CompilerAPIRouteMatch &match);

    const std::shared_ptr<CompilerAPIResponder> m_responder;
    const QString m_serviceMode;
    const TokenProvider m_requiredToken;
    const StatusHandler m_onStatusChange;
    std::atomic<quint16> m_port;
    std::atomic<bool> m_hasListener{false};
    std::atomic<std::chrono::milliseconds> m_mainThreadWaitLimit{std::chrono::seconds(10)};

    QThread m_thread;
    CompilerAPIListener *m_listener = nullptr; // lives on m_thread
    QThreadPool m_requestPool;

    // A request thread waiting for the owner thread's part of a body.
    struct PendingBody {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool abandoned = false; // the waiter gave up; the owner thread skips the work
        bool cancelled = false; // the service is going away
        CompilerAPIBodyBuilder builder;
    };
    std::mutex m_dispatchMutex;
    std::set<PendingBody *> m_pendingBodies;
    bool m_shuttingDown = false;
};

} // namespace qm
