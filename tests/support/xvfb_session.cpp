/*
 * Keeps one X server and one openbox per process in file-level state, which the static methods
 * share. Starting goes in stages: the server, then openbox, then a wait until openbox has
 * announced itself and really shows a window. The environment is pointed at the display after the
 * last stage, and a failed stage takes down what was started and leaves a reason for skipping.
 */
#include "support/xvfb_session.h"

#include "support/xvfb_server.h"

#include <QtCore/QElapsedTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

namespace {

std::unique_ptr<XvfbServer> g_xvfb;
pid_t g_openbox = 0;
QByteArray g_display;
QString g_skipReason = QStringLiteral("the private X server was not started");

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
            // One window id is 4 bytes; a property that is not there has length 0. This proves the
            // announcement, not that windows are shown yet.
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
            // Each probe gets half a second. The outer time limit is checked between probes, so
            // the last one may run past it.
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
    // A second call while the server is held does nothing. After a failure g_xvfb is empty again,
    // so a later call makes a new attempt.
    if (g_xvfb)
        return;
    g_xvfb = std::make_unique<XvfbServer>(screen);
    if (!g_xvfb->isRunning()) {
        g_xvfb.reset();
        g_skipReason = QStringLiteral("Xvfb could not start (is the xvfb package installed?)");
        return;
    }
    g_display = g_xvfb->displayName();

    QElapsedTimer timer;
    timer.start();
    // openbox now and then fails to open a display that has only just come up; it is
    // started again when it exits before managing the screen.
    const char *openbox[] = {"openbox", nullptr};
    g_openbox = spawnQuietly(openbox, -1, g_display);
    for (int restarts = 0; !windowManagerIsUp(g_display) && timer.elapsed() < 30000;) {
        if (waitpid(g_openbox, nullptr, WNOHANG) == g_openbox) {
            // waitpid() has just reaped the old process, so its id must not be used again. Five
            // restarts are allowed, six starts in all; after that the id becomes 0, which
            // stopProcess() ignores.
            g_openbox = restarts++ < 5 ? spawnQuietly(openbox, -1, g_display) : 0;
            if (!g_openbox)
                break;
        }
        usleep(20000);
    }
    // The loop also ends on timeout or after the last restart, so the announcement is checked
    // again before the slower probe.
    if (!windowManagerIsUp(g_display) || !windowManagerShowsWindows(g_display, 15000)) {
        stopShared();
        g_skipReason = QStringLiteral("openbox did not start on the private X server (is openbox installed?)");
        return;
    }
    // Set last, so that a failed start leaves the process's environment as it was.
    qputenv("DISPLAY", g_display);
    qputenv("QT_QPA_PLATFORM", "xcb");
}

void XvfbSession::stopShared()
{
    // openbox goes first, while its display still exists.
    stopProcess(g_openbox);
    g_xvfb.reset();
    g_display.clear();
}

bool XvfbSession::isRunning()
{
    return g_xvfb && !g_display.isEmpty();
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
