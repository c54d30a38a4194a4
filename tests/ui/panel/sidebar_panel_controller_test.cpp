/*
 * Runs a SidebarPanelController on fake screens and checks three results together: the frames of
 * its panels, the sizes in the store, and whether the preferences file was written. Whatever
 * construction reads, such as stored widths, has to be set before make(), and a panel's frame can
 * be checked only once the sidebar has been shown. Changes of screens or desktop reach the
 * controller through queued reactions, so settle() must run before their effect is checked.
 * Expected frames are in placement coordinates, where y grows upwards: a bottom inset raises y.
 */
#include "panel_test_fixture.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeScreenProvider;
using test::PanelFixture;
using Field = SidebarStore::Field;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

TEST(SidebarPanelControllerConstruction, ClampsTheStoreSizesAndWritesThemBack)
{
    // `base` is the store's general width, `stored` the one set for each side edge. A stored 0
    // gives way to the base, and when both are 0 the width is 400. Side widths are held to 240 to
    // 520 and the bottom height to 240 to 900, so 100 becomes 240 and 700 becomes 520.
    struct Case {
        double base;
        double stored;
        double bottomHeight;
        double expectedWidth;
        double expectedBottom;
    };
    const Case cases[] = {
        {0, 0, 400, 400, 400}, {400, 100, 1000, 240, 900}, {400, 700, 100, 520, 240}, {300, 0, 240, 300, 240},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, because the clamping under test happens in the constructor.
        PanelFixture f;
        f.store.set<Field::SidebarWidth>(c.base);
        f.store.setSidebarWidth(c.stored, left);
        f.store.setSidebarWidth(c.stored, right);
        f.store.setSidebarWidth(c.bottomHeight, bottom);
        SidebarPanelController &controller = f.make();
        EXPECT_EQ(controller.panelWidth(left), c.expectedWidth) << c.stored;
        EXPECT_EQ(f.store.sidebarWidth(left), c.expectedWidth) << c.stored;
        EXPECT_EQ(f.store.sidebarWidth(right), c.expectedWidth) << c.stored;
        // The module layout carries a width of its own, which has to agree with the clamped one.
        EXPECT_EQ(f.store.moduleLayout().sidebarWidth, c.expectedWidth) << c.stored;
        EXPECT_EQ(controller.bottomPanelHeight(), c.expectedBottom) << c.bottomHeight;
        EXPECT_EQ(f.store.sidebarWidth(bottom), c.expectedBottom) << c.bottomHeight;
        // Correcting sizes touches the store alone; the preferences file is not created by it.
        EXPECT_FALSE(f.fileExists());
        EXPECT_FALSE(controller.panel(right)) << "no panel before the sidebar is shown";
    }
}

TEST(SidebarPanelControllerEdges, EdgeBothEdgesAndPlacementReactions)
{
    PanelFixture f;
    // Only the left edge gets 300, so the layout width shows below which edge it was taken from.
    f.store.setSidebarWidth(300, left);
    SidebarPanelController &c = f.make();

    c.setSidebarEdge(right);
    EXPECT_FALSE(f.fileExists()) << "assigning the current edge saves nothing";
    EXPECT_FALSE(c.panel(right)) << "...and refreshes nothing";

    c.setSidebarEdge(left);
    // Moving to the left edge brings that edge's own stored width into the module layout.
    EXPECT_EQ(f.store.moduleLayout().sidebarWidth, 300);
    EXPECT_TRUE(f.fileExists());

    c.setShowsBothEdges(true);
    // Both edges means left and right, so choosing the bottom ends that mode.
    c.setSidebarEdge(bottom);
    EXPECT_FALSE(c.showsBothEdges());
    EXPECT_EQ(f.store.moduleLayout().sidebarWidth, 300) << "the bottom edge keeps the side width";

    c.setShowsBothEdges(true);
    // The mode cannot hold with the bottom as the current edge, so switching it on moves the
    // sidebar to the right.
    EXPECT_EQ(c.sidebarEdge(), right);
    EXPECT_TRUE(c.showsBothEdges());

    // Floating from the bottom: right, one panel, untucked; an edge tucked but not
    // active stays tucked for later.
    c.setSidebarEdge(bottom);
    EXPECT_FALSE(c.showsBothEdges());
    // Right and left are both tucked while the bottom is current. Floating then makes right the
    // current edge and clears its tuck, leaving just left in the set.
    c.setTuckedEdges({right, left});
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    EXPECT_EQ(c.sidebarEdge(), right);
    EXPECT_FALSE(c.showsBothEdges());
    EXPECT_EQ(c.tuckedEdges(), QSet<SidebarEdge>{left});
    EXPECT_FALSE(c.isTucked(left)) << "nothing is tucked while floating";

    c.setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    EXPECT_EQ(c.sidebarEdge(), right);
    // The tuck kept through floating takes effect again once left becomes the active edge of a
    // docked sidebar.
    c.setSidebarEdge(left);
    EXPECT_TRUE(c.isTucked(left));
}

