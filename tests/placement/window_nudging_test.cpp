#include "placement/window_nudging.h"

#include "support/geometry_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Direction = FloatingWindowNudgeDirection;
namespace Nudging = WindowNudging;

const QRectF screenFrame(0, 0, 1920, 1080);
const QRectF visible(0, 0, 1920, 1055);

TEST(WindowNudging, EdgePassNarrowsForARightPanelAndShiftsForALeftOne)
{
    const Nudging::ReservedWidths right{0, 400 + 8};
    const Nudging::ReservedWidths left{300 + 8, 0};
    const Nudging::ReservedWidths bottom{0, 0};
    struct Case {
        const char *name;
        Nudging::ReservedWidths reserved;
        QRectF window;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        {"right: wide window ends 8 before the panel", right, {100, 50, 2000, 600}, QRectF(100, 50, 1412, 600)},
        {"right: window in the strip keeps 200", right, {1400, 50, 500, 600}, QRectF(1400, 50, 200, 600)},
        {"right: ending exactly at the limit stays", right, {112, 50, 1400, 600}, std::nullopt},
        {"right: already 200 wide stays", right, {1700, 50, 200, 600}, std::nullopt},
        {"left: moves right, keeps its width", left, {100, 50, 800, 600}, QRectF(308, 50, 800, 600)},
        {"left: full width moves and narrows", left, {0, 50, 1920, 600}, QRectF(308, 50, 1612, 600)},
        {"left: starting at the limit stays", left, {308, 50, 800, 600}, std::nullopt},
        {"bottom: sticking out on the left comes in", bottom, {-100, 50, 800, 600}, QRectF(0, 50, 800, 600)},
        {"bottom: sticking out on the right narrows", bottom, {1500, 50, 800, 600}, QRectF(1500, 50, 420, 600)},
        {"centre on another screen stays", right, {1900, 50, 800, 600}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Nudging::edgeNudgedFrame(c.window, screenFrame, visible, c.reserved), c.expected) << c.name;
}

TEST(WindowNudging, NearestDirectionPrefersLeftRightDownUpOnTies)
{
    const QRectF panel(500, 300, 400, 400);
    EXPECT_EQ(Nudging::nearestFloatingDirection(panel, {200, 300, 280, 400}), Direction::left);
    EXPECT_EQ(Nudging::nearestFloatingDirection(panel, {920, 300, 280, 400}), Direction::right);
    EXPECT_EQ(Nudging::nearestFloatingDirection(panel, {500, 100, 400, 190}), Direction::down);
    EXPECT_EQ(Nudging::nearestFloatingDirection(panel, {500, 710, 400, 100}), Direction::up);
    // Touching the right side and the top equally far: right wins over up.
    EXPECT_EQ(Nudging::nearestFloatingDirection(panel, {900, 700, 100, 100}), Direction::right);
}

TEST(WindowNudging, CandidatesAreNearWindowsRankedByOverlapThenProximity)
{
    const QRectF panel(500, 300, 400, 400);
    const QList<QRectF> windows{
        {880, 250, 100, 300},  // 0: overlaps a strip 20 x 250, right of centre
        {80, 300, 400, 400},   // 1: level, 20 to the left: overlap 0, proximity 20
        {60, 300, 400, 400},   // 2: 40 to the left: not near
        {600, 400, 200, 200},  // 3: inside: overlap 40000, wider than tall? equal -> up/down
        {1000, 800, 50, 50},   // 4: far away
    };
    const auto candidates = Nudging::floatingWindowNudgeCandidates(panel, windows, visible);
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates[0].index, 3);
    EXPECT_EQ(candidates[0].overlapArea, 40000);
    EXPECT_EQ(candidates[0].direction, Direction::up) << "centred: not below the panel's centre";
    EXPECT_EQ(candidates[1].index, 0);
    EXPECT_EQ(candidates[1].direction, Direction::right);
    EXPECT_EQ(candidates[1].overlapArea, 20 * 250);
    EXPECT_EQ(candidates[2], (FloatingWindowNudgeCandidate{Direction::left, 0, 20, 1}));

    const auto proposal = Nudging::proposal(candidates);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(*proposal, (FloatingWindowNudgeProposal{Direction::up, 1, 40000}));
    EXPECT_FALSE(Nudging::proposal({}));
}

TEST(WindowNudging, NearlyEqualOverlapsAreOrderedByProximityAndEqualOnesKeepTheirOrder)
{
    const QRectF panel(500, 300, 400, 400);
    const QList<QRectF> windows{{200, 300, 280, 400}, {920, 300, 270, 400}, {910, 300, 250, 400},
                                {200, 300, 290, 400}};
    const auto candidates = Nudging::floatingWindowNudgeCandidates(panel, windows, visible);
    QList<int> order;
    for (const auto &c : candidates)
        order.append(c.index);
    // Proximities 20, 20, 10, 10: the two at 10 first, each pair in input order.
    EXPECT_EQ(order, QList<int>({2, 3, 0, 1}));
}

TEST(WindowNudging, FloatingPassMovesOnlyWindowsOfItsDirectionAndHoldsThemOnScreen)
{
    const QRectF panel(500, 300, 400, 400);
    struct Case {
        const char *name;
        QRectF window;
        Direction direction;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        {"strip right of centre goes right", {880, 250, 100, 300}, Direction::right, QRectF(908, 250, 100, 300)},
        {"the same window asked to go left stays", {880, 250, 100, 300}, Direction::left, std::nullopt},
        {"already past the gap", {908, 300, 100, 300}, Direction::right, std::nullopt},
        {"held at the visible frame's edge", {880, 250, 1100, 300}, Direction::right, QRectF(820, 250, 1100, 300)},
        {"left neighbour within the gap moves left", {105, 300, 390, 400}, Direction::left, QRectF(102, 300, 390, 400)},
        {"left neighbour beyond the gap stays", {80, 300, 400, 400}, Direction::left, std::nullopt},
        {"below the centre goes down", {550, 250, 300, 100}, Direction::down, QRectF(550, 192, 300, 100)},
        {"down is held at the bottom", {550, 50, 300, 300}, Direction::down, QRectF(550, 0, 300, 300)},
        {"above goes up", {550, 650, 300, 100}, Direction::up, QRectF(550, 708, 300, 100)},
        {"not near", {60, 300, 400, 400}, Direction::left, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Nudging::floatingNudgedFrame(c.window, panel, visible, c.direction), c.expected) << c.name;
}

TEST(WindowNudging, DirectionRawValues)
{
    for (auto direction : {Direction::left, Direction::right, Direction::up, Direction::down})
        EXPECT_EQ(floatingWindowNudgeDirectionFromRawValue(rawValue(direction)), direction);
    EXPECT_FALSE(floatingWindowNudgeDirectionFromRawValue(u"sideways"));
}

} // namespace
} // namespace qm
