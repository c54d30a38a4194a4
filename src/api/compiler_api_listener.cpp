#include "api/compiler_api_listener.h"

#include <QtCore/QTimer>

namespace qm {

CompilerAPIListener::CompilerAPIListener(CompilerAPIConnection::RequestHandler handler, QObject *parent)
    : QTcpServer(parent), m_handler(std::move(handler))
{
    // Bursts of clients (a load test, many agents polling at once) queue in the kernel
    // rather than being refused.
    setListenBacklogSize(1024);
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        // QTcpServer pauses itself on errors such as EMFILE; try again shortly.
        QTimer::singleShot(acceptRetryMilliseconds, this, [this] {
            if (isListening())
                resumeAccepting();
        });
    });
}

void CompilerAPIListener::incomingConnection(qintptr descriptor)
{
    new CompilerAPIConnection(int(descriptor), m_handler, this);
}

} // namespace qm
