/*
 * Opens a private XCB connection, asks the server for raw button presses on the root window, and
 * turns left presses into leftMouseDown signals. The constructor does all the setup and keeps the
 * connection only if every step worked, so a null m_connection is the one sign of "not monitoring"
 * that the other methods test. Socket activity leads to processEvents(), which counts presses and
 * then asks location() for the position. A lost server drops the connection, and from then on
 * location() answers nullopt.
 */
#include "platform/x11_desktop_pointer.h"

#include "platform/device_pixel_mapping.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace qm {

namespace {

// XCB hands out replies and errors as malloc'ed blocks, so they need free() and not delete.
template <typename T>
struct FreeDeleter {
    void operator()(T *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

constexpr uint32_t leftButton = 1;

} // namespace

struct X11DesktopPointer::Connection {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    uint8_t inputOpcode = 0;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Connection()
    {
        // The notifier watches the connection's file descriptor, so it has to go before
        // xcb_disconnect closes that descriptor.
        notifier.reset();
        if (connection)
            xcb_disconnect(connection);
    }
};

// Each early return destroys the local Connection, which also disconnects one that xcb_connect
// returned in an error state.
X11DesktopPointer::X11DesktopPointer(const QByteArray &displayName, QObject *parent) : DesktopPointer(parent)
{
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    auto c = std::make_unique<Connection>();
    int screenNumber = 0;
    c->connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!c->connection || xcb_connection_has_error(c->connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c->connection));
    // xcb_connect fills in the screen number from the display name: for ":0.1" it is 1, so the
    // iterator moves one step. If the screens run out first, rem is 0 and setup stops.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    c->root = it.data->root;

    // Read before the XInput checks, so the scale is known even when monitoring turns out to be
    // impossible. The length counts 4-byte units: 1 << 16 of them allow 262144 bytes.
    const Reply<xcb_get_property_reply_t> resources(xcb_get_property_reply(
        c->connection,
        xcb_get_property(c->connection, 0, c->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
        nullptr));
    if (resources && resources->format == 8)
        m_pixelsPerPoint = pixelsPerPointFromResources(
            QByteArrayView(static_cast<const char *>(xcb_get_property_value(resources.get())),
                           xcb_get_property_value_length(resources.get())));

    // This reply belongs to XCB's own cache and must not be freed, hence the plain pointer.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c->connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c->connection, xcb_input_xi_query_version(c->connection, 2, 2), nullptr));
    // A server that answers 2.1 is refused, 2.2 passes.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return;
    c->inputOpcode = extension->major_opcode;
    // The request carries the header and its mask words as one run of memory, so the mask must
    // directly follow the header, whose length field of 1 counts it.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    // Waited for: once this returns the server reports every press (a request only sent
    // could still wait in the server's queue behind other clients' clicks), and a
    // selection the server refused means no monitoring.
    const Reply<xcb_generic_error_t> refused(
        xcb_request_check(c->connection, xcb_input_xi_select_events_checked(c->connection, c->root, 1, &selection.head)));
    if (refused)
        return;

    c->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c->connection), QSocketNotifier::Read);
    connect(c->notifier.get(), &QSocketNotifier::activated, this, &X11DesktopPointer::processEvents);
    m_connection = std::move(c);
}

X11DesktopPointer::~X11DesktopPointer() = default;

bool X11DesktopPointer::isMonitoring() const
{
    return m_connection != nullptr;
}

std::optional<QPoint> X11DesktopPointer::location() const
{
    if (!m_connection)
        return std::nullopt;
    const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
        m_connection->connection, xcb_query_pointer(m_connection->connection, m_connection->root), nullptr));
    // The round trip can carry events along into xcb's queue, where the socket notifier
    // no longer sees them; a drain on the next turn picks them up.
    QTimer::singleShot(0, const_cast<X11DesktopPointer *>(this), &X11DesktopPointer::processEvents);
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return DevicePixelMapping::current().logicalPoint(QPoint(pointer->root_x, pointer->root_y));
}

void X11DesktopPointer::processEvents()
{
    if (!m_connection)
        return;
    int presses = 0;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection->connection)) {
        // The top bit marks events sent by another client with SendEvent; it is masked off before
        // the type is compared. XInput 2 events share the generic type, so extension opcode and
        // event type are both needed to recognise one.
        if ((event->response_type & ~0x80) == XCB_GE_GENERIC) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            const auto *press = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
            if (generic->extension == m_connection->inputOpcode && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS
                && press->detail == leftButton)
                ++presses;
        }
        // Each polled event is owned by the caller, whether it matched or not.
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection->connection)) {
        // The server went away: nothing is reported from now on.
        m_connection.reset();
        return;
    }
    // The pointer is where the presses of this batch ended; each is reported.
    for (int i = 0; i < presses; ++i)
        emit leftMouseDown(location());
}

} // namespace qm
