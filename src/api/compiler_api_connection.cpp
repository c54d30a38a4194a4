#include "api/compiler_api_connection.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimerEvent>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

// The end of the header block. A bare "\n\n" only ends the wait (such a request is
// judged as it stands, without headers), so it is answered at once instead of after
// the time-out.
bool endsHeaders(const QByteArray &received, qsizetype searchFrom)
{
    const qsizetype from = std::max<qsizetype>(0, searchFrom - 3);
    return received.indexOf("\r\n\r\n", from) >= 0 || received.indexOf("\n\n", from) >= 0;
}

} // namespace

CompilerAPIConnection::CompilerAPIConnection(int descriptor, RequestHandler handler, QObject *parent)
    : QObject(parent), m_descriptor(descriptor), m_handler(std::move(handler))
{
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK);
    m_readNotifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        if (m_state == State::reading)
            readRequest();
        else if (m_state == State::lingering)
            drain();
    });
    m_timer.start(readTimeoutMilliseconds, Qt::CoarseTimer, this);
}

CompilerAPIConnection::~CompilerAPIConnection()
{
    // The notifiers must be gone before their descriptor is closed.
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void CompilerAPIConnection::readRequest()
{
    char chunk[maximumRequestSize];
    for (;;) {
        const qsizetype room = maximumRequestSize - m_received.size();
        const ssize_t count = ::recv(m_descriptor, chunk, size_t(room), 0);
        if (count > 0) {
            const qsizetype searchFrom = m_received.size();
            m_received.append(chunk, count);
            if (m_received.size() >= maximumRequestSize || endsHeaders(m_received, searchFrom)) {
                judge();
                return;
            }
            continue;
        }
        if (count == 0) {
            // The client finished sending; its half of the connection is closed, ours
            // can still carry the answer.
            judge();
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            finish();
        return;
    }
}

void CompilerAPIConnection::judge()
{
    m_state = State::waiting;
    m_timer.stop();
    // Unread bytes stay with the kernel, whose flow control holds the client back.
    m_readNotifier->setEnabled(false);
    const QByteArray received = std::exchange(m_received, QByteArray());
    m_handler(this, received);
}

void CompilerAPIConnection::respond(const QByteArray &response)
{
    if (m_state != State::waiting)
        return;
    m_state = State::writing;
    m_response = response;
    m_written = 0;
    m_timer.start(writeTimeoutMilliseconds, Qt::CoarseTimer, this);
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
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!m_writeNotifier) {
                m_writeNotifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Write, this);
                connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] { writeResponse(); });
            }
            m_writeNotifier->setEnabled(true);
            return;
        }
        finish();
        return;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    m_response = QByteArray();

    // Closing with unread bytes would reset the connection and could destroy the
    // response before the client read it; so close our side only and read what the
    // client still sends until it closes too.
    ::shutdown(m_descriptor, SHUT_WR);
    m_state = State::lingering;
    m_timer.start(lingerTimeoutMilliseconds, Qt::CoarseTimer, this);
    m_readNotifier->setEnabled(true);
    drain();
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
        finish();
        return;
    }
}

void CompilerAPIConnection::finish()
{
    if (m_state == State::finished)
        return;
    m_state = State::finished;
    m_timer.stop();
    m_readNotifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    deleteLater();
}

void CompilerAPIConnection::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QObject::timerEvent(event);
    if (m_state == State::reading) {
        // A client that sent nothing is simply closed; a partial request is judged on
        // what arrived.
        if (m_received.isEmpty())
            finish();
        else
            judge();
    } else if (m_state == State::writing || m_state == State::lingering) {
        finish();
    }
}

} // namespace qm
