#pragma once

#include "support/loopback_port.h"

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qm::test {

// One GET to 127.0.0.1:`port` over a real connection, waiting on this thread; with a
// bearer token when one is given. Status 0 when nothing came back in time.
struct HttpAnswer {
    int statusCode = 0;
    QByteArray body;
};
HttpAnswer httpGet(quint16 port, const QByteArray &path, const QString &token = QString(), int timeoutMs = 30000);

// The process environment for the built executable without a display: no DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM, the API on `port`.
QProcessEnvironment headlessEnvironment(quint16 port);

// The built executable in the service mode, whose standard error is read line by line.
// The destructor kills it when it still runs.
class ServiceProcess {
public:
    // `inChild` runs in the child between fork and exec (for limits of its own).
    explicit ServiceProcess(const QProcessEnvironment &environment, std::function<void()> inChild = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Every complete line written to standard error so far, without its line feed.
    QStringList lines();
    // Reads standard error until a line satisfies `matches` or the time is up.
    bool waitForLine(const std::function<bool(const QString &)> &matches, int timeoutMs = 30000);
    // Sends `signalNumber` and waits for the end; the exit code, or -1 when the process
    // did not end normally in time.
    int terminate(int signalNumber, int timeoutMs = 30000);
    // Standard error as read so far, for failure messages.
    std::string transcript();

private:
    void readAvailable();

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

} // namespace qm::test
