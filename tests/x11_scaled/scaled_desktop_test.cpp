// A 200 % desktop: openbox on a private 3840 x 2160 Xvfb that Qt scales by 2 (the test
// main sets QT_SCALE_FACTOR), so Qt's screen is 1920 x 1080 logical pixels while the
// X server speaks device pixels. Skipped where Xvfb cannot start.

#include "platform/desktop_windows.h"
#include "platform/gui/qt_screen_provider.h"
#include "platform/x11_application_workspace.h"
#include "platform/x11_desktop_pointer.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "support/test_files.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::processEventsUntil;

constexpr quint32 otherProcess = 777777;

QRect doubled(const QRect &r)
{
    return QRect(r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2);
}

std::string text(const std::optional<QRect> &r)
{
    if (!r)
        return "nowhere";
    return QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height()).toStdString();
}

struct ScaledDesktop {
    test::StoreFixture storeFixture;
    SidebarStore &store = storeFixture.headless();
    QtScreenProvider screens;
    X11ApplicationWorkspace workspace{test::XvfbSession::displayName()};
    MemoryPanelEdgePaddings paddings;
    test::X11TestClient x{test::XvfbSession::displayName()};
    std::unique_ptr<SidebarPanelController> controller;

    static bool isScaledByTwo()
    {
        return QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->devicePixelRatio() == 2;
    }

    SidebarPanelController &make()
    {
        SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = test::makeTempFolder(QStringLiteral("scaled")) + QStringLiteral("/app-filter.json");
        controller = std::make_unique<SidebarPanelController>(store, false, std::move(dependencies));
        return *controller;
    }

    // The window's frame as the X11 layer reports it.
    std::optional<QRect> frame(quint32 window) const
    {
        for (const DesktopWindow &w : workspace.desktopWindows()->windowsOnCurrentDesktop()) {
            if (w.id == window)
                return w.frame;
        }
        return std::nullopt;
    }

