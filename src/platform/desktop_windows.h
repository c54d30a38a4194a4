#pragma once

// Other applications' windows, as the panel pushes them out of its way: the window
// manager's managed windows on the current desktop, their outer frames (decorations
// included) and the request that moves or resizes one. On X11 this is EWMH
// (_NET_CLIENT_LIST_STACKING, _NET_FRAME_EXTENTS, _NET_MOVERESIZE_WINDOW) on the
// frontmost-application layer's connection; without a display there are none.

#include <QtCore/QList>
#include <QtCore/QRect>

namespace qm {

struct DesktopWindow {
    quint32 id = 0;
    // 0 when the window does not say.
    qint64 processIdentifier = 0;
    // The outer frame in Qt's global coordinates (origin top-left, y down; logical
    // pixels on a scaled desktop, whatever the window system counts in).
    QRect frame;
    // An ordinary top-level window (not a dialog, menu, toolbar or utility window).
    bool isNormal = true;
    // Mapped and shown (not minimised or withdrawn).
    bool isViewable = true;

    bool operator==(const DesktopWindow &) const = default;
};

class DesktopWindows {
public:
    virtual ~DesktopWindows();

    // Whether the window manager moves and resizes other applications' windows on
    // request; the push passes do nothing otherwise.
    virtual bool canMoveWindows() const = 0;
    // The windows on the current desktop and those shown on every desktop, from the
    // top of the stack down. Desktop backgrounds and docks are not windows here.
    virtual QList<DesktopWindow> windowsOnCurrentDesktop() const = 0;
    // Asks the window manager to give the window this outer frame.
    virtual void setWindowFrame(quint32 window, const QRect &frame) = 0;
};

} // namespace qm
