/*
 * Lets a test talk to the built executable from outside: a blocking HTTP request over a plain
 * socket, and a child process whose standard error is collected. All waiting is done on the
 * calling thread with Qt's waitFor functions, so no event loop has to run. Output passes through
 * readAvailable, which keeps an unfinished line in m_pending and moves complete ones to m_lines,
 * where the other methods look.
 */
#include "service_test_support.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <csignal>

namespace qm::test {

HttpAnswer httpGet(quint16 port, const QByteArray &path, const QString &token, int timeoutMs)
{
    // One deadline covers all steps: if connecting takes 10 of 30 seconds, 20 are left for the
    // answer.
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return {};
    QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token.toUtf8() + "\r\n";
    socket.write(request + "\r\n");
    QByteArray raw;
    // The server closes the connection after its one answer.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(deadline.remainingTime()));
        // The floor of 1 matters for a deadline that never expires: its remaining time is -1,
        // which Qt would take as a wait without limit.
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        raw += socket.readAll();
    }
    // Bytes that came in together with the disconnect are still in the socket's buffer when the
    // loop ends.
    raw += socket.readAll();
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (!raw.startsWith("HTTP/1.1 ") || headerEnd < 0)
        return {};
    // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 200 OK" gives 200; the body starts after the
    // 4 bytes of the blank line.
    return {raw.mid(9, 3).toInt(), raw.sliced(headerEnd + 4)};
}

QProcessEnvironment headlessEnvironment(quint16 port)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), QString::number(port));
    return environment;
}

ServiceProcess::ServiceProcess(const QProcessEnvironment &environment, std::function<void()> inChild)
{
    m_process.setProcessEnvironment(environment);
    if (inChild)
        m_process.setChildProcessModifier(inChild);
    // waitForReadyRead reacts to the current read channel only, so waitForLine depends on this
    // choice.
    m_process.setReadChannel(QProcess::StandardError);
    m_process.start(QStringLiteral(QM_QUILLMARSH_BINARY), {QStringLiteral("--compiler-api-service")});
    m_process.waitForStarted(30000);
}

ServiceProcess::~ServiceProcess()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void ServiceProcess::readAvailable()
{
    m_pending += m_process.readAllStandardError();
    qsizetype end = 0;
    // A chunk can end inside a line: "a\nb" adds a and leaves b pending until its line feed comes.
    // Cutting at the byte before decoding also keeps a UTF-8 character split between two chunks
    // whole.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.first(end)));
        m_pending.remove(0, end + 1);
    }
}

QStringList ServiceProcess::lines()
{
    readAvailable();
    return m_lines;
}

bool ServiceProcess::waitForLine(const std::function<bool(const QString &)> &matches, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Each call starts again at the first line, so a line that was read before the call can match
    // too; within one call no line is tested twice.
    qsizetype checked = 0;
    for (;;) {
        readAvailable();
        for (; checked < m_lines.size(); ++checked) {
            if (matches(m_lines[checked]))
                return true;
        }
        // Tested after reading, so the last lines of a process that has just ended are still
        // matched.
        if (deadline.hasExpired() || !isRunning())
            return false;
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

int ServiceProcess::terminate(int signalNumber, int timeoutMs)
{
    if (!isRunning())
        return -1;
    ::kill(pid_t(m_process.processId()), signalNumber);
    // A process that the signal itself kills counts as a crash exit and gives -1; an exit code
    // comes back only if the program ends on its own in response.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    readAvailable();
    return m_process.exitCode();
}

std::string ServiceProcess::transcript()
{
    readAvailable();
    return (m_lines.join(u'\n') + u'\n' + QString::fromUtf8(m_pending)).toStdString();
}

} // namespace qm::test
