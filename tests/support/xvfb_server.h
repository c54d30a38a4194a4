#pragma once

// An Xvfb of the caller's own, on a display number it picks itself: for the shared
// session of the window-manager tests, and for a test that takes the display away from
// a program under test. Where Xvfb cannot start, isRunning() is false.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sys/types.h>

namespace qm::test {

class XvfbServer {
public:
    // `screen` as Xvfb takes it: width x height x depth. Returns once it accepts
    // connections (or has given up).
    explicit XvfbServer(const QString &screen = QStringLiteral("1280x800x24"));
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool isRunning() const { return m_pid > 0; }
    // ":<number>"; empty when it did not start.
    const QByteArray &displayName() const { return m_display; }
    // Ends the server and waits for it: every client's connection breaks.
    void stop();

private:
    pid_t m_pid = 0;
    QByteArray m_display;
};

// Starts `argv` (searched on PATH) quietly, in its own process group, with only the
// descriptor `keepFd` (-1 for none) beside the standard ones, and DISPLAY set when
// `display` is not empty.
pid_t spawnQuietly(const char *const argv[], int keepFd, const QByteArray &display);
// SIGTERM, then SIGKILL when it has not ended after two seconds; waits for it. Sets
// `pid` to 0.
void stopProcess(pid_t &pid);

} // namespace qm::test
