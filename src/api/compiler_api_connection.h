#pragma once

#include <QtCore/QBasicTimer>
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <functional>

class QSocketNotifier;

namespace qm {

// One accepted connection of the compiler API, on the listener's thread. It reads one
// request, hands it on once complete, writes the one response it is given and closes.
// It works on the socket descriptor directly so that it reads no byte beyond the
// request limit (a large request never grows memory) and can half-close after the
// response, which lets a client that is still sending read its answer.
class CompilerAPIConnection : public QObject {
public:
    // A request is judged once the blank line that ends its headers arrived, once it
    // reaches this size, or at the read time-out, whichever comes first.
    static constexpr qsizetype maximumRequestSize = 16384;
    static constexpr int readTimeoutMilliseconds = 1000;
    // After the response, what the client still sends is read and dropped for at most
    // this long, until it closes its side.
    static constexpr int lingerTimeoutMilliseconds = 1000;
    // A client that has not taken the whole response after this long is dropped, so
    // one that stops reading cannot hold its connection and the response forever.
    static constexpr int writeTimeoutMilliseconds = 3000;

    // Called once, with what arrived (possibly nothing when the client closed its side
    // without sending); the receiver must call `respond` exactly once, now or later.
    using RequestHandler = std::function<void(CompilerAPIConnection *connection, const QByteArray &received)>;

    // Takes ownership of `descriptor`, a connected stream socket.
    CompilerAPIConnection(int descriptor, RequestHandler handler, QObject *parent);
    ~CompilerAPIConnection() override;

    // Writes the response, then half-closes and lets the client finish; the object
    // deletes itself when done. Ignored unless a request is waiting for its answer.
    void respond(const QByteArray &response);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    enum class State { reading, waiting, writing, lingering, finished };

    void readRequest();
    void judge();
    void writeResponse();
    void drain();
    void finish();

    int m_descriptor = -1;
    RequestHandler m_handler;
    State m_state = State::reading;
    QByteArray m_received;
    QByteArray m_response;
    qsizetype m_written = 0;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QBasicTimer m_timer;
};

} // namespace qm
