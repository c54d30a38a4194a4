#pragma once

// A plain X client of its own for window-manager tests: it makes other applications'
// windows, asks the window manager to activate them or to switch desktops, and reads
// what the window manager did to any window.

#include <QtCore/QByteArray>
#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <optional>

struct xcb_connection_t;

namespace qm::test {

class X11TestClient {
public:
    explicit X11TestClient(const QByteArray &display);
    ~X11TestClient();
    X11TestClient(const X11TestClient &) = delete;
    X11TestClient &operator=(const X11TestClient &) = delete;

    bool isConnected() const;

    // A mapped top-level window whose WM_CLASS is ("<windowClass lower-case>", windowClass),
    // with a _NET_WM_PID when `pid` is given.
    quint32 createWindow(const QString &windowClass, const QRect &geometry = QRect(100, 100, 300, 200),
                         std::optional<quint32> pid = std::nullopt);
    // Presses and releases a pointer button at the root position, as a user would (XTEST).
    void click(const QPoint &at, quint8 button = 1);
    // Asks the window manager to minimise the window (ICCCM WM_CHANGE_STATE).
    void iconify(quint32 window);
    // Asks the window manager to show the window on another desktop.
    void moveToDesktop(quint32 window, quint32 desktop);
    // Asks the window manager, as a pager would, to activate the window.
    void activate(quint32 window);
    // Asks the window manager, as a pager would, to close the window (as Alt+F4 does).
    void close(quint32 window);
    void switchToDesktop(quint32 desktop);

    std::optional<quint32> activeWindow();
    std::optional<quint32> currentDesktop();
    std::optional<quint32> cardinal(quint32 window, const char *property);
    QStringList atomNames(quint32 window, const char *property);
    bool hasProperty(quint32 window, const char *property);
    QStringList supported();
    bool isViewable(quint32 window);
    // The window's rectangle relative to the root window.
    QRect rootGeometry(quint32 window);
    // The decorations the window manager put around the window (_NET_FRAME_EXTENTS).
    QMargins frameExtents(quint32 window);
    // The window's outer frame, decorations included, in the server's pixels.
    QRect outerFrame(quint32 window);
    // Asks the window manager, as a pager would, to give the window this outer frame.
    void setOuterFrame(quint32 window, const QRect &frame);

private:
    quint32 atom(const char *name);
    void sendToRoot(quint32 window, const char *type, const quint32 (&data)[5]);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
};

} // namespace qm::test
