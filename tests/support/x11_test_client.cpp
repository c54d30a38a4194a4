/*
 * Drives an X display over one xcb connection, acting both as an ordinary application and as a
 * pager. Requests to the window manager go out as client messages to the root window through one
 * shared helper, while queries wait for their reply on the spot. The constructor opens the
 * connection and finds the root window; the other methods build on both, so isConnected() has to
 * be true before they are used. A request returns once it is flushed, not once the window manager
 * has acted, so callers have to poll for the effect.
 */
#include "support/x11_test_client.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qm::test {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb allocates replies with malloc, so they are released with free(). A failed request gives a
// null reply, and the holder is then empty.
template <typename T>
Reply<T> reply(T *value)
{
    return Reply<T>(value, &std::free);
}

} // namespace

X11TestClient::X11TestClient(const QByteArray &display)
{
    m_connection = xcb_connect(display.constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that object still has to be
    // disconnected, so m_connection keeps it. m_root stays 0, which isConnected() also checks.
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

X11TestClient::~X11TestClient()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11TestClient::isConnected() const
{
    return m_connection && !xcb_connection_has_error(m_connection) && m_root != 0;
}

quint32 X11TestClient::atom(const char *name)
{
    // The 0 lets the server create a name it does not know yet, so a result of 0 means that the
    // request failed, not that the atom is new.
    auto r = reply(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name),
                                         nullptr));
    return r ? r->atom : 0;
}

quint32 X11TestClient::createWindow(const QString &windowClass, const QRect &geometry, std::optional<quint32> pid)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    // WM_CLASS is two strings, each ended by its own NUL: "Editor" becomes editor, NUL, Editor,
    // NUL, 14 bytes in all. It is set before the window is mapped, so the window manager can read
    // it when it takes the window on.
    const QByteArray wmClass = windowClass.toLower().toLatin1() + '\0' + windowClass.toLatin1() + '\0';
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.constData());
    if (pid) {
        const quint32 value = *pid;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
    }
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
    return window;
}

void X11TestClient::click(const QPoint &at, quint8 button)
{
    // XTEST's FakeInput, sent by hand: the extension's headers are not needed for one request.
    static xcb_extension_t xtest{"XTEST", 0};
    const auto fakeInput = [&](quint8 type, quint8 detail) {
        struct {
            quint8 major = 0, minor = 2;
            quint16 length = 9;
            quint8 type, detail;
            quint16 pad0 = 0;
            quint32 time = 0, root;
            quint32 pad1 = 0, pad2 = 0;
            qint16 rootX, rootY;
            quint32 pad3 = 0;
            quint16 pad4 = 0;
            quint8 pad5 = 0, deviceID = 0;
        } request;
        // The struct goes out as raw bytes, so padding between its fields would shift them. The 36
        // bytes are the 9 four-byte units stated in length.
        static_assert(sizeof request == 36);
        request.type = type;
        request.detail = detail;
        request.root = m_root;
        request.rootX = qint16(at.x());
        request.rootY = qint16(at.y());
        // xcb uses the two parts before the request itself.
        iovec parts[3] = {{}, {}, {&request, sizeof request}};
        // One part, the extension, minor opcode 2, and no reply expected. xcb looks up the
        // extension's major opcode on this server and writes it into the request.
        const xcb_protocol_request_t protocol{1, &xtest, 2, 1};
        xcb_send_request(m_connection, 0, parts + 2, &protocol);
    };
    // A button event happens wherever the pointer is, so the motion has to come first; its detail
    // of 0 makes the position absolute.
    fakeInput(XCB_MOTION_NOTIFY, 0);
    fakeInput(XCB_BUTTON_PRESS, button);
    fakeInput(XCB_BUTTON_RELEASE, button);
    xcb_flush(m_connection);
}

void X11TestClient::iconify(quint32 window)
{
    constexpr quint32 iconicState = 3;
    sendToRoot(window, "WM_CHANGE_STATE", {iconicState, 0, 0, 0, 0});
}

