#pragma once

#include "platform/application_workspace.h"

#include <QtCore/QHash>
#include <QtCore/QTimer>

#include <memory>

namespace qm {

class X11DesktopWindows;

// The workspace on X11: an xcb connection of our own watches the root window's
// _NET_ACTIVE_WINDOW, _NET_CLIENT_LIST and _NET_CURRENT_DESKTOP; a window's WM_CLASS
// and _NET_WM_PID name its application. An application process that no longer has a
// window in the client list has terminated. Property reads are round trips to the local
// server (well under a millisecond). Without a display, or when the connection
// fails, it stays empty and silent.
class X11ApplicationWorkspace : public ApplicationWorkspace {
    Q_OBJECT
public:
    // `displayName` as in DISPLAY; the environment's display when empty.
    explicit X11ApplicationWorkspace(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11ApplicationWorkspace() override;

    bool isConnected() const;

    std::optional<RunningApplication> frontmostApplication() const override;
    QList<RunningApplication> runningApplications() const override;
    QList<RunningApplicationWindow> runningApplicationWindows() const override;
    std::optional<WindowIconPixels> windowIcon(quint32 windowID) const override;
    QString frontmostWindowTitle() const override;
    std::optional<quint32> frontmostWindowID() const override;
    DesktopWindows *desktopWindows() const override;

private:
    void processEvents();
    void drainLater() const;
    void refreshActiveWindow();
    // Announces a change of the frontmost application process.
    void reportFrontmost();
    // The time without an active window ran out.
    void reportNoActiveWindow();
    // Reads the client list; the applications that lost their last window.
    QList<RunningApplication> refreshClients();

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    // On m_connection, so it goes first.
    std::unique_ptr<X11DesktopWindows> m_desktopWindows;
    std::optional<RunningApplication> m_frontmost;
    quint32 m_activeWindow = 0;
    // The application last reported in front, so that switching windows within one
    // application process is quiet.
    std::optional<RunningApplication> m_reported;
    // The managed windows and their applications, read once per window.
    QHash<quint32, RunningApplication> m_clients;
    static constexpr std::chrono::milliseconds noActiveWindowDelay{150};
    QTimer m_noActiveWindowTimer;
    std::optional<quint32> m_currentDesktop;
};

} // namespace qm
