// The panels under a real window manager: openbox on a private Xvfb, started by the
// test main. Skipped where Xvfb cannot start.

#include "platform/application_aliases.h"
#include "platform/gui/qt_screen_provider.h"
#include "platform/x11_application_workspace.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "support/test_files.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

using test::processEventsUntil;
// These tests drive the sidebar panel controller and the X11 workspace, then check the outcome
// through a second X client that sees only what the server and the window manager publish. A
// request travels from the controller to a Qt window, on to the window manager and back as X
// properties and geometry, so nearly every check has to poll while events are processed.
// Activations run the other way: the client activates a window, the workspace reports its
// application, and the controller tucks or opens the panel. The tests share one display, and the
// expected frames assume a screen of 1280 x 800.
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

// The controller is given plain pointers to the screens, workspace and paddings, and a reference
// to the store. It is declared last so that it is destroyed first, while these still exist; keep
// new dependencies above it.
struct WindowManagerFixture {
    test::StoreFixture storeFixture;
    SidebarStore &store = storeFixture.headless();
    QtScreenProvider screens;
    X11ApplicationWorkspace workspace{test::XvfbSession::displayName()};
    MemoryPanelEdgePaddings paddings;
    test::X11TestClient x{test::XvfbSession::displayName()};
    std::unique_ptr<SidebarPanelController> controller;

    // Must run before window() or placedAsAsked(), which both dereference the controller. It does
    // not show the panel; a test calls showSidebar() itself.
    SidebarPanelController &make()
    {
        SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = test::makeTempFolder(QStringLiteral("wm")) + QStringLiteral("/app-filter.json");
        controller = std::make_unique<SidebarPanelController>(store, false, std::move(dependencies));
        return *controller;
    }

    // Asks for the id afresh each time, since a panel's native window can be destroyed and made
    // again. X11 ids fit in 32 bits, so narrowing Qt's wider type loses nothing.
    quint32 window(SidebarEdge edge) const { return quint32(controller->panel(edge)->winId()); }

