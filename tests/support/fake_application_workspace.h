#pragma once

#include "platform/application_workspace.h"

#include <QtCore/QHash>

namespace qm::test {

// A desktop whose applications the test launches, brings to the front and quits; each
// change is announced as the X11 layer announces it (the old application's
// deactivation first, then the new one's activation; a quit before the deactivation
// it causes).
class FakeApplicationWorkspace : public ApplicationWorkspace {
public:
    // Makes `applicationID` frontmost and announces it (as the real one does, only
    // when it changed).
    void activate(const QString &applicationID);
    void switchDesktop() { emit activeSpaceDidChange(); }

    std::optional<RunningApplication> frontmostApplication() const override { return m_frontmost; }
    QList<RunningApplication> runningApplications() const override { return m_running; }
    QString frontmostWindowTitle() const override { return {}; }
    std::optional<quint32> frontmostWindowID() const override { return activeWindow; }
    DesktopWindows *desktopWindows() const override { return windows; }
    QList<RunningApplicationWindow> runningApplicationWindows() const override
    {
        ++applicationWindowReads;
        return applicationWindows;
    }
    std::optional<WindowIconPixels> windowIcon(quint32 windowID) const override
    {
        return windowIcons.contains(windowID) ? std::optional(windowIcons.value(windowID)) : std::nullopt;
    }

    // What the desktop says of the windows; nothing unless the test sets them.
    std::optional<quint32> activeWindow;
    DesktopWindows *windows = nullptr;
    // What an application picker is offered, and the windows' own icons.
    QList<RunningApplicationWindow> applicationWindows;
    QHash<quint32, WindowIconPixels> windowIcons;
    // How often the running windows were listed (each listing is several round trips on X11).
    mutable int applicationWindowReads = 0;

    void launch(const RunningApplication &application);
    // Launches it when needed; none stands for the desktop or a native Wayland window.
    void bringToFront(const std::optional<RunningApplication> &application);
    void terminate(const RunningApplication &application);

    // The most connections on any one of the application signals.
    int observerCount() const;

private:
    std::optional<RunningApplication> m_frontmost;
    QList<RunningApplication> m_running;
};

RunningApplication runningApplication(const QString &id, qint64 pid = 100);

} // namespace qm::test
