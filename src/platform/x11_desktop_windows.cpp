/*
 * Lists the windows of the current desktop and moves them by talking to the window manager through
 * EWMH properties and requests. The constructor interns the atoms; if that fails, hasAtoms stays
 * false and each public operation returns at once with an empty answer. Listing sends the requests
 * for all windows first, keeps their cookies in WindowRequests, and then lets Connection::read()
 * turn each set into a DesktopWindow or drop it. Frames include the decorations, both when read
 * and when set, so the frame extents are added in one direction and taken off in the other.
 */
#include "platform/x11_desktop_windows.h"

#include "platform/device_pixel_mapping.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qm {

namespace {

// A window's desktop number when it is shown on every desktop.
constexpr uint32_t allDesktops = 0xFFFFFFFF;

// The cookies of one window's pending requests. The fields are filled by position in
// windowsOnCurrentDesktop(), so their order must match the order of the calls there.
struct WindowRequests {
    xcb_window_t window;
    xcb_get_property_cookie_t desktop;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t transientFor;
    xcb_get_property_cookie_t extents;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_window_attributes_cookie_t attributes;
};

} // namespace

// Wraps the EWMH state around a connection it does not own: the destructor frees the atoms' and
// screens' data but leaves the XCB connection open. root() relies on the screen list, so it may be
// called only when hasAtoms is true.
struct X11DesktopWindows::Connection {
    xcb_ewmh_connection_t ewmh{};
    int screenNumber = 0;
    bool hasAtoms = false;

    ~Connection()
    {
        if (hasAtoms)
            xcb_ewmh_connection_wipe(&ewmh);
    }

    xcb_connection_t *connection() const { return ewmh.connection; }
    xcb_window_t root() const { return ewmh.screens[screenNumber]->root; }

    // Nullopt stands for a property that is absent or unreadable as well as for a window that is
    // already gone, which lets the callers tell "not set" from the valid value 0.
    std::optional<uint32_t> cardinal(xcb_get_property_cookie_t cookie)
    {
        uint32_t value = 0;
        if (!xcb_ewmh_get_cardinal_reply(&ewmh, cookie, &value, nullptr))
            return std::nullopt;
        return value;
    }

    // Whether the first type is one of `types`: a window's types are listed in the
    // order of preference.
    std::optional<xcb_atom_t> preferredType(xcb_get_property_cookie_t cookie)
    {
        xcb_ewmh_get_atoms_reply_t types;
        if (!xcb_ewmh_get_wm_window_type_reply(&ewmh, cookie, &types, nullptr))
            return std::nullopt;
        std::optional<xcb_atom_t> first;
        // The atom is copied out here because the array lies inside the reply that the wipe frees.
        if (types.atoms_len > 0)
            first = types.atoms[0];
        xcb_ewmh_get_atoms_reply_wipe(&types);
        return first;
    }

    bool hasProperty(xcb_get_property_cookie_t cookie)
    {
        // A property that does not exist still gets a successful reply, with the type None, so a
        // non-null reply alone proves nothing.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection(), cookie, nullptr);
        const bool present = reply && reply->type != XCB_ATOM_NONE;
        std::free(reply);
        return present;
    }

    // Collects all the replies before deciding anything: a reply left unclaimed would stay in
    // XCB's queue, so even a window that is filtered out has its cookies used up. A window that
    // closed after the list was read fails its geometry or origin request and yields nullopt.
    std::optional<DesktopWindow> read(const WindowRequests &requests, std::optional<uint32_t> currentDesktop,
                                      const DevicePixelMapping &pixels)
    {
        const std::optional<uint32_t> desktop = cardinal(requests.desktop);
        const std::optional<uint32_t> pid = cardinal(requests.pid);
        const std::optional<xcb_atom_t> type = preferredType(requests.type);
        const bool isTransient = hasProperty(requests.transientFor);
        xcb_ewmh_get_extents_reply_t extents{};
        if (!xcb_ewmh_get_frame_extents_reply(&ewmh, requests.extents, &extents, nullptr))
            extents = {};
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection(), requests.geometry, nullptr);
        xcb_translate_coordinates_reply_t *origin =
            xcb_translate_coordinates_reply(connection(), requests.origin, nullptr);
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(connection(), requests.attributes, nullptr);
        std::optional<DesktopWindow> result;
        // Missing information keeps a window in the list: without a desktop number of its own, or
        // without a known current desktop, it counts as being here. With current desktop 1, a
        // window on 1 or on 0xFFFFFFFF stays and one on 2 is dropped.
        const bool onThisDesktop = !desktop || *desktop == allDesktops || !currentDesktop || *desktop == *currentDesktop;
        const bool isBackground = type && (*type == ewmh._NET_WM_WINDOW_TYPE_DESKTOP || *type == ewmh._NET_WM_WINDOW_TYPE_DOCK);
        if (geometry && origin && onThisDesktop && !isBackground) {
            DesktopWindow window;
            window.id = requests.window;
            window.processIdentifier = pid.value_or(0);
            // The origin is the client area's corner in root coordinates, so the decorations are
            // added around it. A client of 800x600 at (105, 130) with extents left 5, right 5, top
            // 30 and bottom 5 gives a device frame at (100, 100) of 810x635.
            window.frame = pixels.logicalRect(QRect(origin->dst_x - int(extents.left), origin->dst_y - int(extents.top),
                                                    geometry->width + int(extents.left + extents.right),
                                                    geometry->height + int(extents.top + extents.bottom)));
            // Without a type, a window that belongs to another is a dialog.
            window.isNormal = type ? *type == ewmh._NET_WM_WINDOW_TYPE_NORMAL : !isTransient;
            // If the attributes could not be read, the window is still listed, but as not
            // viewable.
            window.isViewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            result = window;
        }
        std::free(geometry);
        std::free(origin);
        std::free(attributes);
        return result;
    }
};

