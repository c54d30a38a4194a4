#include "support/xvfb_server.h"

#include <QtCore/QElapsedTimer>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

namespace {

// The display number Xvfb writes once it accepts connections.
QByteArray readDisplayNumber(int fd, int timeoutMs)
{
    QByteArray text;
    QElapsedTimer timer;
    timer.start();
    while (!text.endsWith('\n') && timer.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    return text.trimmed();
}

bool serverAnswers(const QByteArray &display)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    const bool answers = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return answers;
}

} // namespace

pid_t spawnQuietly(const char *const argv[], int keepFd, const QByteArray &display)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Child: quiet, in its own process group, with only the descriptors it needs.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            close(fd);
    }
    setpgid(0, 0);
    if (!display.isEmpty())
        setenv("DISPLAY", display.constData(), 1);
    execvp(argv[0], const_cast<char *const *>(argv));
    _exit(127);
}

void stopProcess(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

XvfbServer::XvfbServer(const QString &screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const QByteArray fdText = QByteArray::number(fds[1]);
    const QByteArray screenText = screen.toLatin1();
    // Without -noreset the server starts over when its last client leaves: the check below
    // that it answers would leave the next connection to meet a server in the middle of it.
    const char *xvfb[] = {"Xvfb", "-displayfd", fdText.constData(), "-screen", "0", screenText.constData(),
                          "-nolisten", "tcp", "-noreset", nullptr};
    m_pid = spawnQuietly(xvfb, fds[1], {});
    close(fds[1]);
    const QByteArray number = readDisplayNumber(fds[0], 15000);
    close(fds[0]);
    if (number.isEmpty()) {
        stopProcess(m_pid);
        return;
    }
    m_display = ':' + number;
    QElapsedTimer timer;
    timer.start();
    while (!serverAnswers(m_display) && timer.elapsed() < 15000)
        usleep(20000);
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    stopProcess(m_pid);
}

} // namespace qm::test