TEST(SidebarPanelControllerShowing, HideOrdersOutEveryPanelShowBringsBackTheActiveOnes)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    c.setShowsBothEdges(true);
    c.showSidebar();
    EXPECT_TRUE(f.shown(left));
    EXPECT_TRUE(f.shown(right));
    // Right is still the current edge, so leaving both-edges mode takes just the left panel off
    // the screen.
    c.setShowsBothEdges(false);
    EXPECT_FALSE(f.shown(left));
    c.hideSidebar();
    EXPECT_FALSE(c.isVisible());
    EXPECT_FALSE(f.shown(right));
    // Showing goes by the edges active now, not by the panels that were once made, so the left one
    // stays away.
    c.showSidebar();
    EXPECT_TRUE(f.shown(right));
    EXPECT_FALSE(f.shown(left));
    EXPECT_TRUE(c.panel(right)->hasShadow());
    EXPECT_FALSE(c.panel(right)->isMovable());

    // Showing a shown sidebar brings it in front again, and only that.
    const int requests = c.panel(right)->windowSystemRequestCount();
    c.showSidebar();
    EXPECT_EQ(c.panel(right)->windowSystemRequestCount(), requests + 1);
}

// The preferred width is 400. A visible width of 600 has room for it, 400 brings it down to 360,
// and at 250 the least width of 240 applies.
TEST(SidebarPanelControllerGeometry, SideWidthFollowsTheVisibleWidth)
{
    const std::pair<double, double> cases[] = {{250, 240}, {400, 360}, {600, 400}};
    for (auto [visibleWidth, expected] : cases) {
        PanelFixture f;
        f.useVisibleFrame(QRectF(0, 0, visibleWidth, 700));
        f.make().showSidebar();
        // The panel stays against the right side whatever its width: at 400 wide, x is 400 - 360 =
        // 40.
        EXPECT_EQ(f.frame(right), QRectF(visibleWidth - expected, 0, expected, 700)) << visibleWidth;
    }
}

// The limit depends on the visible height. On 1000 a request of 800 becomes 720, on 300 the least
// height of 240 holds, and on 2000 a request of 1500 stops at the overall maximum of 900.
TEST(SidebarPanelControllerGeometry, BottomBarHeightIsCappedByTheScreen)
{
    struct Case {
        double visibleHeight;
        double requested;
        double expected;
    };
    const Case cases[] = {{1000, 400, 400}, {1000, 800, 720}, {300, 800, 240}, {2000, 1500, 900}, {2000, 100, 240}};
    for (const Case &c : cases) {
        PanelFixture f;
        // Starting the visible frame at y 40 shows that the bar rests on the visible frame and not
        // on the screen's lower border.
        f.useVisibleFrame(QRectF(0, 40, 1600, c.visibleHeight));
        SidebarPanelController &controller = f.make();
        controller.setSidebarEdge(bottom);
        controller.showSidebar();
        controller.applyBottomPanelHeight(c.requested);
        EXPECT_EQ(controller.bottomPanelHeight(), c.expected) << c.visibleHeight << " " << c.requested;
        // The store receives the capped height, not the requested one.
        EXPECT_EQ(f.store.sidebarWidth(bottom), c.expected);
        EXPECT_EQ(f.frame(bottom), QRectF(0, 40, 1600, c.expected));
    }
}

