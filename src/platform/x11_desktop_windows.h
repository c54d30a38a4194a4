#pragma once

#include "platform/desktop_windows.h"

#include <functional>
#include <memory>

struct xcb_connection_t;

namespace qm {

// The desktop's windows over EWMH, on a connection that the frontmost-application
// layer owns (and keeps open longer than this object). Reads are pipelined: one batch
// of requests for all windows, then the replies, so a pass over 30 windows costs a
// few round trips to the local server. `afterRoundTrip` runs after each read, since a
// reply can carry events along that the connection's owner must then drain. The
// server's frames are in device pixels; they are converted to and from Qt's
// coordinates here (device_pixel_mapping.h), on a scaled desktop too.
class X11DesktopWindows : public DesktopWindows {
public:
    X11DesktopWindows(xcb_connection_t *connection, int screenNumber, std::function<void()> afterRoundTrip = {});
    ~X11DesktopWindows() override;
    X11DesktopWindows(const X11DesktopWindows &) = delete;
    X11DesktopWindows &operator=(const X11DesktopWindows &) = delete;

    bool canMoveWindows() const override;
    QList<DesktopWindow> windowsOnCurrentDesktop() const override;
    void setWindowFrame(quint32 window, const QRect &frame) override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    std::function<void()> m_afterRoundTrip;
};

} // namespace qm
