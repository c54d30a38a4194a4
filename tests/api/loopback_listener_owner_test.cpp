#include "api/loopback_listener_owner.h"

#include "support/test_files.h"

#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm {
namespace {

// Rows as /proc/net/tcp and /proc/net/tcp6 print them on a little-endian machine, for
// port 44111 (AC4F); user 1000 is "us".
const QByteArray tcpHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
const QByteArray tcp6Header = "  sl  local_address                         remote_address                        st "
                              "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// Only the local address, the state and the uid vary; the other columns are filler that keeps the
// uid in its place. State 0A is a listening socket, 01 an established connection.
QByteArray tcpRow(const QByteArray &local, const QByteArray &state, const QByteArray &uid)
{
    return "   0: " + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000  " + uid
           + "        0 48213 1 0000000000000000 100 0 0 10 0\n";
}

QByteArray tcp6Row(const QByteArray &local, const QByteArray &uid)
{
    return "   0: " + local + " 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  "
           + uid + "        0 51234 1 0000000000000000 100 0 0 10 0\n";
}

// The address is the four bytes 7F 00 00 01 read as one little-endian number, hence 0100007F. The
// port is printed in its usual order: AC4F is 44111.
const QByteArray loopback = "0100007F:AC4F";
const QByteArray anyIPv4 = "00000000:AC4F";
// An IPv6 address is four such words, each reversed on its own: the bytes 00 00 FF FF of the third
// word print as FFFF0000.
const QByteArray mappedLoopback = "0000000000000000FFFF00000100007F:AC4F";
const QByteArray anyIPv6 = "00000000000000000000000000000000:AC4F";

TEST(LoopbackListenerOwner, NamesTheOwnerOfTheSocketAConnectionTo127001Reaches)
{
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        GTEST_SKIP() << "the captured rows are little-endian";
    using Owner = LoopbackListenerOwner;
    struct Case {
        const char *name;
        QByteArray tcp;
        QByteArray tcp6;
        Owner expected;
    };
    const Case cases[] = {
        {"ours on 127.0.0.1", tcpRow(loopback, "0A", "1000"), {}, Owner::currentUser},
        {"another user's on 127.0.0.1", tcpRow(loopback, "0A", "1001"), {}, Owner::anotherUser},
        {"root's on 127.0.0.1", tcpRow(loopback, "0A", "0"), {}, Owner::anotherUser},
        {"no listener", {}, {}, Owner::unknown},
        {"another port", tcpRow("0100007F:AC50", "0A", "1001"), {}, Owner::unknown},
        {"127.0.0.2 is another address", tcpRow("0200007F:AC4F", "0A", "1001"), {}, Owner::unknown},
        {"a connection, not a listener", tcpRow(loopback, "01", "1001") + tcpRow(loopback, "0A", "1000"), {},
         Owner::currentUser},
        {"another user's on 0.0.0.0", tcpRow(anyIPv4, "0A", "1001"), {}, Owner::anotherUser},
        {"another user's on ::ffff:127.0.0.1", {}, tcp6Row(mappedLoopback, "1001"), Owner::anotherUser},
        {"ours on ::ffff:127.0.0.1", {}, tcp6Row(mappedLoopback, "1000"), Owner::currentUser},
        {"another user's dual-stack ::", {}, tcp6Row(anyIPv6, "1001"), Owner::anotherUser},
        {"another user's on ::1", {}, tcp6Row("00000000000000000000000001000000:AC4F", "1001"), Owner::unknown},
        // Bound beside ours, that one cannot take 127.0.0.1's connections: it is IPv6 only.
        {"ours on 127.0.0.1, another user's on ::", tcpRow(loopback, "0A", "1000"), tcp6Row(anyIPv6, "1001"),
         Owner::currentUser},
        {"127.0.0.1 before 0.0.0.0", tcpRow(anyIPv4, "0A", "1000") + tcpRow(loopback, "0A", "1001"), {},
         Owner::anotherUser},
        {"a stranger among sockets sharing the port", tcpRow(loopback, "0A", "1000") + tcpRow(loopback, "0A", "1001"),
         {}, Owner::anotherUser},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseLoopbackListenerOwner(tcpHeader + c.tcp, tcp6Header + c.tcp6, 44111, 1000), c.expected)
            << c.name;
    }
}