TEST(SidebarPanelControllerGeometry, TuckedPanelsAreStripsOfTheFullLength)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    c.setShowsBothEdges(true);
    c.showSidebar();
    c.toggleTucked(right);
    // A tucked side panel is 34 wide, keeps its full height of 875 and stays against its edge, at
    // x = 1440 - 34 = 1406.
    EXPECT_EQ(f.frame(right), QRectF(1440 - 34, 0, 34, 875));
    EXPECT_FALSE(c.panel(right)->hasShadow());
    // Tucking belongs to one edge: the left panel keeps its 400.
    EXPECT_EQ(f.frame(left), QRectF(0, 0, 400, 875));
    c.setSidebarEdge(bottom);
    c.toggleTucked(bottom);
    // For the bottom edge the 34 is the height, and the strip runs along the full width.
    EXPECT_EQ(f.frame(bottom), QRectF(0, 0, 1440, 34));
}

TEST(SidebarPanelControllerGeometry, InsetsKeepTheLeastHeightInsideTheVisibleFrame)
{
    struct Case {
        double top;
        double bottom;
        QRectF expected;
    };
    // A panel is never less than 200 high here. In the first case 1000 - 500 - 400 leaves 100, so
    // the bottom inset stays and the top one gives way. In the second the bottom inset itself is
    // held to 1000 - 200 = 800. The third fits, at 1000 - 20 - 30 = 950.
    const Case cases[] = {
        {500, 400, QRectF(1040, 100 + 400, 400, 200)},
        {0, 900, QRectF(1040, 100 + 800, 400, 200)},
        {20, 30, QRectF(1040, 130, 400, 950)},
    };
    for (const Case &c : cases) {
        PanelFixture f;
        f.useVisibleFrame(QRectF(0, 100, 1440, 1000));
        // Written to the paddings directly, past the controller's own limits on requests, so that
        // the frame calculation has to cope with insets too large for the screen.
        f.paddings.setTopEdgePadding(c.top, right);
        f.paddings.setBottomEdgePadding(c.bottom, right);
        f.make().showSidebar();
        EXPECT_EQ(f.frame(right), c.expected) << c.top << " " << c.bottom;
    }
}

TEST(SidebarPanelControllerGeometry, InsetRequestsAreHeldWithinTheScreen)
{
    PanelFixture f;
    f.useVisibleFrame(QRectF(0, 0, 1440, 1000));
    SidebarPanelController &c = f.make();
    c.showSidebar();
    f.paddings.setBottomEdgePadding(100, left);
    c.setTopEdgePadding(900, left);
    // What is left after the least height and the other inset: 1000 - 200 - 100 = 700. The left
    // edge has no panel on show, yet its request is limited in the same way.
    EXPECT_EQ(f.paddings.topEdgePadding(left), 700);
    c.setTopEdgePadding(-5, left);
    EXPECT_EQ(f.paddings.topEdgePadding(left), 0);

    // Attached after the changes above, so that it records just the repeats of values already set.
    QSignalSpy changes(&f.paddings, &PanelEdgePaddings::edgePaddingsChanged);
    const int requests = c.panel(right)->windowSystemRequestCount();
    c.setTopEdgePadding(0, left);
    c.setBottomEdgePadding(100, left);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(c.panel(right)->windowSystemRequestCount(), requests);

    c.setBottomEdgePadding(950, right);
    // The right edge has no top inset, so its bottom one may reach 1000 - 200 = 800, which leaves
    // a panel of exactly 200.
    EXPECT_EQ(f.paddings.bottomEdgePadding(right), 800);
    EXPECT_EQ(f.frame(right), QRectF(1040, 800, 400, 200));
}

