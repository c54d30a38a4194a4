#include "platform/x11_application_workspace.h"

#include "platform/application_aliases.h"
#include "platform/x11_desktop_windows.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace qm {

namespace {

enum Atom {
    netActiveWindow,
    netCurrentDesktop,
    netWmPid,
    netWmName,
    utf8String,
    netClientListStacking,
    netClientList,
    netWmWindowType,
    netWmWindowTypeNormal,
    netWmState,
    netWmStateSkipTaskbar,
    netWmIcon,
    atomCount
};

constexpr const char *kAtomNames[atomCount] = {"_NET_ACTIVE_WINDOW",        "_NET_CURRENT_DESKTOP", "_NET_WM_PID",
                                               "_NET_WM_NAME",              "UTF8_STRING",
                                               "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST",
                                               "_NET_WM_WINDOW_TYPE",       "_NET_WM_WINDOW_TYPE_NORMAL",
                                               "_NET_WM_STATE",             "_NET_WM_STATE_SKIP_TASKBAR",
                                               "_NET_WM_ICON"};

// One application process, whatever its name.
bool sameProcess(const RunningApplication &a, const RunningApplication &b)
{
    return a.bundleIdentifier == b.bundleIdentifier && a.processIdentifier == b.processIdentifier;
}

template <typename T>
struct FreeDeleter {
    void operator()(T *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace

struct X11ApplicationWorkspace::Connection {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t atoms[atomCount] = {};
    std::unique_ptr<QSocketNotifier> notifier;

    ~Connection()
    {
        notifier.reset();
        if (connection)
            xcb_disconnect(connection);
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                             uint32_t length = 1024) const
    {
        const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, length);
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, nullptr));
    }

    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        const auto reply = this->property(window, property, type, 1);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    }

    QList<quint32> windowList(xcb_atom_t property) const
    {
        const auto reply = this->property(root, property, XCB_ATOM_WINDOW, 65536);
        QList<quint32> windows;
        if (!reply || reply->format != 32)
            return windows;
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            windows.append(values[i]);
        return windows;
    }

    QList<quint32> atomList(xcb_window_t window, xcb_atom_t property) const
    {
        const auto reply = this->property(window, property, XCB_ATOM_ATOM, 64);
        QList<quint32> list;
        if (!reply || reply->format != 32)
            return list;
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            list.append(values[i]);
        return list;
    }

    // A normal window (a window without a type is one) not marked to skip the taskbar.
    bool isRegular(xcb_window_t window) const
    {
        const QList<quint32> types = atomList(window, atoms[netWmWindowType]);
        if (!types.isEmpty() && types.first() != atoms[netWmWindowTypeNormal])
            return false;
        return !atomList(window, atoms[netWmState]).contains(atoms[netWmStateSkipTaskbar]);
    }

    // Both halves of WM_CLASS ("instance\0class\0").
    std::pair<QString, QString> windowClass(xcb_window_t window) const
    {
        const auto reply = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (!reply || reply->format != 8)
            return {};
        const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
        const QList<QByteArray> parts = bytes.split('\0');
        if (parts.size() < 2)
            return {};
        return {QString::fromLocal8Bit(parts.at(0)), QString::fromLocal8Bit(parts.at(1))};
    }

    std::optional<RunningApplication> application(xcb_window_t window) const
    {
        if (window == XCB_WINDOW_NONE)
            return std::nullopt;
        const qint64 pid = cardinal(window, atoms[netWmPid], XCB_ATOM_CARDINAL).value_or(0);
        QString id;
        if (pid != 0 && pid == qint64(::getpid())) {
            id = quillmarshApplicationID;
        } else {
            const auto [instanceName, className] = windowClass(window);
            id = applicationIDForWindow(instanceName, className);
        }
        if (id.isEmpty())
            return std::nullopt;
        return RunningApplication{id, applicationName(id), pid};
    }
};

