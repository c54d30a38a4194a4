#include "support/xvfb_session.h"

#include <QtCore/QElapsedTimer>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

namespace {

pid_t g_xvfb = 0;
pid_t g_openbox = 0;
QByteArray g_display;
QString g_skipReason = QStringLiteral("the private X server was not started");

pid_t spawn(const char *const argv[], int keepFd, const QByteArray &display)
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

void stop(pid_t &pid)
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

bool windowManagerIsUp(const QByteArray &display)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    bool up = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char *name = "_NET_SUPPORTING_WM_CHECK";
        auto *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        if (atom) {
            auto *reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            up = reply && xcb_get_property_value_length(reply) == 4;
            free(reply);
            free(atom);
        }
    }
    xcb_disconnect(c);
    return up;
}

// openbox announces itself before it handles every request: a window mapped in that
// moment is never shown. A probe window that the window manager shows proves it is
// ready; a probe it missed is dropped and another one tried.
bool windowManagerShowsWindows(const QByteArray &display, int timeoutMs)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    bool shown = false;
    QElapsedTimer timer;
    timer.start();
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        while (!shown && timer.elapsed() < timeoutMs) {
            const xcb_window_t probe = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            xcb_map_window(c, probe);
            xcb_flush(c);
            QElapsedTimer attempt;
            attempt.start();
            while (!shown && attempt.elapsed() < 500) {
                auto *attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, probe), nullptr);
                shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                free(attributes);
                if (!shown)
                    usleep(10000);
            }
            xcb_destroy_window(c, probe);
            xcb_flush(c);
        }
    }
    xcb_disconnect(c);
    return shown;
}

} // namespace

void XvfbSession::startShared(const QString &screen)
{
    if (g_xvfb)
        return;
    int fds[2];
    if (pipe(fds) != 0) {
        g_skipReason = QStringLiteral("no pipe for Xvfb's display number");
        return;
    }
    const QByteArray fdText = QByteArray::number(fds[1]);
    const QByteArray screenText = screen.toLatin1();
    const char *xvfb[] = {"Xvfb", "-displayfd", fdText.constData(), "-screen", "0", screenText.constData(),
                          "-nolisten", "tcp", nullptr};
    g_xvfb = spawn(xvfb, fds[1], {});
    close(fds[1]);
    const QByteArray number = readDisplayNumber(fds[0], 15000);
    close(fds[0]);
    if (number.isEmpty()) {
        stop(g_xvfb);
        g_skipReason = QStringLiteral("Xvfb could not start (is the xvfb package installed?)");
        return;
    }
    g_display = ':' + number;

    QElapsedTimer timer;
    timer.start();
    while (!serverAnswers(g_display) && timer.elapsed() < 15000)
        usleep(20000);
    // openbox now and then fails to open a display that has only just come up; it is
    // started again when it exits before managing the screen.
    const char *openbox[] = {"openbox", nullptr};
    g_openbox = spawn(openbox, -1, g_display);
    for (int restarts = 0; !windowManagerIsUp(g_display) && timer.elapsed() < 30000;) {
        if (waitpid(g_openbox, nullptr, WNOHANG) == g_openbox) {
            g_openbox = restarts++ < 5 ? spawn(openbox, -1, g_display) : 0;
            if (!g_openbox)
                break;
        }
        usleep(20000);
    }
    if (!windowManagerIsUp(g_display) || !windowManagerShowsWindows(g_display, 15000)) {
        stopShared();
        g_skipReason = QStringLiteral("openbox did not start on the private X server (is openbox installed?)");
        return;
    }
    qputenv("DISPLAY", g_display);
    qputenv("QT_QPA_PLATFORM", "xcb");
}

void XvfbSession::stopShared()
{
    stop(g_openbox);
    stop(g_xvfb);
    g_display.clear();
}

bool XvfbSession::isRunning()
{
    return g_xvfb > 0 && !g_display.isEmpty();
}

QByteArray XvfbSession::displayName()
{
    return g_display;
}

QString XvfbSession::skipReason()
{
    return g_skipReason;
}

} // namespace qm::test