TEST(SidebarPanelControllerGeometry, SlidingMovesASidePanelWithinItsInsets)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    c.showSidebar();
    f.paddings.setTopEdgePadding(20, right);
    // The arguments are the distance, with up as positive, then the top and bottom insets the
    // slide started from. Of the 50 asked for only 20 is free above, so the whole top inset passes
    // to the bottom; the sum of the two stays 20 and the panel keeps its height.
    c.slidePanelVertically(50, 20, 0, right);
    EXPECT_EQ(c.edgeInsets(right), (EdgeInsets{0, 20}));

    QSignalSpy changes(&f.paddings, &PanelEdgePaddings::edgePaddingsChanged);
    // Downwards the same limit holds: 20.4 is cut to the 20 free below.
    c.slidePanelVertically(-20.4, 0, 20, right);
    EXPECT_EQ(c.edgeInsets(right), (EdgeInsets{20, 0}));
    changes.clear();
    // Starting from 20.2 and 0, the slide ends at a top inset of 20.2, just 0.2 from the current
    // 20.
    c.slidePanelVertically(-0.4, 20.2, 0, right);
    EXPECT_EQ(changes.size(), 0) << "a change of 0.5 or less is not applied";
    // Neither the bottom bar nor a floating panel can be slid, so both calls leave the insets
    // alone.
    c.slidePanelVertically(5, 20, 0, bottom);
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    c.slidePanelVertically(5, 20, 0, right);
    EXPECT_EQ(changes.size(), 0);
}

TEST(SidebarPanelControllerGeometry, FloatingFramesStayOnAScreen)
{
    PanelFixture f;
    f.screens.setScreens({FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875)),
                          FakeScreenProvider::screen(2, QRectF(1440, 0, 1000, 775))});
    SidebarPanelController &c = f.make();
    EXPECT_FALSE(c.currentFloatingPanelFrame());
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    c.showSidebar();
    ASSERT_TRUE(c.floatingFrame());
    const QRectF start = *c.floatingFrame();
    EXPECT_EQ(start, c.defaultFloatingFrame(f.screens.screens().at(0), right));
    EXPECT_EQ(c.currentFloatingPanelFrame(), start);

    // Half off the right side of the second screen: pulled back inside it.
    c.moveFloatingPanel(1440 + 1000 - 200 - start.x(), 0, start);
    EXPECT_EQ(c.floatingFrame()->x(), 1440 + 1000 - 400);
    EXPECT_EQ(f.frame(right), *c.floatingFrame());
    // Centre in no screen, overlapping the second's visible frame: that screen.
    c.moveFloatingPanel(1440 + 700 - start.x(), 775 - 20 - start.y(), start);
    EXPECT_EQ(c.floatingFrame()->x(), 1440 + 1000 - 400);
    EXPECT_LE(c.floatingFrame()->y() + c.floatingFrame()->height(), 775);
    // Touching no screen: the pinned one.
    c.moveFloatingPanel(-5000, -5000, start);
    // With y upwards, QRectF's topLeft() is the corner with the smallest x and y, here the lower
    // left of the first screen.
    EXPECT_EQ(c.floatingFrame()->topLeft(), QPointF(0, 0));

    // A move that gives the stored frame again saves nothing.
    QFile::remove(f.preferencesPath);
    c.moveFloatingPanel(-5000, -5000, start);
    EXPECT_FALSE(f.fileExists());

    c.setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    // Docking keeps the floating frame stored, while no panel is at it for the moment.
    EXPECT_TRUE(c.floatingFrame());
    EXPECT_FALSE(c.currentFloatingPanelFrame());
}

