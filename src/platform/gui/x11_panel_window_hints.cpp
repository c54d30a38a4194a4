/*
 * Writes two properties straight onto the X11 window through Qt's own xcb connection. Atom names
 * are first turned into ids, each with a blocking round trip; then the window's state list is
 * read, extended and written back, and the desktop is set. This has to come before mapping, since
 * window managers expect client messages for such changes afterwards.
 */
#include "platform/gui/x11_panel_window_hints.h"

#include <QtCore/QList>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qm {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    // A failed lookup gives XCB_ATOM_NONE, which the merge into the state list skips.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void setPanelWindowManagerHints(QWindow *window)
{
    // The offscreen platform offers the interface too, without a connection.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // winId() creates the native window if there is none yet, so the properties can be set before
    // the first show.
    const xcb_window_t id = xcb_window_t(window->winId());

    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const QList<xcb_atom_t> wanted{internAtom(connection, "_NET_WM_STATE_STICKY"),
                                   internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                   internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Keep what is there (Qt may have written ABOVE already), add ours.
    QList<xcb_atom_t> atoms;
    // The length counts 32-bit units, so up to 64 atoms are read.
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            atoms.append(values[i]);
    }
    for (xcb_atom_t atom : wanted) {
        if (atom != XCB_ATOM_NONE && !atoms.contains(atom))
            atoms.append(atom);
    }
    // Replace mode overwrites the whole list, so the atoms already there had to be copied first.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.constData());

    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, internAtom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // xcb buffers requests; this sends them now.
    xcb_flush(connection);
}

} // namespace qm