X11DesktopWindows::X11DesktopWindows(xcb_connection_t *connection, int screenNumber,
                                     std::function<void()> afterRoundTrip)
    : m_connection(std::make_unique<Connection>()), m_afterRoundTrip(std::move(afterRoundTrip))
{
    // The replies call takes over the cookies and fills in the screen list, so nb_screens has a
    // meaning only after it succeeded. A screen number beyond that list falls back to 0, which
    // keeps the index in root() within range.
    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(connection, &m_connection->ewmh);
    m_connection->hasAtoms = xcb_ewmh_init_atoms_replies(&m_connection->ewmh, cookies, nullptr) != 0;
    m_connection->screenNumber =
        m_connection->hasAtoms && screenNumber < m_connection->ewmh.nb_screens ? screenNumber : 0;
}

X11DesktopWindows::~X11DesktopWindows() = default;

// Asks the window manager's list of supported atoms afresh at each call, so the answer follows a
// change of window manager. No readable list means false.
bool X11DesktopWindows::canMoveWindows() const
{
    Connection &c = *m_connection;
    if (!c.hasAtoms)
        return false;
    xcb_ewmh_get_atoms_reply_t supported;
    if (!xcb_ewmh_get_supported_reply(&c.ewmh, xcb_ewmh_get_supported(&c.ewmh, c.screenNumber), &supported, nullptr))
        return false;
    bool found = false;
    for (uint32_t i = 0; i < supported.atoms_len && !found; ++i)
        found = supported.atoms[i] == c.ewmh._NET_MOVERESIZE_WINDOW;
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    if (m_afterRoundTrip)
        m_afterRoundTrip();
    return found;
}

QList<DesktopWindow> X11DesktopWindows::windowsOnCurrentDesktop() const
{
    Connection &c = *m_connection;
    QList<DesktopWindow> windows;
    if (!c.hasAtoms)
        return windows;
    const auto currentDesktop = c.cardinal(xcb_ewmh_get_current_desktop(&c.ewmh, c.screenNumber));
    xcb_ewmh_get_windows_reply_t stacking;
    if (!xcb_ewmh_get_client_list_stacking_reply(&c.ewmh, xcb_ewmh_get_client_list_stacking(&c.ewmh, c.screenNumber),
                                                 &stacking, nullptr))
        return windows;
    std::vector<WindowRequests> requests;
    requests.reserve(stacking.windows_len);
    // From the top of the stack down.
    for (uint32_t i = stacking.windows_len; i-- > 0;) {
        // The property lists windows from bottom to top, so for three windows the indexes run 2,
        // 1, 0. The test before the decrement also ends the unsigned loop correctly for an empty
        // list.
        const xcb_window_t window = stacking.windows[i];
        requests.push_back({window, xcb_ewmh_get_wm_desktop(&c.ewmh, window), xcb_ewmh_get_wm_pid(&c.ewmh, window),
                            xcb_ewmh_get_wm_window_type(&c.ewmh, window),
                            xcb_get_property(c.connection(), 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                            xcb_ewmh_get_frame_extents(&c.ewmh, window), xcb_get_geometry(c.connection(), window),
                            xcb_translate_coordinates(c.connection(), window, c.root(), 0, 0),
                            xcb_get_window_attributes(c.connection(), window)});
    }
    xcb_ewmh_get_windows_reply_wipe(&stacking);
    // Taken once, so that all windows of this pass are converted by the same mapping.
    const DevicePixelMapping pixels = DevicePixelMapping::current();
    for (const WindowRequests &request : requests) {
        if (auto window = c.read(request, currentDesktop, pixels))
            windows.append(*window);
    }
    if (m_afterRoundTrip)
        m_afterRoundTrip();
    return windows;
}

void X11DesktopWindows::setWindowFrame(quint32 window, const QRect &logicalFrame)
{
    Connection &c = *m_connection;
    if (!c.hasAtoms)
        return;
    // The request positions the outer frame (north-west gravity) but sizes the client,
    // so the decorations come off the size.
    const QRect frame = DevicePixelMapping::current().deviceRect(logicalFrame);
    xcb_ewmh_get_extents_reply_t extents{};
    if (!xcb_ewmh_get_frame_extents_reply(&c.ewmh, xcb_ewmh_get_frame_extents(&c.ewmh, window), &extents, nullptr))
        extents = {};
    // A frame 800 wide with borders of 5 on both sides asks for a client width of 790. A frame
    // smaller than its decorations would give zero or less, which is raised to 1 because X allows
    // no empty window.
    const int width = std::max(1, frame.width() - int(extents.left + extents.right));
    const int height = std::max(1, frame.height() - int(extents.top + extents.bottom));
    const auto flags = xcb_ewmh_moveresize_window_opt_flags_t(XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y
                                                              | XCB_EWMH_MOVERESIZE_WINDOW_WIDTH
                                                              | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    xcb_ewmh_request_moveresize_window(&c.ewmh, c.screenNumber, window, XCB_GRAVITY_NORTH_WEST,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, uint32_t(frame.x()),
                                       uint32_t(frame.y()), uint32_t(width), uint32_t(height));
    // XCB only buffers the request; without the flush it could wait until some later call writes
    // to the socket.
    xcb_flush(c.connection());
    if (m_afterRoundTrip)
        m_afterRoundTrip();
}

} // namespace qm
