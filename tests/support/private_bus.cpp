/*
 * Runs a dbus-daemon of its own as a child process and hands out named connections to it, which
 * are closed before the daemon is stopped.
 */
#include "support/private_bus.h"

#include "support/test_files.h"

namespace qm::test {

PrivateBus::PrivateBus()
{
    const QString socket = makeTempFolder(QStringLiteral("bus")) + QStringLiteral("/socket");
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--address=unix:path=") + socket, QStringLiteral("--print-address")});
    // The daemon prints its address once it listens, so this line also tells that clients can
    // connect.
    if (m_daemon.waitForStarted(30000) && m_daemon.waitForReadyRead(30000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_names))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // Recorded for the destructor. Names must be distinct: Qt returns the existing connection for
    // one already in use.
    m_names.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace qm::test