X11ApplicationWorkspace::X11ApplicationWorkspace(const QByteArray &displayName, QObject *parent)
    : ApplicationWorkspace(parent)
{
    m_noActiveWindowTimer.setSingleShot(true);
    m_noActiveWindowTimer.setInterval(noActiveWindowDelay);
    connect(&m_noActiveWindowTimer, &QTimer::timeout, this, &X11ApplicationWorkspace::reportNoActiveWindow);
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    auto c = std::make_unique<Connection>();
    int screenNumber = 0;
    c->connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!c->connection || xcb_connection_has_error(c->connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c->connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    c->root = it.data->root;

    xcb_intern_atom_cookie_t cookies[atomCount];
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(c->connection, 0, uint16_t(strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < atomCount; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c->connection, cookies[i], nullptr));
        c->atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c->connection, c->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c->connection);

    c->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c->connection), QSocketNotifier::Read);
    connect(c->notifier.get(), &QSocketNotifier::activated, this, &X11ApplicationWorkspace::processEvents);
    m_connection = std::move(c);
    m_desktopWindows = std::make_unique<X11DesktopWindows>(m_connection->connection, screenNumber,
                                                           [this] { drainLater(); });

    m_currentDesktop = m_connection->cardinal(m_connection->root, m_connection->atoms[netCurrentDesktop],
                                              XCB_ATOM_CARDINAL);
    refreshActiveWindow();
    m_reported = m_frontmost;
    refreshClients();
    drainLater();
}

X11ApplicationWorkspace::~X11ApplicationWorkspace() = default;

bool X11ApplicationWorkspace::isConnected() const
{
    return m_connection != nullptr;
}

std::optional<RunningApplication> X11ApplicationWorkspace::frontmostApplication() const
{
    return m_frontmost;
}

QList<RunningApplication> X11ApplicationWorkspace::runningApplications() const
{
    QList<RunningApplication> applications;
    if (!m_connection)
        return applications;
    for (quint32 window : m_connection->windowList(m_connection->atoms[netClientListStacking])) {
        const auto application = m_connection->application(window);
        if (!application)
            continue;
        // One entry per application, at the place of its topmost window.
        applications.removeIf([&](const RunningApplication &a) { return a.bundleIdentifier == application->bundleIdentifier; });
        applications.append(*application);
    }
    drainLater();
    return applications;
}

QList<RunningApplicationWindow> X11ApplicationWorkspace::runningApplicationWindows() const
{
    QList<RunningApplicationWindow> windows;
    if (!m_connection)
        return windows;
    for (quint32 window : m_connection->windowList(m_connection->atoms[netClientListStacking])) {
        const auto application = m_connection->application(window);
        if (!application)
            continue;
        const bool regular = m_connection->isRegular(window);
        // One entry per application, at the place of its topmost window; regular when
        // any of its windows is.
        bool wasRegular = false;
        windows.removeIf([&](const RunningApplicationWindow &w) {
            const bool same = w.application.bundleIdentifier == application->bundleIdentifier;
            wasRegular |= same && w.regular;
            return same;
        });
        windows.append({*application, m_connection->windowClass(window).second, regular || wasRegular, window});
    }
    drainLater();
    return windows;
}

std::optional<WindowIconPixels> X11ApplicationWorkspace::windowIcon(quint32 windowID) const
{
    if (!m_connection || windowID == XCB_WINDOW_NONE)
        return std::nullopt;
    // Width, height, then the pixels, for each size the window offers; 4 MB at most.
    const auto reply = m_connection->property(windowID, m_connection->atoms[netWmIcon], XCB_ATOM_CARDINAL, 1 << 20);
    drainLater();
    if (!reply || reply->format != 32)
        return std::nullopt;
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const qsizetype count = xcb_get_property_value_length(reply.get()) / 4;
    std::optional<WindowIconPixels> best;
    for (qsizetype at = 0; at + 2 <= count;) {
        const quint64 width = values[at];
        const quint64 height = values[at + 1];
        const quint64 pixels = width * height;
        if (width == 0 || height == 0 || width > 1024 || height > 1024 || at + 2 + qsizetype(pixels) > count)
            break;
        if (!best || qint64(width) > best->width) {
            best = WindowIconPixels{int(width), int(height), {}};
            best->argb = QList<quint32>(values + at + 2, values + at + 2 + pixels);
        }
        at += 2 + qsizetype(pixels);
    }
    return best;
}

std::optional<quint32> X11ApplicationWorkspace::frontmostWindowID() const
{
    if (!m_connection || m_activeWindow == XCB_WINDOW_NONE)
        return std::nullopt;
    return m_activeWindow;
}

DesktopWindows *X11ApplicationWorkspace::desktopWindows() const
{
    return m_desktopWindows.get();
}

