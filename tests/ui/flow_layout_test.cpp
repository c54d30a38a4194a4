/*
 * Checks how children of given sizes are wrapped into rows, first through the plain function
 * flowRows, which returns a frame per child and the total size, then through FlowLayout, which
 * must place real widgets by the same rules. The expected numbers are worked out by hand from the
 * child sizes, the width and the spacing.
 */
#include "ui/kit/flow_layout.h"

#include <QtWidgets/QWidget>
#include <limits>

#include <gtest/gtest.h>

namespace qm {
namespace {

// An unlimited width, at which no child ever wraps.
constexpr double open = std::numeric_limits<double>::infinity();

TEST(FlowRows, WrapsChildrenIntoRowsFromTheLeadingEdge)
{
    struct Case {
        const char *name;
        QList<QSizeF> sizes;
        double width;
        QList<QRectF> frames;
        QSizeF size;
    };
    // The spacing of 5 applies between children and between rows. In the last case 40 + 5 + 40 =
    // 85 just fits the width, so only the third child wraps, to y = 12 + 5 = 17.
    const Case cases[] = {
        {"no children", {}, 100, {}, QSizeF(0, 0)},
        {"an open width is one row, the tallest child's height",
         {{30, 10}, {20, 14}, {40, 8}}, open,
         {{0, 0, 30, 10}, {35, 0, 20, 14}, {60, 0, 40, 8}}, QSizeF(100, 14)},
        {"width 0: one child per row",
         {{30, 10}, {20, 14}, {40, 8}}, 0,
         {{0, 0, 30, 10}, {0, 15, 20, 14}, {0, 34, 40, 8}}, QSizeF(40, 42)},
        {"an over-wide child stands alone and sticks out",
         {{20, 10}, {120, 10}, {20, 10}}, 100,
         {{0, 0, 20, 10}, {0, 15, 120, 10}, {0, 30, 20, 10}}, QSizeF(120, 40)},
        {"a row ends where the next child would pass the width",
         {{40, 10}, {40, 12}, {40, 10}}, 85,
         {{0, 0, 40, 10}, {45, 0, 40, 12}, {0, 17, 40, 10}}, QSizeF(85, 27)},
    };
    for (const Case &c : cases) {
        const FlowRows rows = flowRows(c.sizes, c.width, 5);
        EXPECT_EQ(rows.frames, c.frames) << c.name;
        EXPECT_EQ(rows.size, c.size) << c.name;
    }
}

TEST(FlowRows, WrapsRefChipsAtTheCommitPopoversWidth)
{
    // Chips of heights 14, 18 and 14 share a line 18 high; the next starts 18 + 4 lower.
    const FlowRows chips = flowRows({{90, 14}, {90, 18}, {90, 14}, {90, 14}}, 296, 4);
    EXPECT_EQ(chips.frames, (QList<QRectF>{{0, 0, 90, 14}, {94, 0, 90, 18}, {188, 0, 90, 14}, {0, 22, 90, 14}}));
    // A chip wider than 296 stands alone on its line and sticks out.
    const FlowRows wide = flowRows({{40, 14}, {300, 14}, {40, 14}}, 296, 4);
    EXPECT_EQ(wide.frames, (QList<QRectF>{{0, 0, 40, 14}, {0, 18, 300, 14}, {0, 36, 40, 14}}));
    // Three lines of 14 and two gaps of 4 make 50.
    EXPECT_EQ(wide.size, QSizeF(300, 50));
}

TEST(FlowLayout, PlacesWidgetsAsFlowRowsSaysAndAsksForTheHeightOfItsRows)
{
    QWidget host;
    auto *layout = new FlowLayout(5, &host);
    for (int width : {40, 40, 40}) {
        auto *child = new QWidget(&host);
        child->setFixedSize(width, 10);
        layout->addWidget(child);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    // The size hint assumes one row: 3 * 40 + 2 * 5 = 130.
    EXPECT_EQ(layout->sizeHint(), QSize(130, 10));
    // At 85 two children share the first row, so the height is 10 + 5 + 10 = 25.
    EXPECT_EQ(layout->heightForWidth(85), 25);
    layout->setGeometry(QRect(0, 0, 85, 25));
    EXPECT_EQ(layout->itemAt(1)->geometry(), QRect(45, 0, 40, 10));
    EXPECT_EQ(layout->itemAt(2)->geometry(), QRect(0, 15, 40, 10));
}

} // namespace
} // namespace qm
