/*
 * A proxy between X clients and a real X server that breaks connections at a chosen point of the
 * protocol. The constructor takes a free display number and starts a thread; run() accepts clients
 * there, opens one server connection for each and passes bytes both ways. With a request opcode
 * set, the client's stream is split into requests and cut before the first match; without one, the
 * cut follows the server's setup reply. The links belong to the thread alone, and the destructor
 * wakes it through a pipe and joins it before closing the shared descriptors.
 */
#include "support/x11_connection_cutter.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QList>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm::test {

namespace {

// X pads variable-length data to four bytes: 5 becomes 8, while 0 and 4 stay as they are.
int padded(int length)
{
    return (length + 3) & ~3;
}

// Reads `size` bytes, at most 4, in the client's byte order: 01 02 is 513 little-endian and 258
// big-endian. The caller makes sure that the bytes are there.
quint32 number(QByteArrayView bytes, int at, int size, bool littleEndian)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i) {
        const quint32 byte = quint8(bytes.at(at + (littleEndian ? i : size - 1 - i)));
        value |= byte << (8 * i);
    }
    return value;
}

bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error; otherwise SIGPIPE would end the test process.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

sockaddr_un unixAddress(const QByteArray &path, bool abstract, socklen_t &length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    // An abstract name starts with a zero byte and is exactly as long as the length says, so a
    // counted terminator would become part of it; a file path does count its terminator. For
    // "/tmp/.X11-unix/X600" (19 characters) both forms add 20 bytes to the offset.
    length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return address;
}

int connectTo(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = unixAddress(path, false, length);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// One client's connection and the one made for it to the server.
struct Link {
    int client = -1;
    int server = -1;
    // Received but not yet passed on; starts at a message boundary whenever passClientBytes()
    // returns goOn.
    QByteArray fromClient;
    // Set once the client's setup message is whole; from then on the bytes are read as requests.
    bool setupPassed = false;
    // Chosen by the client in its first byte, and valid for the server's replies too.
    bool littleEndian = true;
    // The first 8 bytes of the setup reply, gathered here because they may arrive in pieces.
    QByteArray serverHead;
    qint64 serverBytes = 0;

    ~Link() { close(); }
    bool isOpen() const { return client >= 0; }
    void close()
    {
        // Descriptors become -1 once closed, so the destructor may follow an explicit close.
        for (int *fd : {&client, &server}) {
            if (*fd >= 0) {
                ::shutdown(*fd, SHUT_RDWR);
                ::close(*fd);
                *fd = -1;
            }
        }
    }
};

// `cut` means the chosen point was reached, `closed` that a peer left or a send failed; run()
// closes the link on both but counts only the first.
enum class Flow { goOn, cut, closed };

// Passes on the client's whole requests, and stops before the first one with the opcode.
Flow passClientBytes(Link &link, const std::optional<quint8> &cutOpcode)
{
    char buffer[65536];
    const ssize_t n = ::recv(link.client, buffer, sizeof buffer, 0);
    if (n <= 0)
        return Flow::closed;
    link.fromClient.append(buffer, n);
    qsizetype whole = 0;
    for (;;) {
        // `whole` is the length of the complete messages found so far, and `rest` starts at the
        // next one.
        const QByteArrayView rest = QByteArrayView(link.fromClient).sliced(whole);
        qsizetype size = 0;
        if (!link.setupPassed) {
            if (rest.size() < 12)
                break;
            link.littleEndian = rest.at(0) == 'l';
            // The setup message has 12 fixed bytes, then the authorization name and data, each
            // padded. With MIT-MAGIC-COOKIE-1 (18 bytes) and a 16-byte cookie that is 12 + 20 + 16
            // = 48.
            size = 12 + padded(int(number(rest, 6, 2, link.littleEndian)))
                + padded(int(number(rest, 8, 2, link.littleEndian)));
        } else {
            if (rest.isEmpty())
                break;
            // The opcode is a request's first byte, so the match needs no complete request.
            // Everything before it is still sent, and not one byte of the request itself.
            if (cutOpcode && quint8(rest.at(0)) == *cutOpcode) {
                sendAll(link.server, link.fromClient.constData(), whole);
                return Flow::cut;
            }
            if (rest.size() < 4)
                break;
            quint32 units = number(rest, 2, 2, link.littleEndian);
            if (units == 0) { // BIG-REQUESTS: the length follows
                if (rest.size() < 8)
                    break;
                units = number(rest, 4, 4, link.littleEndian);
            }
            // Lengths count 4-byte units, header included: 6 units are 24 bytes. Widening before
            // the multiplication keeps a large 32-bit length from overflowing.
            size = qsizetype(units) * 4;
        }
        if (rest.size() < size)
            break;
        whole += size;
        link.setupPassed = true;
    }
    if (!sendAll(link.server, link.fromClient.constData(), whole))
        return Flow::closed;
    // An incomplete message stays at the front of the buffer and is completed by later calls.
    link.fromClient.remove(0, whole);
    return Flow::goOn;
}

// Passes on the server's bytes, up to the end of its setup reply when the cut comes there.
Flow passServerBytes(Link &link, bool cutAfterSetup)
{
    char buffer[65536];
    const ssize_t n = ::recv(link.server, buffer, sizeof buffer, 0);
    if (n <= 0)
        return Flow::closed;
    qsizetype passing = n;
    bool cut = false;
    if (cutAfterSetup) {
        if (link.serverHead.size() < 8)
            link.serverHead.append(buffer, std::min<qsizetype>(n, 8 - link.serverHead.size()));
        if (link.serverHead.size() == 8) {
            // Bytes 6 and 7 give the length after the 8-byte head in 4-byte units, so 100 means
            // 408 bytes in all. If 300 have passed and 200 arrive, only 108 go on and the rest is
            // withheld.
            const qint64 setupLength = 8 + 4 * qint64(number(link.serverHead, 6, 2, link.littleEndian));
            if (link.serverBytes + n >= setupLength) {
                passing = setupLength - link.serverBytes;
                cut = true;
            }
        }
    }
    link.serverBytes += passing;
    if (!sendAll(link.client, buffer, passing))
        return Flow::closed;
    return cut ? Flow::cut : Flow::goOn;
}

} // namespace

