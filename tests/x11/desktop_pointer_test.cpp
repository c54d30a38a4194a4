// The pointer and the window list as the Codex focus service uses them, on the
// private Xvfb with openbox that the test main starts. Skipped where Xvfb cannot start.

#include "platform/desktop_windows.h"
#include "platform/x11_application_workspace.h"
#include "platform/x11_desktop_pointer.h"
#include "support/event_loop_wait.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::processEventsUntil;

TEST(X11DesktopPointer, SeesLeftClicksInOtherClientsWindowsWithoutTakingThem)
{
    QM_REQUIRE_XVFB();
    test::X11TestClient client(test::XvfbSession::displayName());
    // The area asked for reaches from (100, 100) to about (500, 400), so both clicks below land
    // inside this client's window.
    const quint32 window = client.createWindow(QStringLiteral("Other"), QRect(100, 100, 400, 300));
    // Mapping goes through the window manager and takes time; a click sent earlier could miss the
    // window.
    ASSERT_TRUE(processEventsUntil([&] { return client.isViewable(window); }));

    X11DesktopPointer pointer(test::XvfbSession::displayName());
    ASSERT_TRUE(pointer.isMonitoring());
    // Xvfb sets no Xft.dpi.
    EXPECT_DOUBLE_EQ(pointer.pixelsPerPoint(), 1.0);
    QSignalSpy clicks(&pointer, &DesktopPointer::leftMouseDown);

    // Sent before the left click on purpose: if it counted, the first recorded position would be
    // (250, 200) and the comparison below would fail.
    client.click(QPoint(250, 200), 3); // the right button is no click
    client.click(QPoint(260, 210));
    ASSERT_TRUE(processEventsUntil([&] { return !clicks.isEmpty(); }));
    EXPECT_EQ(clicks.first().first().value<std::optional<QPoint>>(), QPoint(260, 210));
    EXPECT_EQ(pointer.location(), QPoint(260, 210));
    // Leaves time for a late or doubled signal before the count is taken.
    test::processEventsFor(50);
    EXPECT_EQ(clicks.size(), 1);
}

TEST(X11DesktopWindows, AMinimisedWindowIsNotViewable)
{
    QM_REQUIRE_XVFB();
    test::X11TestClient client(test::XvfbSession::displayName());
    X11ApplicationWorkspace workspace(test::XvfbSession::displayName());
    // The last argument is a made-up process id, which the workspace must report back for this
    // window.
    const quint32 shown = client.createWindow(QStringLiteral("Shown"), QRect(10, 10, 200, 100), 4242);
    const quint32 hidden = client.createWindow(QStringLiteral("Hidden"), QRect(50, 50, 200, 100), 4243);
    ASSERT_TRUE(processEventsUntil([&] { return client.isViewable(shown) && client.isViewable(hidden); }));
    client.iconify(hidden);
    ASSERT_TRUE(processEventsUntil([&] { return !client.isViewable(hidden); }));

    // Asks for the list anew on each call, so it can be polled, and returns a copy that outlives
    // the list.
    const auto find = [&](quint32 id) -> std::optional<DesktopWindow> {
        for (const DesktopWindow &window : workspace.desktopWindows()->windowsOnCurrentDesktop()) {
            if (window.id == id)
                return window;
        }
        return std::nullopt;
    };
    // The client seeing a change does not mean the workspace has handled it yet. A minimised
    // window must stay in the list, marked as not viewable.
    ASSERT_TRUE(processEventsUntil([&] { return find(shown) && find(hidden); }));
    EXPECT_TRUE(find(shown)->isViewable);
    EXPECT_FALSE(find(hidden)->isViewable);
    EXPECT_EQ(find(shown)->processIdentifier, 4242);

    client.activate(shown);
    // Activation is a request to the window manager, so the result has to be waited for.
    ASSERT_TRUE(processEventsUntil([&] { return workspace.frontmostWindowID() == shown; }));
}

} // namespace
} // namespace qm
