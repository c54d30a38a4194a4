#pragma once

#include "api/compiler_api_connection.h"

#include <QtNetwork/QTcpServer>

namespace qm {

// The compiler API's TCP listener, on the service's worker thread: accepts loopback
// connections and gives each to a CompilerAPIConnection with the service's handler.
class CompilerAPIListener : public QTcpServer {
public:
    // Accepting is paused this long when the process runs out of descriptors, so the
    // connections in flight can finish and free some.
    static constexpr int acceptRetryMilliseconds = 100;

    explicit CompilerAPIListener(CompilerAPIConnection::RequestHandler handler, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    CompilerAPIConnection::RequestHandler m_handler;
};

} // namespace qm
