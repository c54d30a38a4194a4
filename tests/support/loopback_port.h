#pragma once

#include <QtCore/QtGlobal>

namespace qm::test {

// A loopback port that nothing uses, for a server that a test starts later (often in a
// child process, which is told the number). Chosen at random below the kernel's
// ephemeral range, from which every outgoing connection takes its local port: tests
// open thousands of connections, and one of them could otherwise take the port before
// the server binds it. 0 when none was found.
quint16 freeLoopbackPort();

} // namespace qm::test
