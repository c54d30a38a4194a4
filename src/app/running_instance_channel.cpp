#include "app/running_instance_channel.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <algorithm>
#include <unistd.h>

namespace qm {

namespace {

constexpr QByteArrayView reopenRequest = "reopen\n";

bool acceptsConnections(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(500);
}

} // namespace

QString RunningInstanceChannel::serverName(uint userID, const QString &homePath)
{
    const QByteArray digest = QCryptographicHash::hash(homePath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("quillmarsh-%1-%2").arg(userID).arg(QString::fromLatin1(digest));
}

QString RunningInstanceChannel::defaultServerName()
{
    return serverName(uint(::getuid()), QDir::homePath());
}

bool RunningInstanceChannel::notifyRunningInstance(const QString &name, int timeoutMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    // A socket file left behind refuses connections: a connection means a live
    // instance, which reads the request once its event loop gets to it.
    socket.write(reopenRequest.data(), reopenRequest.size());
    socket.waitForBytesWritten(timeoutMilliseconds);
    socket.disconnectFromServer();
    return true;
}

bool RunningInstanceChannel::handOverToRunningInstance(const QString &name, int timeoutMilliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    constexpr int pauseMilliseconds = 20;
    while (true) {
        const int left = int(timeoutMilliseconds - elapsed.elapsed());
        if (notifyRunningInstance(name, std::max(left, 1)))
            return true;
        if (elapsed.elapsed() + pauseMilliseconds >= timeoutMilliseconds)
            return false;
        QThread::msleep(pauseMilliseconds);
    }
}

RunningInstanceChannel::RunningInstanceChannel(QObject *parent) : QObject(parent) {}

RunningInstanceChannel::~RunningInstanceChannel() = default;

bool RunningInstanceChannel::listen(const QString &name)
{
    // A listening instance keeps its name. A socket file that refuses connections was
    // left by one that ended without closing it.
    if (acceptsConnections(name))
        return false;
    QLocalServer::removeServer(name);
    delete m_server;
    m_server = new QLocalServer(this);
    // Only this user may connect. (Qt then binds elsewhere and renames the socket into
    // place, which would replace a live one: hence the check above.)
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &RunningInstanceChannel::acceptConnections);
    return true;
}

void RunningInstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < reopenRequest.size())
                return;
            const bool isReopen = socket->read(reopenRequest.size()) == reopenRequest;
            socket->disconnectFromServer();
            if (isReopen)
                emit reopenRequested();
        });
    }
}

} // namespace qm