void X11TestClient::sendToRoot(quint32 window, const char *type, const quint32 (&data)[5])
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    std::memcpy(event.data.data32, data, sizeof data);
    // A window manager selects substructure events on the root, so this mask brings the message to
    // it although event.window may name another window.
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

void X11TestClient::activate(quint32 window)
{
    sendToRoot(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0, 0, 0});
}

void X11TestClient::close(quint32 window)
{
    // Here the time comes first and the source, 2 for a pager, second: the reverse of activate().
    sendToRoot(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0});
}

void X11TestClient::moveToDesktop(quint32 window, quint32 desktop)
{
    sendToRoot(window, "_NET_WM_DESKTOP", {desktop, 2, 0, 0, 0});
}

void X11TestClient::switchToDesktop(quint32 desktop)
{
    sendToRoot(m_root, "_NET_CURRENT_DESKTOP", {desktop, XCB_CURRENT_TIME, 0, 0, 0});
}

std::optional<quint32> X11TestClient::cardinal(quint32 window, const char *property)
{
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr));
    // A missing property has format 0 and ends here as nullopt, while a stored 0 is returned as a
    // value. The request accepts any type, so activeWindow() can read a window id this way too.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(r.get()));
}

std::optional<quint32> X11TestClient::activeWindow()
{
    return cardinal(m_root, "_NET_ACTIVE_WINDOW");
}

std::optional<quint32> X11TestClient::currentDesktop()
{
    return cardinal(m_root, "_NET_CURRENT_DESKTOP");
}

QStringList X11TestClient::atomNames(quint32 window, const char *property)
{
    QStringList names;
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_ATOM, 0, 256), nullptr));
    if (!r || r->format != 32)
        return names;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get()));
    // The length is in bytes: 12 bytes are three atoms. Each name costs a round trip, and one that
    // cannot be fetched is left out.
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i) {
        auto name = reply(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atoms[i]), nullptr));
        if (name)
            names.append(QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

bool X11TestClient::hasProperty(quint32 window, const char *property)
{
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

QStringList X11TestClient::supported()
{
    return atomNames(m_root, "_NET_SUPPORTED");
}

bool X11TestClient::isViewable(quint32 window)
{
    auto r = reply(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                                   nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect X11TestClient::rootGeometry(quint32 window)
{
    auto geometry = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // The geometry's own position is relative to the parent, which may be the window manager's
    // frame, so the window's corner (0, 0) is translated to the root instead.
    auto translated = reply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !translated)
        return {};
    return QRect(translated->dst_x, translated->dst_y, geometry->width, geometry->height);
}

QMargins X11TestClient::frameExtents(quint32 window)
{
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 16)
        return {};
    // Left, right, top, bottom.
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(r.get()));
    // QMargins takes left, top, right, bottom, so the values 1, 1, 20, 5 become QMargins(1, 20, 1,
    // 5).
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

QRect X11TestClient::outerFrame(quint32 window)
{
    return rootGeometry(window).marginsAdded(frameExtents(window));
}

void X11TestClient::setOuterFrame(quint32 window, const QRect &frame)
{
    // North-west gravity places the outer frame; the size is the client's.
    const QMargins extents = frameExtents(window);
    constexpr quint32 northWest = 1;
    constexpr quint32 allFields = 0xF << 8;
    constexpr quint32 fromPager = 2 << 12;
    // The flags combine to 0x2F01. With extents of 1 left, 1 right, 20 top and 5 bottom, a frame
    // of 400x300 asks for a client of 398x275. A negative position keeps its bit pattern in the
    // unsigned field.
    sendToRoot(window, "_NET_MOVERESIZE_WINDOW",
               {northWest | allFields | fromPager, quint32(frame.x()), quint32(frame.y()),
                quint32(frame.width() - extents.left() - extents.right()),
                quint32(frame.height() - extents.top() - extents.bottom())});
}

} // namespace qm::test
