/*
 * Pins how a row of text runs is placed, first as bare arithmetic and then on a real widget. The
 * layout cases feed measured widths to layoutTextRuns and compare a left edge and a width for each
 * run. The widget test goes through setRuns and a resize, then reads the runs' rectangles back and
 * checks them against font metrics.
 */
#include "ui/kit/text_run_line.h"

#include "support/test_files.h"
#include "ui/theme_test_support.h"

#include <QtGui/QFontMetricsF>

#include <gtest/gtest.h>

namespace qm {
namespace {

using K = TextRun::Kind;

TEST(TextRunLayout, NaturalTextsComeFirstCutTextsShareTheRestAndGapsTakeWhatIsLeft)
{
    struct Case {
        const char *name;
        QList<TextRunMeasure> runs;
        double width;
        QList<TextRunSlot> positions;
    };
    // Slots are {left, width}, with the spacing of 4 passed below between neighbours. In the
    // proportion case 44 - 4 leaves 40 for wishes of 60 and 20, so they get 30 and 10. In the
    // minimum case 60 - 8 - 10 - 6 leaves 36 for the cut text.
    const Case cases[] = {
        {"no runs", {}, 100, {}},
        {"room to spare without a gap: the rest stays at the end",
         {{K::text, 20, false}, {K::text, 30, true}}, 100, {{0, 20}, {24, 30}}},
        {"a cut text gets what the natural ones leave",
         {{K::text, 20, false}, {K::text, 100, true}}, 60, {{0, 20}, {24, 36}}},
        {"the gap pushes the trailing text to the edge",
         {{K::text, 20, false}, {K::gap, 6, false}, {K::text, 10, false}}, 100, {{0, 20}, {24, 62}, {90, 10}}},
        {"a cut text and a gap: the text whole first, then the gap",
         {{K::text, 30, true}, {K::gap, 0, false}, {K::text, 10, false}}, 100, {{0, 30}, {34, 52}, {90, 10}}},
        {"short of room the gap keeps its minimum",
         {{K::text, 80, true}, {K::gap, 6, false}, {K::text, 10, false}}, 60, {{0, 36}, {40, 6}, {50, 10}}},
        {"two cut texts share in proportion",
         {{K::text, 60, true}, {K::text, 20, true}}, 44, {{0, 30}, {34, 10}}},
        {"nothing left: cut texts get nothing and natural ones run past the edge",
         {{K::text, 50, false}, {K::text, 20, true}}, 40, {{0, 50}, {54, 0}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(layoutTextRuns(c.runs, c.width, 4), c.positions) << c.name;
}

TEST(TextRunLine, AlignsTextsOfSeveralSizesOnTheirBaselineAndPutsBadgesAroundTheirText)
{
    const auto theme = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("runs"))));
    TextRunLine line(*theme);
    line.setSpacing(6);
    line.setRuns({TextRun::natural(QStringLiteral("npm"), SidebarFontStyle::mono(9, QFont::DemiBold),
                                   {ThemeColorRole::text2, 1})
                      .withBadge({ThemeColor{ThemeColorRole::surface, 0.8}, 4, 1, 4}),
                  TextRun::natural(QStringLiteral("react"), SidebarFontStyle::mono(11), {ThemeColorRole::text1, 0.85})});
    // Sized before the rectangles are read, as they depend on it. No gap run takes up the 40 spare
    // pixels.
    line.resize(line.sizeHint().width() + 40, line.sizeHint().height());
    const QFontMetricsF small(line.runFont(0));
    const QFontMetricsF large(line.runFont(1));
    const QRectF badge = line.runRect(0);
    const QRectF name = line.runRect(1);
    // Same baseline: each box's top plus its padding and ascent.
    EXPECT_NEAR(badge.top() + 1 + small.ascent(), name.top() + large.ascent(), 0.01);
    // The badge's side padding of 4 counts twice.
    EXPECT_NEAR(badge.width(), small.horizontalAdvance(QStringLiteral("npm")) + 8, 0.01);
    // Spacing starts at the badge's edge, not at its text.
    EXPECT_NEAR(name.left(), badge.right() + 6, 0.01);
    EXPECT_EQ(line.text(), QStringLiteral("npm react"));
    EXPECT_EQ(line.accessibleName(), QStringLiteral("npm react"));
}

} // namespace
} // namespace qm