QString X11ApplicationWorkspace::frontmostWindowTitle() const
{
    if (!m_connection || m_activeWindow == XCB_WINDOW_NONE)
        return {};
    const auto reply = m_connection->property(m_activeWindow, m_connection->atoms[netWmName],
                                              m_connection->atoms[utf8String]);
    drainLater();
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// Replies read during a round trip can carry events along into xcb's queue, where the
// socket notifier no longer sees them; a drain on the next turn picks them up.
void X11ApplicationWorkspace::drainLater() const
{
    QTimer::singleShot(0, const_cast<X11ApplicationWorkspace *>(this), &X11ApplicationWorkspace::processEvents);
}

void X11ApplicationWorkspace::processEvents()
{
    if (!m_connection)
        return;
    bool activeChanged = false;
    bool desktopChanged = false;
    bool clientsChanged = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection->connection)) {
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->window == m_connection->root) {
                activeChanged |= notify->atom == m_connection->atoms[netActiveWindow];
                desktopChanged |= notify->atom == m_connection->atoms[netCurrentDesktop];
                clientsChanged |= notify->atom == m_connection->atoms[netClientList];
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection->connection)) {
        // The server went away: stay silent from now on.
        m_desktopWindows.reset();
        m_connection.reset();
        m_frontmost.reset();
        m_reported.reset();
        m_clients.clear();
        m_noActiveWindowTimer.stop();
        return;
    }
    if (desktopChanged) {
        const auto desktop = m_connection->cardinal(m_connection->root, m_connection->atoms[netCurrentDesktop],
                                                    XCB_ATOM_CARDINAL);
        if (desktop != m_currentDesktop) {
            m_currentDesktop = desktop;
            emit activeSpaceDidChange();
        }
    }
    // A quit first, then the activation the window manager made because of it.
    if (clientsChanged && m_connection) {
        for (const RunningApplication &application : refreshClients())
            emit didTerminateApplication(application);
    }
    if (activeChanged && m_connection) {
        refreshActiveWindow();
        // Window managers pass through "no active window" while they move the focus
        // from one window to the next: nothing in front counts once it lasts.
        if (m_frontmost) {
            m_noActiveWindowTimer.stop();
            reportFrontmost();
        } else if (m_reported && !m_noActiveWindowTimer.isActive()) {
            m_noActiveWindowTimer.start();
        }
    }
    if (m_connection && (activeChanged || desktopChanged || clientsChanged))
        drainLater();
}

void X11ApplicationWorkspace::reportNoActiveWindow()
{
    // A busy event loop can run this timer before the notice of the window that took the
    // focus meanwhile: only what the server holds now counts.
    if (m_connection) {
        refreshActiveWindow();
        drainLater();
    }
    reportFrontmost();
}

void X11ApplicationWorkspace::reportFrontmost()
{
    if (m_frontmost == m_reported || (m_frontmost && m_reported && sameProcess(*m_frontmost, *m_reported)))
        return;
    const std::optional<RunningApplication> previous = std::exchange(m_reported, m_frontmost);
    if (previous)
        emit didDeactivateApplication(*previous);
    if (m_frontmost)
        emit didActivateApplication(*m_frontmost);
}

QList<RunningApplication> X11ApplicationWorkspace::refreshClients()
{
    QHash<quint32, RunningApplication> clients;
    for (quint32 window : m_connection->windowList(m_connection->atoms[netClientList])) {
        if (const auto known = m_clients.constFind(window); known != m_clients.cend())
            clients.insert(window, *known);
        else if (const auto application = m_connection->application(window))
            clients.insert(window, *application);
    }
    QList<RunningApplication> terminated;
    for (const RunningApplication &before : std::as_const(m_clients)) {
        const bool stillThere = std::any_of(clients.cbegin(), clients.cend(),
                                            [&](const RunningApplication &now) { return sameProcess(before, now); });
        if (!stillThere && !std::any_of(terminated.cbegin(), terminated.cend(), [&](const RunningApplication &gone) {
                return sameProcess(before, gone);
            }))
            terminated.append(before);
    }
    m_clients = std::move(clients);
    return terminated;
}

void X11ApplicationWorkspace::refreshActiveWindow()
{
    m_activeWindow = m_connection->cardinal(m_connection->root, m_connection->atoms[netActiveWindow], XCB_ATOM_WINDOW)
                         .value_or(XCB_WINDOW_NONE);
    m_frontmost = m_connection->application(m_activeWindow);
}

} // namespace qm
