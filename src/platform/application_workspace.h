#pragma once

// The desktop's applications as the sidebar follows them: which one is frontmost,
// which are running, when another comes to the front and when the user switches
// desktops. On X11 this is the window manager's _NET_ACTIVE_WINDOW and client list on
// a display connection of our own; without a display nothing is ever frontmost.
// Applications carry the logical ids of application_aliases.h.

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <optional>

namespace qm {

class DesktopWindows;

struct RunningApplication {
    QString bundleIdentifier;
    QString localizedName;
    // 0 when the window does not say.
    qint64 processIdentifier = 0;

    bool operator==(const RunningApplication &) const = default;
};

// A running application as an application picker offers it: the application at its
// topmost window, that window's class, and whether the application has a window of its
// own on the taskbar (a normal window not marked to skip it), as regular applications do.
struct RunningApplicationWindow {
    RunningApplication application;
    QString windowClass;
    bool regular = false;
    quint32 windowID = 0;

    bool operator==(const RunningApplicationWindow &) const = default;
};

// A window's own icon (_NET_WM_ICON): its largest image, ARGB32 pixels row by row.
struct WindowIconPixels {
    int width = 0;
    int height = 0;
    QList<quint32> argb;
};

class ApplicationWorkspace : public QObject {
    Q_OBJECT
public:
    ~ApplicationWorkspace() override;

    // The process-wide workspace, created on first use on the main thread.
    static ApplicationWorkspace *shared();

    // The application of the active window; none while no window is active.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // One entry per application with a managed window, bottom to top of the stack.
    virtual QList<RunningApplication> runningApplications() const = 0;
    // As runningApplications(), with the window each entry was found at.
    virtual QList<RunningApplicationWindow> runningApplicationWindows() const { return {}; }
    // The window's own icon; none when it has none or the desktop does not say.
    virtual std::optional<WindowIconPixels> windowIcon(quint32 windowID) const
    {
        Q_UNUSED(windowID);
        return std::nullopt;
    }
    // The title of the active window; empty when there is none.
    virtual QString frontmostWindowTitle() const = 0;
    // The window server's number of the active window; none when no window is active or
    // the desktop does not say.
    virtual std::optional<quint32> frontmostWindowID() const { return std::nullopt; }
    // The desktop's windows, to move other applications' windows aside; null where
    // there is no window manager to ask.
    virtual DesktopWindows *desktopWindows() const { return nullptr; }

signals:
    // Another application came to the front: the active window's application id or
    // process changed. Activating another window of the same process is not reported.
    void didActivateApplication(const qm::RunningApplication &application);
    // The frontmost application left the front, for another one (announced right after)
    // or for none (no active window, or a window of no X11 client such as a native
    // Wayland one).
    void didDeactivateApplication(const qm::RunningApplication &application);
    // An application process closed its last window.
    void didTerminateApplication(const qm::RunningApplication &application);
    // The user switched to another desktop.
    void activeSpaceDidChange();

protected:
    explicit ApplicationWorkspace(QObject *parent = nullptr);
};

} // namespace qm

Q_DECLARE_METATYPE(qm::RunningApplication)
