#include "api/loopback_listener_owner.h"

#include "base/regular_file_reading.h"

#include <QtCore/QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace qm {

namespace {

// The kernel's TCP_LISTEN, as the tables write a socket's state.
constexpr QByteArrayView listenState = "0A";

// Which sockets a connection to 127.0.0.1 reaches, in the order the kernel prefers them.
enum class Reach { loopback, anyIPv4, anyIPv6 };

struct ListenerRow {
    Reach reach;
    uint uid;
};

// The tables print each 32-bit word of an address as the number it is in memory, so
// the same address reads differently on little- and big-endian machines.
quint32 memoryWord(std::array<uchar, 4> bytes)
{
    quint32 word = 0;
    std::memcpy(&word, bytes.data(), sizeof word);
    return word;
}

bool isHex(QByteArrayView text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    // Empty text is no number, so callers can convert what passes without checking for it again.
    return !text.isEmpty();
}

std::optional<QList<quint32>> addressWords(QByteArrayView hex)
{
    // Eight digits make one word (IPv4) and 32 make four (IPv6). Other multiples of eight pass
    // here and are turned down by reachOf.
    if (!isHex(hex) || hex.size() % 8 != 0)
        return std::nullopt;
    QList<quint32> words;
    for (qsizetype i = 0; i < hex.size(); i += 8)
        words.append(hex.sliced(i, 8).toUInt(nullptr, 16));
    return words;
}

std::optional<Reach> reachOf(const QList<quint32> &words)
{
    const quint32 loopback = memoryWord({127, 0, 0, 1});
    if (words.size() == 1) {
        if (words[0] == loopback)
            return Reach::loopback;
        if (words[0] == 0)
            return Reach::anyIPv4;
        return std::nullopt;
    }
    if (words.size() != 4 || words[0] != 0 || words[1] != 0)
        return std::nullopt;
    // ::ffff:a.b.c.d, an IPv4 address on an IPv6 socket.
    if (words[2] == memoryWord({0, 0, 0xff, 0xff})) {
        if (words[3] == loopback)
            return Reach::loopback;
        if (words[3] == 0)
            return Reach::anyIPv4;
        return std::nullopt;
    }
    // Only the all-zero address counts here; ::1 has a non-zero last word and is dropped, since it
    // takes no IPv4 connections.
    if (words[2] == 0 && words[3] == 0)
        return Reach::anyIPv6;
    return std::nullopt;
}

// "  0: 0100007F:AC4F 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 ..."
std::optional<ListenerRow> listenerRow(const QByteArray &line, quint16 port)
{
    // Collapsing the padding gives fixed columns: 1 is the local address and port, 3 the state, 7
    // the uid. The table's heading line drops out because its first word does not end in a colon.
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 8 || !f[0].endsWith(':') || f[3] != listenState)
        return std::nullopt;
    const qsizetype colon = f[1].indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArrayView portHex = QByteArrayView(f[1]).sliced(colon + 1);
    // Unlike the address, the port is printed as its plain value on every machine: AC4F is 44111.
    if (portHex.size() != 4 || !isHex(portHex) || portHex.toUInt(nullptr, 16) != port)
        return std::nullopt;
    const std::optional<QList<quint32>> words = addressWords(QByteArrayView(f[1]).first(colon));
    const std::optional<Reach> reach = words ? reachOf(*words) : std::nullopt;
    if (!reach)
        return std::nullopt;
    const QByteArray &uidText = f[7];
    if (!std::all_of(uidText.begin(), uidText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    // The digits are already checked, so ok turns false only for a number too large for uint.
    const uint uid = uidText.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return ListenerRow{*reach, uid};
}

void collectRows(QByteArrayView table, quint16 port, QList<ListenerRow> &rows)
{
    for (const QByteArray &line : table.toByteArray().split('\n')) {
        if (const std::optional<ListenerRow> row = listenerRow(line, port))
            rows.append(*row);
    }
}

} // namespace

LoopbackListenerOwner parseLoopbackListenerOwner(QByteArrayView tcp, QByteArrayView tcp6, quint16 port,
                                                 uint currentUid)
{
    QList<ListenerRow> rows;
    collectRows(tcp, port, rows);
    collectRows(tcp6, port, rows);
    for (const Reach reach : {Reach::loopback, Reach::anyIPv4, Reach::anyIPv6}) {
        bool found = false;
        for (const ListenerRow &row : std::as_const(rows)) {
            if (row.reach != reach)
                continue;
            // Where sockets share the port, a stranger's among them may get a connection.
            if (row.uid != currentUid)
                return LoopbackListenerOwner::anotherUser;
            found = true;
        }
        if (found)
            return LoopbackListenerOwner::currentUser;
    }
    return LoopbackListenerOwner::unknown;
}

LoopbackListenerOwner loadLoopbackListenerOwner(quint16 port, const QString &procNetFolder)
{
    const QByteArray tcp = readFileBytes(procNetFolder + QStringLiteral("/tcp")).value_or(QByteArray());
    const QByteArray tcp6 = readFileBytes(procNetFolder + QStringLiteral("/tcp6")).value_or(QByteArray());
    // If neither table could be read, both texts are empty, no row is found and the result is
    // unknown.
    return parseLoopbackListenerOwner(tcp, tcp6, port, uint(::getuid()));
}

} // namespace qm
