#pragma once

#include <QtCore/QtGlobal>

#include <netinet/in.h>

namespace qm::test {

// 127.0.0.1:`port` as the socket calls take it.
sockaddr_in loopbackAddress(quint16 port);

enum class Connecting {
    atOnce,       // a blocking socket, connected when it is returned
    inBackground, // a non-blocking socket whose connection may still be under way
};

// A raw socket connecting to 127.0.0.1:`port`; -1 when none could be made or started.
int connectLoopback(quint16 port, Connecting how = Connecting::atOnce);

} // namespace qm::test
