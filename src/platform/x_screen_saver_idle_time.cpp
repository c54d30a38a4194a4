#include "platform/x_screen_saver_idle_time.h"

#include <QtCore/QByteArray>

// Xlib's macros (Bool, Status, None...) stay confined to this file.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace qm {

struct XScreenSaverIdleTime::Connection {
    Display *display = nullptr;
    XScreenSaverInfo *info = nullptr;

    ~Connection()
    {
        if (info)
            XFree(info);
        if (display)
            XCloseDisplay(display);
    }
};

XScreenSaverIdleTime::XScreenSaverIdleTime() = default;

XScreenSaverIdleTime::~XScreenSaverIdleTime() = default;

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
