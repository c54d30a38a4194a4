/*
 * Checks the pure functions that choose which edges carry a panel and compute its corner radii,
 * width and frame, whether docked or floating. In these rectangles y grows upwards: the y of a
 * QRectF is the panel's lower edge, and y plus height its upper one. Most of the expected frames
 * come from holding a size to its limits first and then placing the result inside the visible
 * frame.
 */
#include "placement/panel_geometry.h"

#include "support/geometry_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

using Edges = QList<SidebarEdge>;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;
constexpr auto anchored = SidebarWindowPlacement::edgeAnchored;
constexpr auto floating = SidebarWindowPlacement::freeFloating;

// Showing both sides matters only when docked to a side, and then gives left before right
// whichever was chosen. A floating panel has a single edge, with bottom turned into right.
TEST(PanelActiveEdges, OneFloatingPanelTheBottomBarOrTheSides)
{
    struct Case {
        SidebarWindowPlacement placement;
        SidebarEdge edge;
        bool both;
        Edges expected;
    };
    const Case cases[] = {
        {floating, left, true, {left}},       {floating, right, false, {right}}, {floating, bottom, true, {right}},
        {anchored, bottom, true, {bottom}},   {anchored, left, true, {left, right}},
        {anchored, right, true, {left, right}}, {anchored, left, false, {left}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(activeEdges(c.placement, c.edge, c.both), c.expected) << int(c.placement) << int(c.edge) << c.both;
}

// The radii run clockwise from the top left: docking left clears the first and last, docking at
// the bottom the last two.
TEST(PanelCornerRule, RoundsTheCornersAwayFromTheDockedEdge)
{
    EXPECT_EQ(panelCornerRadii(floating, bottom), (PanelCornerRadii{12, 12, 12, 12}));
    EXPECT_EQ(panelCornerRadii(anchored, left), (PanelCornerRadii{0, 12, 12, 0}));
    EXPECT_EQ(panelCornerRadii(anchored, right), (PanelCornerRadii{12, 0, 0, 12}));
    EXPECT_EQ(panelCornerRadii(anchored, bottom), (PanelCornerRadii{12, 12, 0, 0}));
}

// Side widths stay within 240 and 520. NaN would slip through plain comparisons, so it gets a
// width of its own, 400.
TEST(PanelSideWidth, ClampsToTheLimitsWithTheLowerBoundWinning)
{
    EXPECT_EQ(clampedSideWidth(100), 240);
    EXPECT_EQ(clampedSideWidth(900), 520);
    EXPECT_EQ(clampedSideWidth(333), 333);
    EXPECT_EQ(clampedSideWidth(std::numeric_limits<double>::quiet_NaN()), 400);
}

TEST(PanelSanitizedFrame, ReplacesNonFiniteComponentsAndHoldsTheLimits)
{
    // Spans y 50 to 850. A frame as tall as this can only sit at y 50, which is why the start at
    // 900 below comes back as 50.
    const QRectF visible(0, 50, 1000, 800);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const AnchoredPanelSizes sizes{400, 400, {10, 20}};
    // Nothing finite: the anchored frame.
    EXPECT_EQ(sanitizedFrame(QRectF(nan, nan, nan, nan), visible, right, false, sizes),
              anchoredFrame(visible, right, false, sizes));
    // Too wide, too tall and too high: held inside.
    EXPECT_EQ(sanitizedFrame(QRectF(0, 900, 2000, 5000), visible, left, false, sizes), QRectF(0, 50, 520, 800));
    // A tucked strip never widens.
    EXPECT_EQ(sanitizedFrame(QRectF(0, 0, 300, inf), visible, right, true, sizes).width(), 34);
    // The side limit of 520 does not apply to the bottom panel, which keeps its 1000. Its height
    // of 10 is raised to 240 and its y lifted to 50.
    EXPECT_EQ(sanitizedFrame(QRectF(0, 0, 1000, 10), visible, bottom, false, sizes), QRectF(0, 50, 1000, 240));
}

// Insets kept for a taller screen or edited by hand keep the panel on this one, as a
// change of padding would have held them.
TEST(PanelAnchoredFrame, InsetsBeyondTheScreenAreHeldToTheRoomItHas)
{
    const QRectF visible(0, 50, 1000, 800);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        EdgeInsets insets;
        QRectF expected;
    };
    // Insets are top, then bottom. With {10, 20} the panel starts at 50 + 20 = 70 and is 800 - 30
    // = 770 high. At least 200 of height is kept and the bottom inset takes its room first: {500,
    // 300} starts at 350, leaving 800 - 300 - 200 = 300 for the top, so the height is 200.
    // Negative insets count as 0.
    const Case cases[] = {
        {{10, 20}, QRectF(0, 70, 400, 770)},
        {{1e308, 0}, QRectF(0, 50, 400, 200)},
        {{0, 1e308}, QRectF(0, 650, 400, 200)},
        {{1e308, 1e308}, QRectF(0, 650, 400, 200)},
        {{500, 300}, QRectF(0, 350, 400, 200)},
        {{-1e308, -5}, QRectF(0, 50, 400, 800)},
    };
    for (const Case &c : cases) {
        const AnchoredPanelSizes sizes{400, 400, c.insets};
        EXPECT_EQ(anchoredFrame(visible, left, false, sizes), c.expected) << c.insets.top << ' ' << c.insets.bottom;
        // Only y and height are NaN, so they alone are filled from the anchored frame, and the
        // result must obey the same insets.
        EXPECT_EQ(sanitizedFrame(QRectF(0, nan, 400, nan), visible, left, false, sizes), c.expected)
            << c.insets.top << ' ' << c.insets.bottom;
    }
}

TEST(PanelFloatingFrame, DefaultIsCentredBesideTheEdge)
{
    const QRectF visible(0, 0, 1440, 875);
    // Here 0.78 * 875 = 682.5, which lies between the floor of 520 and the screen bound of 795, so
    // it is used as it is.
    const double height = std::min(875.0 - 80, std::max(0.78 * 875, 520.0));
    EXPECT_EQ(defaultFloatingFrame(visible, right, 400), QRectF(1440 - 400 - 24, 437.5 - height / 2, 400, height));
    EXPECT_EQ(defaultFloatingFrame(visible, left, 100).width(), 240);
    // A narrow screen: no floor of 240 on the screen bound.
    EXPECT_EQ(defaultFloatingFrame(QRectF(0, 0, 200, 600), left, 400).width(), 160);
}

TEST(PanelFloatingFrame, SanitizingPullsAFrameBackInsideTheVisibleFrame)
{
    const QRectF visible(0, 0, 1440, 875);
    const QRectF fallback(10, 10, 300, 300);
    // The size fits, so only the position moves: x back to 1440 - 400 = 1040 and y up to 0.
    EXPECT_EQ(sanitizedFloatingFrame(QRectF(1300, -200, 400, 700), visible, fallback), QRectF(1040, 0, 400, 700));
    EXPECT_EQ(sanitizedFloatingFrame(QRectF(-50, 500, 100, 100), visible, fallback), QRectF(0, 500, 240, 200));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each component is replaced on its own: x and width come from the fallback, while the finite
    // 20 and 400 stay.
    EXPECT_EQ(sanitizedFloatingFrame(QRectF(nan, 20, nan, 400), visible, fallback), QRectF(10, 20, 300, 400));
    // Narrower than the least width: the right and top edges meet the visible frame's.
    EXPECT_EQ(sanitizedFloatingFrame(QRectF(0, 0, 500, 500), QRectF(0, 0, 200, 150), fallback),
              QRectF(-40, -50, 240, 200));
}

TEST(PanelFloatingFrame, EdgeDragsKeepTheOppositeEdgeWithinTheLimits)
{
    // Covers x 100 to 500 and y 100 to 700. Dragging the left edge holds 500 fixed: by 300 the
    // width would be 100, so it stops at 240 with x at 260. By -300 it stops at 520 with x at -20,
    // as a drag is not held to a screen.
    const QRectF start(100, 100, 400, 600);
    EXPECT_EQ(floatingFrameWithLeftEdgeDragged(start, -50), QRectF(50, 100, 450, 600));
    EXPECT_EQ(floatingFrameWithLeftEdgeDragged(start, 300), QRectF(260, 100, 240, 600));
    EXPECT_EQ(floatingFrameWithLeftEdgeDragged(start, -300), QRectF(-20, 100, 520, 600));
    // The upper edge stays at 700, so a drag of 900 stops at the least height of 200, with y at
    // 500.
    EXPECT_EQ(floatingFrameWithBottomEdgeDragged(start, 100), QRectF(100, 200, 400, 500));
    EXPECT_EQ(floatingFrameWithBottomEdgeDragged(start, 900), QRectF(100, 500, 400, 200));
    EXPECT_EQ(floatingFrameWithBottomRightCornerDragged(start, 30, -40), QRectF(100, 60, 430, 640));
    EXPECT_EQ(floatingFrameWithRightEdgeDragged(start, -10), QRectF(100, 100, 390, 600));
    EXPECT_EQ(floatingFrameMoved(start, 5, -5), QRectF(105, 95, 400, 600));
}

} // namespace
} // namespace qm
