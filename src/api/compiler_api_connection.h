#pragma once

#include <QtCore/QByteArray>
#include <cstdint>
#include <optional>

namespace qm {

// How long a connection waits in each state. The defaults serve; tests shorten them
// rather than wait them out.
struct CompilerAPIConnectionTimeouts {
    // A request is judged once the blank line that ends its headers arrived, once it
    // reaches the size limit, or at the read time-out, whichever comes first.
    int readMilliseconds = 1000;
    // After the response, what the client still sends is read and dropped for at most
    // this long, until it closes its side.
    int lingerMilliseconds = 1000;
    // A client that has not taken the whole response after this long is dropped, so
    // one that stops reading cannot hold its connection and the response forever.
    int writeMilliseconds = 3000;
};

// One accepted connection of the compiler API: reads one request, holds it while the
// answer is made, writes the one response it is given and closes. It works on the
// socket descriptor directly so that it reads no byte beyond the request limit (a
// large request never grows memory) and can half-close after the response, which lets
// a client that is still sending read its answer. It waits for nothing itself: the
// listener's loop calls it when its descriptor is ready or its time is up.
class CompilerAPIConnection {
public:
    // The most of a request that is read (see CompilerAPIConnectionTimeouts).
    static constexpr qsizetype maximumRequestSize = 16384;

    enum class State {
        reading,   // the request is arriving
        waiting,   // the request was handed on; the answer is being made
        writing,   // the answer is being sent
        lingering, // our side is closed; the client's last bytes are dropped
        finished,  // to be closed
    };
    // What the descriptor is to be watched for in a state.
    enum class Interest { none, readable, writable };

    // Takes ownership of `descriptor`, a connected, non-blocking stream socket.
    explicit CompilerAPIConnection(int descriptor, CompilerAPIConnectionTimeouts timeouts = {});
    ~CompilerAPIConnection();
    CompilerAPIConnection(const CompilerAPIConnection &) = delete;
    CompilerAPIConnection &operator=(const CompilerAPIConnection &) = delete;

    int descriptor() const { return m_descriptor; }
    State state() const { return m_state; }
    Interest interest() const;
    // The time-out of the current state; 0 while waiting or finished.
    int timeoutMilliseconds() const;

    // The descriptor is readable (or closed by the peer). While reading, the request
    // once it is to be judged (possibly empty, when the client closed without
    // sending): the connection is then waiting.
    std::optional<QByteArray> onReadable();
    // The descriptor is writable.
    void onWritable();
    // The current state's time ran out: an unfinished request is judged on what arrived
    // (returned, as from onReadable); one that sent nothing, or a write or linger that
    // did not end, finishes.
    std::optional<QByteArray> onTimeout();
    // Starts sending the response, of which the first `alreadySent` bytes went out
    // already; ignored unless the connection is waiting for it.
    void respond(QByteArray response, qsizetype alreadySent = 0);

private:
    std::optional<QByteArray> readRequest();
    std::optional<QByteArray> judge();
    void writeResponse();
    void drain();

    int m_descriptor = -1;
    CompilerAPIConnectionTimeouts m_timeouts;
    State m_state = State::reading;
    QByteArray m_received;
    // The request's blank line was the last byte the client had sent.
    bool m_nothingFollows = false;
    QByteArray m_response;
    qsizetype m_written = 0;
};

} // namespace qm