X11ConnectionCutter::X11ConnectionCutter(const QByteArray &serverDisplay, CutPoint cut) : m_cut(cut)
{
    // Takes the display number alone: ":99.0" gives "99" and the socket ".../X99".
    QByteArray serverNumber = serverDisplay.mid(serverDisplay.indexOf(':') + 1);
    if (const qsizetype dot = serverNumber.indexOf('.'); dot >= 0)
        serverNumber.truncate(dot);
    m_serverSocket = "/tmp/.X11-unix/X" + serverNumber;
    // An abstract socket, which the X libraries try first: its name is ours once bound,
    // and nothing is left in the file system.
    for (int candidate = 600; candidate < 700 && m_listener < 0; ++candidate) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(candidate);
        // A socket file means that the number belongs to another X server.
        if (::access(path.constData(), F_OK) == 0)
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = unixAddress(path, true, length);
        // bind fails if the abstract name is taken, and the next number is tried, so test
        // processes running side by side get different displays.
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0 && ::listen(fd, 8) == 0) {
            m_listener = fd;
            m_display = ':' + QByteArray::number(candidate);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (m_listener < 0 || ::pipe2(m_stopPipe, O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this] { run(); });
}

X11ConnectionCutter::~X11ConnectionCutter()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        // run() polls without a time-out, so this byte is what wakes it. The descriptors may be
        // closed only after the join, as the thread polls them until then.
        [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : {m_listener, m_stopPipe[0], m_stopPipe[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void X11ConnectionCutter::run()
{
    // Held by pointer because a Link closes its descriptors when destroyed, and a copy would close
    // them a second time.
    QList<std::shared_ptr<Link>> links;
    for (;;) {
        // The order is fixed: stop pipe, listener, then client and server of each link, so link 0
        // is at 2 and 3 and link 1 at 4 and 5. `links` must not change until the loop below has
        // used these positions.
        QList<pollfd> watched{{m_stopPipe[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const auto &link : std::as_const(links)) {
            watched.append({link->client, POLLIN, 0});
            watched.append({link->server, POLLIN, 0});
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        // Returning destroys `links`, which closes the connections still open.
        if (watched[0].revents)
            return;
        for (qsizetype i = 0; 3 + 2 * i < watched.size(); ++i) {
            Link &link = *links[i];
            const pollfd &client = watched[2 + 2 * i];
            const pollfd &server = watched[3 + 2 * i];
            Flow flow = Flow::goOn;
            // A hang-up or error counts too: recv then reports the end, and the link is closed.
            if (client.revents)
                flow = passClientBytes(link, m_cut.requestOpcode);
            if (flow == Flow::goOn && server.revents)
                flow = passServerBytes(link, !m_cut.requestOpcode);
            if (flow == Flow::cut)
                ++m_cuts;
            if (flow != Flow::goOn)
                link.close();
        }
        links.removeIf([](const std::shared_ptr<Link> &link) { return !link->isOpen(); });
        if (watched[1].revents & POLLIN) {
            auto link = std::make_shared<Link>();
            link->client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            link->server = link->client >= 0 ? connectTo(m_serverSocket) : -1;
            // If the server can't be reached, the link is dropped here and its destructor closes
            // the client. A new link is first polled in the next round.
            if (link->server >= 0)
                links.append(link);
        }
    }
}

} // namespace qm::test
