#include "api/compiler_api_connection.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace qm {

namespace {

// Where the header block ends (after its blank line), or -1. A bare "\n\n" only ends
// the wait (such a request is judged as it stands, without headers), so it is answered
// at once instead of after the time-out.
qsizetype headersEnd(const QByteArray &received, qsizetype searchFrom)
{
    const qsizetype from = std::max<qsizetype>(0, searchFrom - 3);
    const qsizetype crlf = received.indexOf("\r\n\r\n", from);
    const qsizetype lf = received.indexOf("\n\n", from);
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

} // namespace

CompilerAPIConnection::CompilerAPIConnection(int descriptor, CompilerAPIConnectionTimeouts timeouts)
    : m_descriptor(descriptor), m_timeouts(timeouts)
{
}

CompilerAPIConnection::~CompilerAPIConnection()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

CompilerAPIConnection::Interest CompilerAPIConnection::interest() const
{
    switch (m_state) {
    case State::reading:
    case State::lingering: return Interest::readable;
    case State::writing: return Interest::writable;
    case State::waiting:
    case State::finished: break;
    }
    // While waiting, unread bytes stay with the kernel, whose flow control holds the
    // client back.
    return Interest::none;
}

int CompilerAPIConnection::timeoutMilliseconds() const
{
    switch (m_state) {
    case State::reading: return m_timeouts.readMilliseconds;
    case State::writing: return m_timeouts.writeMilliseconds;
    case State::lingering: return m_timeouts.lingerMilliseconds;
    case State::waiting:
    case State::finished: break;
    }
    return 0;
}

std::optional<QByteArray> CompilerAPIConnection::onReadable()
{
    if (m_state == State::reading)
        return readRequest();
    if (m_state == State::lingering)
        drain();
    return std::nullopt;
}

void CompilerAPIConnection::onWritable()
{
    if (m_state == State::writing)
        writeResponse();
}

std::optional<QByteArray> CompilerAPIConnection::onTimeout()
{
    if (m_state == State::reading && !m_received.isEmpty())
        return judge();
    // A client that sent nothing is simply closed, without a byte of answer.
    if (m_state != State::waiting)
        m_state = State::finished;
    return std::nullopt;
}

std::optional<QByteArray> CompilerAPIConnection::readRequest()
{
    char chunk[maximumRequestSize];
    for (;;) {
        const qsizetype room = maximumRequestSize - m_received.size();
        const ssize_t count = ::recv(m_descriptor, chunk, size_t(room), 0);
        if (count > 0) {
            const qsizetype searchFrom = m_received.size();
            m_received.append(chunk, count);
            const qsizetype end = headersEnd(m_received, searchFrom);
            if (end >= 0 || m_received.size() >= maximumRequestSize) {
                // A short read that ended with the blank line left nothing behind it.
                m_nothingFollows = end == m_received.size() && count < room;
                return judge();
            }
            continue;
        }
        // The client finished sending; its half of the connection is closed, ours can
        // still carry the answer.
        if (count == 0)
            return judge();
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            m_state = State::finished;
        return std::nullopt;
    }
}

std::optional<QByteArray> CompilerAPIConnection::judge()
{
    m_state = State::waiting;
    return std::exchange(m_received, QByteArray());
}

void CompilerAPIConnection::respond(QByteArray response, qsizetype alreadySent)
{
    if (m_state != State::waiting)
        return;
    m_state = State::writing;
    m_response = std::move(response);
    m_written = std::clamp<qsizetype>(alreadySent, 0, m_response.size());
    writeResponse();
}

void CompilerAPIConnection::writeResponse()
{
    while (m_written < m_response.size()) {
        const ssize_t count = ::send(m_descriptor, m_response.constData() + m_written,
                                     size_t(m_response.size() - m_written), MSG_NOSIGNAL);
        if (count > 0) {
            m_written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the listener calls again once the socket is writable
        m_state = State::finished;
        return;
    }
    m_response = QByteArray();

    // Closing with unread bytes would reset the connection and could destroy the
    // response before the client read it; so unless the request ended the client's
    // sending, close our side only and read what the client still sends until it
    // closes too. (Nothing is read now: the client closes only once it has the answer.)
    if (m_nothingFollows) {
        m_state = State::finished;
        return;
    }
    ::shutdown(m_descriptor, SHUT_WR);
    m_state = State::lingering;
}

void CompilerAPIConnection::drain()
{
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::recv(m_descriptor, chunk, sizeof chunk, 0);
        if (count > 0)
            continue;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        m_state = State::finished;
        return;
    }
}

} // namespace qm
