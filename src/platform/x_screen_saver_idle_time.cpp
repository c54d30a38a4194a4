#include "platform/x_screen_saver_idle_time.h"

#include <QtCore/QByteArray>

// Xlib's macros (Bool, Status, None...) stay confined to this file.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <atomic>

namespace qm {

namespace {

// The display being closed, whose I/O errors end nothing.
std::atomic<Display *> g_closing{nullptr};
std::atomic<XIOErrorHandler> g_previousIOErrorHandler{nullptr};

int ignoreClosingDisplayIOError(Display *display)
{
    if (display == g_closing.load())
        return 0;
    // Another display's loss is its owner's (Qt's handler, then Xlib's exit).
    const XIOErrorHandler previous = g_previousIOErrorHandler.load();
    return previous ? previous(display) : 0;
}

void goOnAfterIOError(Display *, void *) {}

// XCloseDisplay waits for the server's answer first. When the server is gone (the session
// ended before the program did), Xlib's I/O error handler, Qt's as much as its own, would
// print and call exit() from inside it: the process would end with status 1 there, maybe
// already within exit(). With handlers that return, Xlib marks the display dead and frees
// it; a loss of any other display meanwhile is handled as before.
void closeDisplay(Display *display)
{
    XSetIOErrorExitHandler(display, &goOnAfterIOError, nullptr);
    g_closing.store(display);
    g_previousIOErrorHandler.store(XSetIOErrorHandler(&ignoreClosingDisplayIOError));
    XCloseDisplay(display);
    XSetIOErrorHandler(g_previousIOErrorHandler.load());
    g_closing.store(nullptr);
}

} // namespace

struct XScreenSaverIdleTime::Connection {
    Display *display = nullptr;
    XScreenSaverInfo *info = nullptr;

    ~Connection()
    {
        if (info)
            XFree(info);
        if (display)
            closeDisplay(display);
    }
};

XScreenSaverIdleTime::XScreenSaverIdleTime() = default;

XScreenSaverIdleTime::~XScreenSaverIdleTime() = default;

void XScreenSaverIdleTime::close()
{
    m_tried = true;
    m_connection.reset();
}

double XScreenSaverIdleTime::secondsSinceLastInput()
{
    if (!m_tried) {
        m_tried = true;
        // XOpenDisplay(nullptr) would fall back to a local display; without DISPLAY
        // there is none to ask.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return 0;
        auto connection = std::make_unique<Connection>();
        connection->display = XOpenDisplay(nullptr);
        int eventBase = 0;
        int errorBase = 0;
        if (!connection->display || !XScreenSaverQueryExtension(connection->display, &eventBase, &errorBase))
            return 0;
        connection->info = XScreenSaverAllocInfo();
        if (!connection->info)
            return 0;
        m_connection = std::move(connection);
    }
    if (!m_connection)
        return 0;
    if (!XScreenSaverQueryInfo(m_connection->display, DefaultRootWindow(m_connection->display), m_connection->info))
        return 0;
    return double(m_connection->info->idle) / 1000.0;
}

} // namespace qm
