#include "support/loopback_port.h"

#include "support/loopback_connection.h"

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::test {

namespace {

// The first port of the ephemeral range (32768 when it cannot be read).
int ephemeralRangeStart()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly))
        return 32768;
    const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
    bool ok = false;
    const int start = bounds.value(0).toInt(&ok);
    return ok ? start : 32768;
}

// Whether 127.0.0.1:`port` can be bound right now, by a socket without SO_REUSEADDR (so
// that a port with connections still in TIME_WAIT does not count as free either).
bool canBind(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = loopbackAddress(port);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

quint16 freeLoopbackPort()
{
    // Well above the ports of common services, and below the ephemeral range.
    const int high = std::min(ephemeralRangeStart(), 65536);
    const int low = std::min(20000, high / 2);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(low, high));
        if (canBind(port))
            return port;
    }
    return 0;
}

} // namespace qm::test