    ::testing::AssertionResult hasDeviceFrame(quint32 window, const QRect &device)
    {
        if (processEventsUntil([&] { return x.outerFrame(window) == device; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at " << text(x.outerFrame(window)) << " in device pixels, wanted "
                                             << text(device);
    }

    // A decorated window of another process, placed by the test's own client at an outer
    // frame in device pixels.
    quint32 place(const QRect &device)
    {
        const quint32 id = x.createWindow(QStringLiteral("Other"), QRect(100, 100, 300, 200), otherProcess);
        // openbox lists a window before it tells the size of its decorations.
        EXPECT_TRUE(processEventsUntil([&] { return frame(id).has_value() && x.hasProperty(id, "_NET_FRAME_EXTENTS"); }))
            << "not managed";
        x.setOuterFrame(id, device);
        EXPECT_TRUE(hasDeviceFrame(id, device));
        return id;
    }

    quint32 panelWindow(SidebarEdge edge) const { return quint32(controller->panel(edge)->winId()); }

    // Waits until the window manager shows the panel at twice the logical frame the
    // controller gave it.
    ::testing::AssertionResult placedAtTwiceItsFrame(SidebarEdge edge)
    {
        const QRect logical = screens.qtGeometryForFrame(controller->panel(edge)->frame());
        const quint32 id = panelWindow(edge);
        if (processEventsUntil([&] { return x.isViewable(id) && x.rootGeometry(id) == doubled(logical); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "frame " << text(logical) << ", " << (x.isViewable(id) ? "shown" : "not shown")
                                             << " at " << text(x.rootGeometry(id)) << " in device pixels";
    }
};

#define QM_REQUIRE_SCALED_DESKTOP()                                                                                     \
    QM_REQUIRE_XVFB();                                                                                                 \
    ASSERT_TRUE(ScaledDesktop::isScaledByTwo()) << "Qt does not scale the screen by 2"

TEST(ScaledX11Desktop, WindowFramesAndThePointerAreInLogicalPixels)
{
    QM_REQUIRE_SCALED_DESKTOP();
    ScaledDesktop d;
    DesktopWindows &windows = *d.workspace.desktopWindows();
    const quint32 id = d.place(QRect(200, 300, 1000, 600));
    EXPECT_TRUE(processEventsUntil([&] { return d.frame(id) == QRect(100, 150, 500, 300); }))
        << "reported at " << text(d.frame(id));

    windows.setWindowFrame(id, QRect(300, 200, 400, 250));
    EXPECT_TRUE(d.hasDeviceFrame(id, QRect(600, 400, 800, 500)));
    EXPECT_EQ(d.frame(id), QRect(300, 200, 400, 250));

    X11DesktopPointer pointer(test::XvfbSession::displayName());
    ASSERT_TRUE(pointer.isMonitoring());
    QSignalSpy clicks(&pointer, &DesktopPointer::leftMouseDown);
    d.x.click(QPoint(1000, 600));
    ASSERT_TRUE(processEventsUntil([&] { return !clicks.isEmpty(); }));
    EXPECT_EQ(clicks.first().first().value<std::optional<QPoint>>(), QPoint(500, 300));
    EXPECT_EQ(pointer.location(), QPoint(500, 300));
    // Points are the server's pixels over Xft.dpi ÷ 96, which Xvfb leaves at 1.
    EXPECT_EQ(pointer.pointFromLocation(QPoint(500, 300)), QPointF(1000, 600));
}

TEST(ScaledX11Desktop, EdgePushWorksInLogicalPixelsAndMovesInDevicePixels)
{
    QM_REQUIRE_SCALED_DESKTOP();
    ScaledDesktop d;
    SidebarPanelController &c = d.make();
    c.setSidebarEdge(SidebarEdge::right);
    c.applySidebarWidth(400, SidebarEdge::right);
    c.showSidebar();
    // Logical 100..1700, into the strip that starts at 1920 - 400 - 8 = 1512.
    const quint32 wide = d.place(QRect(200, 200, 3200, 1000));
    // Its centre (logical 1500) is on the logical screen, though past 1920 in device pixels.
    const quint32 farRight = d.place(QRect(2400, 300, 1200, 800));
    // Ends at logical 1512 exactly: not in the strip.
    const quint32 atLimit = d.place(QRect(1024, 400, 2000, 1000));

    c.nudgeWindowsOnce(SidebarEdge::right);
    EXPECT_TRUE(d.hasDeviceFrame(wide, QRect(200, 200, 2824, 1000)));
    EXPECT_TRUE(d.hasDeviceFrame(farRight, QRect(2400, 300, 624, 800)));
    EXPECT_EQ(d.x.outerFrame(atLimit), QRect(1024, 400, 2000, 1000));

    c.setSidebarEdge(SidebarEdge::left);
    c.applySidebarWidth(300, SidebarEdge::left);
    const quint32 left = d.place(QRect(200, 500, 1600, 1000));
    c.nudgeWindowsOnce(SidebarEdge::left);
    // Logical 100 to 308.
    EXPECT_TRUE(d.hasDeviceFrame(left, QRect(616, 500, 1600, 1000)));
}

TEST(ScaledX11Desktop, FloatingProposalAndPushUseTheLogicalFrames)
{
    QM_REQUIRE_SCALED_DESKTOP();
    ScaledDesktop d;
    SidebarPanelController &c = d.make();
    c.showSidebar();
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    ASSERT_TRUE(c.currentFloatingPanelFrame());
    const QRect panel = d.screens.qtGeometryForFrame(*c.currentFloatingPanelFrame());
    // 40 logical pixels over the panel's left edge, 200 tall.
    const QRect window(panel.left() - 300, panel.top() + 20, 340, 200);
    const quint32 id = d.place(doubled(window));

    c.refreshFloatingNudgeProposal();
    ASSERT_TRUE(c.floatingNudgeProposal());
    EXPECT_EQ(c.floatingNudgeProposal()->direction, FloatingWindowNudgeDirection::left);
    EXPECT_EQ(c.floatingNudgeProposal()->affectedWindowCount, 1);
    EXPECT_NEAR(c.floatingNudgeProposal()->overlapArea, 40 * 200, 1);

    c.nudgeFloatingWindowsOnce(std::nullopt);
    EXPECT_TRUE(d.hasDeviceFrame(id, doubled(window.translated(-40 - 8, 0))));
}

TEST(ScaledX11Desktop, PanelsAreShownAtTwiceTheirLogicalFrames)
{
    QM_REQUIRE_SCALED_DESKTOP();
    ScaledDesktop d;
    SidebarPanelController &c = d.make();
    c.showSidebar();
    // The window manager may first show the window elsewhere, and the frame follows it
    // there for a moment.
    EXPECT_TRUE(processEventsUntil([&] {
        return d.screens.qtGeometryForFrame(c.panel(SidebarEdge::right)->frame()) == QRect(1520, 0, 400, 1080);
    })) << text(d.screens.qtGeometryForFrame(c.panel(SidebarEdge::right)->frame()));
    ASSERT_TRUE(d.placedAtTwiceItsFrame(SidebarEdge::right));
    EXPECT_EQ(d.x.rootGeometry(d.panelWindow(SidebarEdge::right)), QRect(3040, 0, 800, 2160));

    c.setShowsBothEdges(true);
    c.toggleTucked(SidebarEdge::left);
    EXPECT_TRUE(d.placedAtTwiceItsFrame(SidebarEdge::left));
    c.setSidebarEdge(SidebarEdge::bottom);
    EXPECT_TRUE(d.placedAtTwiceItsFrame(SidebarEdge::bottom));
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    EXPECT_TRUE(d.placedAtTwiceItsFrame(SidebarEdge::right));
}

} // namespace
} // namespace qm