    // Waits until the window manager shows the panel where the controller put it.
    ::testing::AssertionResult placedAsAsked(SidebarEdge edge)
    {
        SidebarPanel *panel = controller->panel(edge);
        // The wanted frame is read once, before the wait, so the window has to reach the place the
        // controller had chosen at the time of the call. The conversion is needed because the
        // controller's frames are not in Qt's screen coordinates.
        const QRect wanted = screens.qtGeometryForFrame(panel->frame());
        // Both conditions must hold in the same poll: a window may have its geometry before it is
        // mapped, or be mapped elsewhere first.
        if (processEventsUntil([&] { return x.isViewable(window(edge)) && x.rootGeometry(window(edge)) == wanted; }))
            return ::testing::AssertionSuccess();
        // Read again after the timeout, so the message tells where the window ended up. An absent
        // desktop number is printed as 0.
        const QRect at = x.rootGeometry(window(edge));
        return ::testing::AssertionFailure()
            << "wanted " << text(wanted) << ", " << (x.isViewable(window(edge)) ? "shown" : "not shown") << " at "
            << text(at) << " on desktop " << x.cardinal(window(edge), "_NET_WM_DESKTOP").value_or(0) << " of "
            << x.currentDesktop().value_or(0) << ", states " << x.atomNames(window(edge), "_NET_WM_STATE").join(u' ').toStdString();
    }
    static std::string text(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
};

TEST(PanelWindowManager, PanelIsAUtilityWindowOnEveryDesktopAboveTheOthers)
{
    QM_REQUIRE_XVFB();
    WindowManagerFixture f;
    f.make().showSidebar();
    ASSERT_TRUE(f.placedAsAsked(right));
    const quint32 id = f.window(right);
    const QStringList types = f.x.atomNames(id, "_NET_WM_WINDOW_TYPE");
    // first() needs a non-empty list, so a missing property has to end the test here. The type
    // property lists the preferred type first.
    ASSERT_FALSE(types.isEmpty());
    EXPECT_EQ(types.first(), QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"));
    const QStringList states = f.x.atomNames(id, "_NET_WM_STATE");
    for (const char *state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(states.contains(QLatin1String(state))) << state << " in " << states.join(u' ').toStdString();
    // openbox keeps a window on every desktop by its desktop number, without STICKY.
    if (f.x.supported().contains(QStringLiteral("_NET_WM_STATE_STICKY"))) {
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_STICKY")));
    }
    // All 32 bits set is the desktop number that stands for every desktop. A missing property
    // gives an empty optional, which fails the comparison too.
    EXPECT_EQ(f.x.cardinal(id, "_NET_WM_DESKTOP"), 0xFFFFFFFFu);
    // A strut would make the window manager keep the area free of maximized windows. The panel
    // must not reserve space that way, in either the old or the partial form.
    EXPECT_FALSE(f.x.hasProperty(id, "_NET_WM_STRUT"));
    EXPECT_FALSE(f.x.hasProperty(id, "_NET_WM_STRUT_PARTIAL"));
}

TEST(PanelWindowManager, EachEdgeAndPlacementGetsItsFrame)
{
    QM_REQUIRE_XVFB();
    WindowManagerFixture f;
    SidebarPanelController &c = f.make();
    c.showSidebar();
    ASSERT_TRUE(f.placedAsAsked(right));
    // Docked right, 400 wide: 1280 - 400 = 880, over the full height of 800.
    EXPECT_EQ(f.x.rootGeometry(f.window(right)), QRect(880, 0, 400, 800));

    c.setShowsBothEdges(true);
    ASSERT_TRUE(f.placedAsAsked(left));
    EXPECT_EQ(f.x.rootGeometry(f.window(left)), QRect(0, 0, 400, 800));
    // Adding the left panel must leave the right one in place.
    EXPECT_TRUE(f.placedAsAsked(right));

    // Tucking keeps the edge and the full height and shrinks only the width, from 400 to 34.
    c.toggleTucked(left);
    ASSERT_TRUE(f.placedAsAsked(left));
    EXPECT_EQ(f.x.rootGeometry(f.window(left)), QRect(0, 0, 34, 800));

    c.setSidebarEdge(bottom);
    ASSERT_TRUE(f.placedAsAsked(bottom));
    // At the bottom the 400 becomes the height: the panel starts at 800 - 400 = 400 and spans the
    // whole width.
    EXPECT_EQ(f.x.rootGeometry(f.window(bottom)), QRect(0, 400, 1280, 400));
    // Moving the sidebar to the bottom also hides the left panel. Unmapping reaches the server
    // later, hence the wait.
    EXPECT_TRUE(processEventsUntil([&] { return !f.x.isViewable(f.window(left)); }));

    // The floating panel is the one looked up under the right edge, whatever edge was docked
    // before.
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    ASSERT_TRUE(f.placedAsAsked(right));
    // 78 % of the height, at least 520 and at most the screen less 80: here max(624, 520) = 624,
    // under the limit of 720. Centred, it starts at 400 - 312 = 88, and 24 from the right edge
    // gives x = 856.
    const double height = std::min(800.0 - 80, std::max(0.78 * 800, 520.0));
    EXPECT_EQ(f.x.rootGeometry(f.window(right)), QRect(1280 - 400 - 24, int(400 - height / 2), 400, int(height)));
}

TEST(PanelWindowManager, SwitchingDesktopsKeepsThePanelShown)
{
    QM_REQUIRE_XVFB();
    WindowManagerFixture f;
    f.make().showSidebar();
    ASSERT_TRUE(f.placedAsAsked(right));
    const quint32 start = f.x.currentDesktop().value_or(0);
    f.x.switchToDesktop(start + 1);
    // Without this wait the next check could pass while the old desktop is still showing.
    ASSERT_TRUE(processEventsUntil([&] { return f.x.currentDesktop() == start + 1; }));
    EXPECT_TRUE(f.placedAsAsked(right));
    // Going back checks the return trip and leaves the shared display on the desktop it started
    // with.
    f.x.switchToDesktop(start);
    ASSERT_TRUE(processEventsUntil([&] { return f.x.currentDesktop() == start; }));
    EXPECT_TRUE(f.placedAsAsked(right));
}

TEST(PanelWindowManager, ActivatingAnotherWindowAppliesTheFilter)
{
    QM_REQUIRE_XVFB();
    WindowManagerFixture f;
    SidebarPanelController &c = f.make();
    c.showSidebar();
    ASSERT_TRUE(f.placedAsAsked(right));
    // Only XTerm is on the list, so the panel should stay open for it and tuck for any other
    // application activated below.
    c.setAppFilterBundleIDs({QStringLiteral("XTerm")});
    c.setAppFilterEnabled(true);

    const quint32 other = f.x.createWindow(QStringLiteral("Xclock"));
    ASSERT_TRUE(processEventsUntil([&] { return f.x.isViewable(other); }));
    f.x.activate(other);
    ASSERT_TRUE(processEventsUntil([&] { return c.isTucked(right); }));
    // An application without a known alias keeps its window class as its identifier; kitty, in the
    // workspace test below, does not.
    EXPECT_EQ(f.workspace.frontmostApplication()->bundleIdentifier, QStringLiteral("Xclock"));
    // isTucked() tells the controller's state, which can change before the window does. The width
    // is read only once the window has caught up.
    EXPECT_TRUE(f.placedAsAsked(right));
    EXPECT_EQ(f.x.rootGeometry(f.window(right)).width(), 34);

    // The way back: a listed application in front opens the panel to its full 400 again.
    const quint32 terminal = f.x.createWindow(QStringLiteral("XTerm"));
    ASSERT_TRUE(processEventsUntil([&] { return f.x.isViewable(terminal); }));
    f.x.activate(terminal);
    ASSERT_TRUE(processEventsUntil([&] { return !c.isTucked(right); }));
    EXPECT_TRUE(f.placedAsAsked(right));
    EXPECT_EQ(f.x.rootGeometry(f.window(right)).width(), 400);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(X11ApplicationWorkspace, ReportsApplicationChangesOnlyWithTheirLogicalIDs)
{
    QM_REQUIRE_XVFB();
    X11ApplicationWorkspace workspace(test::XvfbSession::displayName());
    ASSERT_TRUE(workspace.isConnected());
    test::X11TestClient x(test::XvfbSession::displayName());
    QSignalSpy activations(&workspace, &ApplicationWorkspace::didActivateApplication);
    // Lists the identifiers signalled so far, for the failure message only.
    const auto activated = [&] {
        QStringList ids;
        for (const QList<QVariant> &signal : std::as_const(activations))
            ids.append(signal.at(0).value<RunningApplication>().bundleIdentifier);
        return ids.join(u' ');
    };
    // Two windows of one class, to tell a change of window from a change of application.
    const quint32 first = x.createWindow(QStringLiteral("kitty"));
    const quint32 second = x.createWindow(QStringLiteral("kitty"));
    const quint32 other = x.createWindow(QStringLiteral("Alacritty"));
    // openbox gives each new window the focus as it takes it on, the last one keeps it; an
    // activation asked for before then could be undone by that.
    ASSERT_TRUE(test::processEventsUntil([&] {
        return x.isViewable(first) && x.isViewable(second) && x.isViewable(other) && x.activeWindow() == other;
    }));
    // Returns once the test's client sees the window active, which says nothing yet about what the
    // workspace has heard.
    const auto activate = [&](quint32 window) {
        x.activate(window);
        return test::processEventsUntil([&] { return x.activeWindow() == window; });
    };
    ASSERT_TRUE(activate(first));
    // The workspace hears of the activation on its own connection, after the client.
    ASSERT_TRUE(test::processEventsUntil(
        [&] {
            const auto frontmost = workspace.frontmostApplication();
            return frontmost && frontmost->bundleIdentifier == QStringLiteral("net.kovidgoyal.kitty");
        }));
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, QStringLiteral("net.kovidgoyal.kitty"));
    EXPECT_EQ(workspace.frontmostApplication()->localizedName, QStringLiteral("kitty"));
    // Creating the windows may already have caused signals, so later checks count from here
    // instead of from zero.
    const qsizetype afterFirst = activations.size();

    ASSERT_TRUE(activate(second));
    // No event marks a signal that does not come, so a fixed time is allowed for a wrong one to
    // arrive.
    test::processEventsFor(100);
    EXPECT_EQ(activations.size(), afterFirst) << "another window of the same application is not an activation: "
                                              << activated().toStdString();

    ASSERT_TRUE(activate(other));
    // Leaving kitty for Alacritty must add exactly one signal, although kitty had two windows
    // activated.
    ASSERT_TRUE(test::processEventsUntil([&] { return activations.size() == afterFirst + 1; }));
    EXPECT_EQ(activations.last().at(0).value<RunningApplication>().bundleIdentifier, QStringLiteral("org.alacritty"));

    QStringList running;
    for (const RunningApplication &application : workspace.runningApplications())
        running.append(application.bundleIdentifier);
    // Applications are listed, not windows: kitty's two windows make one entry.
    EXPECT_EQ(running.count(QStringLiteral("net.kovidgoyal.kitty")), 1);
    EXPECT_TRUE(running.contains(QStringLiteral("org.alacritty")));

    // Our own windows, whatever their class, are the program itself.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Own window"));
    own.show();
    // The window manager only activates a window it has taken on.
    ASSERT_TRUE(test::processEventsUntil([&] { return x.isViewable(quint32(own.winId())); }));
    ASSERT_TRUE(activate(quint32(own.winId())));
    ASSERT_TRUE(test::processEventsUntil([&] {
        const auto frontmost = workspace.frontmostApplication();
        return frontmost && frontmost->bundleIdentifier == quillmarshApplicationID;
    }));
    EXPECT_EQ(workspace.frontmostWindowTitle(), QStringLiteral("Own window"));
}

} // namespace
} // namespace qm