TEST(LoopbackListenerOwner, LinesItCannotReadAreSkipped)
{
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        GTEST_SKIP() << "the captured rows are little-endian";
    // Most of these rows carry uid 1001, so accepting one by mistake would give `anotherUser`
    // instead of unknown. The first entry needs its explicit length of 12, because its zero byte
    // would otherwise end the text early.
    const QByteArray unreadable[] = {
        QByteArray("garbage\n\0\xff\xfe\n", 12),
        "   0: 0100007F:AC4F 00000000:0000 0A\n",                // cut short
        tcpRow(loopback, "0A", "10x1"),                          // no number for a uid
        tcpRow(loopback, "0A", "-1"),                            // nor a sign
        tcpRow("0100007G:AC4F", "0A", "1001"),                   // no hex address
        tcpRow("100007F:AC4F", "0A", "1001"),                    // too short an address
        tcpRow("0100007F:AC4", "0A", "1001"),                    // too short a port
        tcpRow("0100007FAC4F", "0A", "1001"),                    // no colon
        tcpRow(loopback, "0A", "99999999999"),                   // no uid fits
        tcpRow(loopback, "0A", "1001").replace("   0: ", "   "), // no slot number
    };
    for (const QByteArray &line : unreadable) {
        EXPECT_EQ(parseLoopbackListenerOwner(tcpHeader + line, {}, 44111, 1000), LoopbackListenerOwner::unknown)
            << line.toStdString();
        // Among them, a readable row still counts.
        EXPECT_EQ(parseLoopbackListenerOwner(line + tcpRow(loopback, "0A", "1000") + line, {}, 44111, 1000),
                  LoopbackListenerOwner::currentUser)
            << line.toStdString();
    }
}

TEST(LoopbackListenerOwner, ReadsBothTablesAndTakesAMissingOneAsEmpty)
{
    const QString folder = test::makeTempFolder(QStringLiteral("proc-net"));
    EXPECT_EQ(loadLoopbackListenerOwner(44111, folder), LoopbackListenerOwner::unknown);
    EXPECT_EQ(loadLoopbackListenerOwner(44111, folder + QStringLiteral("/missing")), LoopbackListenerOwner::unknown);

    // The kernel prints each address word as the number its bytes make in memory.
    const auto word = [](quint32 bigEndian) {
        // Puts the bytes in network order, then prints them as a number of this machine: on a
        // little-endian one 0x7F000001 becomes 0100007F. The padding restores the leading zero
        // that the conversion to hex drops. As the words follow the machine's own byte order, this
        // test needs no skip.
        return QByteArray::number(qToBigEndian(bigEndian), 16).rightJustified(8, '0').toUpper();
    };
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray other = QByteArray::number(::getuid() + 1);
    // There is no tcp file yet, so the answer comes from tcp6 alone.
    test::writeFile(folder + QStringLiteral("/tcp6"),
                    tcp6Header + tcp6Row(word(0) + word(0) + word(0xFFFF) + word(0x7F000001) + ":AC4F", other));
    EXPECT_EQ(loadLoopbackListenerOwner(44111, folder), LoopbackListenerOwner::anotherUser);
    test::writeFile(folder + QStringLiteral("/tcp"), tcpHeader + tcpRow(word(0x7F000001) + ":AC4F", "0A", uid));
    // Replaces the other user's row with a bare header, so that the row in tcp is the only
    // listener left.
    test::writeFile(folder + QStringLiteral("/tcp6"), tcp6Header);
    EXPECT_EQ(loadLoopbackListenerOwner(44111, folder), LoopbackListenerOwner::currentUser);
}

} // namespace
} // namespace qm
