#pragma once

#include "api/compiler_api_connection.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qm {

// The compiler API's TCP listener on 127.0.0.1: one thread of its own waits on the
// listening socket and every connection with epoll, whose cost does not grow with the
// number of idle connections, and drives each CompilerAPIConnection through its request
// and response.
//
// Connections are capped well below the usual limit of 1,024 descriptors: at the cap a
// new connection takes the place of the oldest one whose request is still arriving (a
// silent or slow client, as a flood of held-open connections is), and is closed at once
// when every connection is busy with an answer. So a flood can neither exhaust the
// process's descriptors nor keep another client from /health.
class CompilerAPIListener {
public:
    using ConnectionId = quint64;
    // A request handed on, to be answered once through respond().
    struct PendingRequest {
        ConnectionId connection = 0;
        int descriptor = -1;
    };
    // Called on the listener's thread with each request to judge (possibly empty): the
    // response to send at once, or nothing when it follows later through respond().
    using RequestHandler = std::function<std::optional<QByteArray>(const PendingRequest &request, const QByteArray &received)>;

    static constexpr int defaultMaximumConnections = 256;
    // Accepting pauses this long when the process runs out of descriptors anyway, so the
    // connections in flight can finish and free some.
    static constexpr int acceptRetryMilliseconds = 100;

    explicit CompilerAPIListener(RequestHandler handler, int maximumConnections = defaultMaximumConnections,
                                 CompilerAPIConnectionTimeouts timeouts = {});
    // Closes the listening socket and every connection; responses still to come are dropped.
    ~CompilerAPIListener();
    CompilerAPIListener(const CompilerAPIListener &) = delete;
    CompilerAPIListener &operator=(const CompilerAPIListener &) = delete;

    // Binds 127.0.0.1:`port` (0: any free port) and starts accepting: the bound port, or
    // the system's description of why it failed.
    std::variant<quint16, QString> listen(quint16 port);
    // Stops accepting; connections already accepted still get their answers.
    void close();
    bool isListening() const { return m_listening.load(); }
    // Connections accepted and not closed yet.
    int openConnectionCount() const { return m_openConnections.load(); }

    // Sends `response` on the request's connection and closes it; from any thread, once
    // per request. The caller's thread sends what the socket takes at once, so the client
    // has its answer without waiting for the listener's thread, which sends the rest and
    // closes. (A connection waiting for its answer is never closed meanwhile, so its
    // descriptor stays its own.)
    void respond(const PendingRequest &request, QByteArray response);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::unique_ptr<CompilerAPIConnection> connection;
        bool registered = false;     // in the epoll set
        std::uint32_t events = 0;    // what it is registered for
        int timedState = -1;         // the connection state the current timer belongs to
        quint64 stamp = 0;           // the current timer's
    };
    struct Timer {
        Clock::time_point deadline;
        ConnectionId connection;
        quint64 stamp;
    };

    void run();
    void post(std::function<void()> command);
    void runCommands();
    void adoptListeningSocket(int descriptor);
    void closeListeningSocket();
    void acceptAll();
    void setAccepting(bool accepting);
    bool evictOldestArriving();
    void onEvents(ConnectionId id, std::uint32_t events);
    void judge(ConnectionId id, Entry &entry, std::optional<QByteArray> request);
    void update(ConnectionId id, Entry &entry);
    void expireTimers();
    int nextTimeoutMilliseconds();

    const RequestHandler m_handler;
    const int m_maximumConnections;
    const CompilerAPIConnectionTimeouts m_timeouts;
    std::atomic<bool> m_listening{false};
    std::atomic<int> m_openConnections{0};

    int m_epoll = -1;
    int m_wake = -1; // an eventfd: commands are waiting
    std::thread m_thread;

    std::mutex m_commandMutex;
    std::vector<std::function<void()>> m_commands;

    // Owned by the listener's thread.
    bool m_stopping = false;
    int m_listeningSocket = -1;
    bool m_accepting = false;
    std::optional<Clock::time_point> m_acceptResumesAt;
    ConnectionId m_nextId = 2; // 0 and 1 tag the wake-up and the listening socket
    std::unordered_map<ConnectionId, Entry> m_connections;
    // One queue per time-out length: within each the deadlines only grow, so the front
    // is always the earliest. Entries of connections that moved on are skipped.
    std::map<int, std::deque<Timer>> m_timers;
};

} // namespace qm
