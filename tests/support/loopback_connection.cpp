/*
 * Builds loopback addresses and opens TCP sockets to them; the caller owns the returned descriptor
 * and must close it.
 */
#include "support/loopback_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::test {

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int connectLoopback(quint16 port, Connecting how)
{
    const int type = SOCK_STREAM | SOCK_CLOEXEC | (how == Connecting::inBackground ? SOCK_NONBLOCK : 0);
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = loopbackAddress(port);
    // A non-blocking connect normally reports EINPROGRESS, which counts as started here; the
    // caller learns the outcome later from the socket. Other failures close the descriptor, so
    // none leaks.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        && !(how == Connecting::inBackground && errno == EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace qm::test
