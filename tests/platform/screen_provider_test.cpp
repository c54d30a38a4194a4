#include "platform/screen_provider.h"

#include "support/geometry_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

ScreenDescription screen(quint32 id, const QRectF &frame, const QRectF &visible)
{
    return {id, QStringLiteral("Screen"), frame, visible};
}

TEST(ScreenCoordinates, FlipBetweenQtAndThePlacementSpaceAroundThePrimary)
{
    // Primary 1440 x 900 at Qt's origin; a second screen above-right of it.
    const QRectF primary(0, 0, 1440, 900);
    EXPECT_EQ(placementRectFromQt(QRectF(1040, 25, 400, 875), primary), QRectF(1040, 0, 400, 875));
    EXPECT_EQ(placementRectFromQt(QRectF(1440, -1080, 1920, 1080), primary), QRectF(1440, 900, 1920, 1080));
    EXPECT_EQ(qtRectFromPlacement(QRectF(1440, 900, 1920, 1080), primary), QRectF(1440, -1080, 1920, 1080));
    // A primary that is not at Qt's origin.
    EXPECT_EQ(placementRectFromQt(QRectF(100, 50, 10, 10), QRectF(100, 50, 800, 600)), QRectF(0, 590, 10, 10));
    EXPECT_EQ(placementPointFromQt(QPointF(0, 0), primary), QPointF(0, 900));
}

TEST(ScreenLookups, CentreFirstThenOverlapThenNothing)
{
    const QList<ScreenDescription> screens{screen(1, {0, 0, 1000, 800}, {0, 0, 1000, 775}),
                                           screen(2, {1000, 0, 1000, 800}, {1000, 0, 1000, 775})};
    EXPECT_EQ(screenContainingRect(screens, QRectF(900, 100, 400, 400))->displayID, 2u);
    // Centre in no frame, but overlapping the second visible frame.
    EXPECT_EQ(screenContainingRect(screens, QRectF(1900, 700, 400, 400))->displayID, 2u);
    EXPECT_FALSE(screenContainingRect(screens, QRectF(5000, 5000, 10, 10)));
    // The left and top edges belong to a screen, the right and bottom do not.
    EXPECT_EQ(screenUnderPoint(screens, QPointF(1000, 800))->displayID, 2u);
    EXPECT_FALSE(screenUnderPoint(screens, QPointF(500, 0)));
    EXPECT_EQ(screenOfWindowFrame(screens, QRectF(950, 0, 100, 100))->displayID, 1u);
    EXPECT_FALSE(screenOfWindowFrame(screens, QRectF(-500, 0, 100, 100)));
    EXPECT_EQ(screenMatching(screens, 2)->displayID, 2u);
}

TEST(ScreenDisplayID, StableAcrossRunsForOneName)
{
    EXPECT_EQ(stableDisplayID(QStringLiteral("DP-1")), stableDisplayID(QStringLiteral("DP-1")));
    EXPECT_NE(stableDisplayID(QStringLiteral("DP-1")), stableDisplayID(QStringLiteral("DP-2")));
    // FNV-1a of "a": the same number in every process, unlike qHash.
    EXPECT_EQ(stableDisplayID(QStringLiteral("a")), 0xe40c292cu);
}

} // namespace
} // namespace qm
