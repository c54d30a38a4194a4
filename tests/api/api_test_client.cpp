/*
 * Sends raw bytes to a server on the loopback address and collects the answer until the server
 * closes or the time is up. get() builds a request for exchange(), which runs
 * exchangeOnThisThread() on a pool thread and spins an event loop meanwhile; the bytes received
 * end in parseHttpReply(). A failed connection gives an empty reply with status 0.
 */
#include "api_test_client.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFutureWatcher>
#include <QtCore/QThread>

#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qm::test {

HttpReply parseHttpReply(const QByteArray &raw)
{
    HttpReply reply;
    reply.raw = raw;
    // Until the blank line has arrived only the raw bytes are filled in, and the status stays 0
    // even if a status line came.
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    reply.headerText = raw.first(end);
    reply.body = raw.sliced(end + 4);
    // The second word of the first line is the status: "HTTP/1.1 404 Not Found" gives 404. Headers
    // without a line break are that line alone.
    const QList<QByteArray> words = reply.headerText.first(reply.headerText.indexOf("\r\n") < 0
                                                               ? reply.headerText.size()
                                                               : reply.headerText.indexOf("\r\n"))
                                        .split(' ');
    if (words.size() >= 2)
        reply.statusCode = words[1].toInt();
    return reply;
}

HttpReply exchangeOnThisThread(const RawExchange &exchange)
{
    const int fd = connectLoopback(exchange.port);
    if (fd < 0)
        return HttpReply{};
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A timeval wants seconds and microseconds apart: 1500 ms becomes 1 and 500000.
    const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(exchange.readLimit);
    const timeval sendLimit{time_t(limit.count() / 1000000), suseconds_t(limit.count() % 1000000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    for (qsizetype i = 0; i < exchange.segments.size(); ++i) {
        if (i > 0)
            QThread::msleep(exchange.pause.count());
        const QByteArray &segment = exchange.segments[i];
        qsizetype sent = 0;
        while (sent < segment.size()) {
            const ssize_t count = ::send(fd, segment.constData() + sent, size_t(segment.size() - sent), MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR)
                continue;
            // An error or a send timeout ends the sending but not the exchange: a server may have
            // answered before reading everything, and that answer is read below.
            if (count <= 0)
                break;
            sent += count;
        }
        if (sent < segment.size())
            break;
    }
    if (exchange.halfCloseAfterSending)
        ::shutdown(fd, SHUT_WR);

    QByteArray raw;
    bool closed = false;
    const QDeadlineTimer deadline(exchange.readLimit);
    while (!deadline.hasExpired()) {
        pollfd descriptor{fd, POLLIN, 0};
        // The wait is at least 1 ms, so the last fraction before the deadline does not spin. A
        // timeout or an interrupted wait goes back to the deadline check.
        if (::poll(&descriptor, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        char chunk[65536];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count > 0) {
            raw.append(chunk, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // Reached on an orderly end and also on a receive error such as a reset; only running out
        // of time leaves it false.
        closed = true;
        break;
    }
    ::close(fd);
    HttpReply reply = parseHttpReply(raw);
    reply.closedByServer = closed;
    return reply;
}

HttpReply exchange(const RawExchange &exchange)
{
    QFuture<HttpReply> future = QtConcurrent::run([exchange] { return exchangeOnThisThread(exchange); });
    QFutureWatcher<HttpReply> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<HttpReply>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // The watcher reports the end through this thread's event loop, so an exchange that ends after
    // this check still quits the loop.
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

// Each extra header must bring its own line end, as the final one added here forms the blank line
// that closes the request.
HttpReply get(quint16 port, const QByteArray &path, const QByteArray &extraHeaders)
{
    return exchange({port, {"GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n"}});
}

} // namespace qm::test
