#pragma once

// Who runs the program listening where a connection to 127.0.0.1:<port> arrives, read
// from the kernel's socket tables (/proc/net/tcp and /proc/net/tcp6), whose rows carry
// the uid of the process that opened each socket. On a machine shared by several users
// any of them may hold the port, and a client there hands its bearer token to whoever
// does.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace qm {

enum class LoopbackListenerOwner {
    // No listening socket reaches the address, or the tables cannot be read.
    unknown,
    currentUser,
    anotherUser,
};

// From the text of /proc/net/tcp and /proc/net/tcp6. The socket bound to 127.0.0.1
// (also as ::ffff:127.0.0.1) takes the connection before one bound to 0.0.0.0, which
// takes it before a dual-stack one bound to ::, as the kernel picks; among the sockets
// the connection can reach, any of another user makes the port another user's. Lines
// it cannot read are skipped.
LoopbackListenerOwner parseLoopbackListenerOwner(QByteArrayView tcp, QByteArrayView tcp6, quint16 port,
                                                 uint currentUid);

// Reads `<procNetFolder>/tcp` and `tcp6` (a missing one counts as empty) and compares
// with this process's real uid. Blocks on the reads: call it off the main thread.
LoopbackListenerOwner loadLoopbackListenerOwner(quint16 port,
                                                const QString &procNetFolder = QStringLiteral("/proc/net"));

} // namespace qm
