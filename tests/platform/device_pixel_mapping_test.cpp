#include "platform/device_pixel_mapping.h"

#include "support/geometry_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DevicePixelMapping, ScalesAroundTheTopLeftOfTheScreenThatHoldsTheCentre)
{
    // A 200 % primary, 3840 x 2160 device pixels; to its right an unscaled screen and a
    // 200 % one, each keeping its device top-left as Qt does.
    const DevicePixelMapping mapping({{QRect(0, 0, 1920, 1080), 2},
                                      {QRect(3840, 0, 1920, 1080), 1},
                                      {QRect(5760, 0, 1280, 720), 2}});
    struct Case {
        QRect device;
        QRect logical;
    } cases[] = {
        {QRect(200, 300, 1000, 600), QRect(100, 150, 500, 300)},
        {QRect(4000, 100, 800, 600), QRect(4000, 100, 800, 600)},
        {QRect(6000, 200, 400, 400), QRect(5880, 100, 200, 200)},
        // Mostly on the primary: scaled as a whole by its ratio.
        {QRect(3000, 0, 1000, 200), QRect(1500, 0, 500, 100)},
        // On no screen: by the primary.
        {QRect(-400, -200, 200, 100), QRect(-200, -100, 100, 50)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mapping.logicalRect(c.device), c.logical) << c.device.x() << "," << c.device.y();
        EXPECT_EQ(mapping.deviceRect(c.logical), c.device) << c.logical.x() << "," << c.logical.y();
    }
    EXPECT_EQ(mapping.logicalPoint(QPoint(1000, 600)), QPoint(500, 300));
    EXPECT_EQ(mapping.logicalPoint(QPoint(6000, 200)), QPoint(5880, 100));
    EXPECT_EQ(mapping.devicePoint(QPoint(5880, 100)), QPoint(6000, 200));
    EXPECT_EQ(mapping.devicePoint(QPoint(4000, 100)), QPoint(4000, 100));
}

TEST(DevicePixelMapping, FractionalRatiosRoundEdgesSoNeighboursKeepTouching)
{
    const DevicePixelMapping mapping({{QRect(0, 0, 2560, 1440), 1.5}});
    // 4 / 1.5 and 8 / 1.5: the first ends where the second begins.
    EXPECT_EQ(mapping.logicalRect(QRect(0, 0, 4, 10)), QRect(0, 0, 3, 7));
    EXPECT_EQ(mapping.logicalRect(QRect(4, 0, 4, 10)), QRect(3, 0, 2, 7));
    EXPECT_EQ(mapping.deviceRect(QRect(100, 100, 200, 100)), QRect(150, 150, 300, 150));
}

TEST(DevicePixelMapping, WithoutScreensOrSourceNothingChanges)
{
    const QRect rect(7, 9, 301, 203);
    EXPECT_EQ(DevicePixelMapping().logicalRect(rect), rect);
    EXPECT_EQ(DevicePixelMapping().devicePoint(QPoint(5, 3)), QPoint(5, 3));
    // A screen without a usable ratio is left out.
    EXPECT_EQ(DevicePixelMapping({{QRect(0, 0, 100, 100), 0}}).logicalRect(rect), rect);
    EXPECT_EQ(DevicePixelMapping::current().deviceRect(rect), rect);

    DevicePixelMapping::setSource([] { return DevicePixelMapping({{QRect(0, 0, 1920, 1080), 2}}); });
    EXPECT_EQ(DevicePixelMapping::current().deviceRect(rect), QRect(14, 18, 602, 406));
    DevicePixelMapping::setSource({});
    EXPECT_EQ(DevicePixelMapping::current().deviceRect(rect), rect);
}

} // namespace
} // namespace qm