TEST(SidebarPanelControllerScreens, MonitorChoiceAndFallbackAfterUnplugging)
{
    PanelFixture f;
    const auto first = FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875), QStringLiteral("Built-in"));
    const auto second = FakeScreenProvider::screen(2, QRectF(1440, 0, 1920, 1055), QStringLiteral("Wide"));
    f.screens.setScreens({first, second});
    SidebarPanelController &c = f.make();
    // One fixed choice comes first, then one for each connected screen, whose identifier is
    // "preferred-" and the display number.
    EXPECT_EQ(c.monitorPreferenceOptions(),
              (QList<SidebarMonitorPreferenceOption>{{"remember-last-used", "Remember Last Monitor"},
                                                     {"preferred-1", "Built-in"},
                                                     {"preferred-2", "Wide"}}));
    c.showSidebar();
    EXPECT_EQ(c.pinnedScreenID(), 1u);

    QFile::remove(f.preferencesPath);
    c.setMonitorPreference(QStringLiteral("remember-last-used"));
    EXPECT_FALSE(f.fileExists()) << "choosing the current option saves nothing";

    // Display 9 is not connected. The choice is still kept and reported as selected, while the
    // pinned screen stays the one in use.
    c.setMonitorPreference(QStringLiteral("preferred-9"));
    EXPECT_EQ(c.monitorPlacement().preferredScreenID, 9u);
    EXPECT_EQ(c.pinnedScreenID(), 1u) << "a disconnected preferred display does not move the panels";
    EXPECT_EQ(c.selectedMonitorPreferenceID(), QStringLiteral("preferred-9"));

    c.setMonitorPreference(QStringLiteral("remember-last-used"));
    c.moveToScreen(second);
    EXPECT_EQ(c.pinnedScreenID(), 2u);
    EXPECT_FALSE(c.monitorPlacement().preferredScreenID) << "Remember Last Monitor stays selected";
    // The panel stands at the right side of the second screen: 1440 + 1920 - 400 = 2960.
    EXPECT_EQ(f.frame(right).x(), 1440 + 1920 - 400);

    // The second display goes away: the panels fall back to a remaining screen and
    // record it as pinned and last used.
    f.screens.setMouseLocation(QPointF(100, 100));
    f.screens.setScreens({first});
    // The reaction to the screen change is queued; without this the checks would still see the
    // second display pinned.
    PanelFixture::settle();
    EXPECT_EQ(c.pinnedScreenID(), 1u);
    EXPECT_EQ(c.monitorPlacement().lastScreenID, 1u);
    EXPECT_EQ(f.frame(right), QRectF(1040, 0, 400, 875));
    EXPECT_EQ(f.file().value(QStringLiteral("lastScreenID")).toInteger(), 1);
}

TEST(SidebarPanelControllerScreens, UnchangedRefreshAsksTheWindowSystemNothing)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    c.showSidebar();
    const int requests = c.panel(right)->windowSystemRequestCount();
    c.refreshFrame();
    // Sends the same list of screens again: a change that leaves the frames as they were must not
    // turn into window system requests.
    f.screens.setScreens(f.screens.screens());
    PanelFixture::settle();
    EXPECT_EQ(c.panel(right)->windowSystemRequestCount(), requests);

    // A desktop switch raises the shown panels.
    f.workspace.switchDesktop();
    PanelFixture::settle();
    EXPECT_EQ(c.panel(right)->windowSystemRequestCount(), requests + 1);
}

TEST(SidebarPanelControllerScreens, WithoutAnyScreenNothingIsMade)
{
    PanelFixture f;
    // Cleared before make(), so that the controller never sees the fixture's default screen.
    f.screens.setScreens({});
    SidebarPanelController &c = f.make();
    // These calls have no screen to work on and must simply return. The wish to be visible is
    // still remembered, which is why the panel appears below without a second showSidebar().
    c.showSidebar();
    c.refreshFrame();
    c.applyBottomPanelHeight(500);
    EXPECT_FALSE(c.panel(right));
    EXPECT_FALSE(c.pinnedScreen());
    f.screens.setScreens({FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875))});
    PanelFixture::settle();
    EXPECT_TRUE(f.shown(right)) << "a screen that appears gets the panel";
}

} // namespace
} // namespace qm
