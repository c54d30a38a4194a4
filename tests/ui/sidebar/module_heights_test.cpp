/*
 * Checks how a resizable sidebar card gets its height, from plain arithmetic up to the stored
 * value. The rule functions are tested on numbers alone, then a real body widget is measured,
 * dragged and given new metrics in a shown window. The last test ties a body to the store: a drag
 * changes only the body until it ends, then the height is stored, and later store changes flow
 * back into the body. Layout and store changes are read after events have been processed.
 */
#include "ui/sidebar/sidebar_root_test_support.h"

#include "store/module_layout_state.h"
#include "ui/kit/module_height_rules.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/sidebar/sidebar_module_heights.h"

#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

namespace Rules = ModuleHeightRules;

TEST(ModuleHeightRules, CapsAndDefaultsByUsableHeight)
{
    struct Case {
        double usable, tall, fileTree, overviewFileTree;
    };
    // The rows fit a share of the usable height held between a floor and a ceiling. For the tall
    // cap, 80% of 1000 is 800, 80% of 500 is 400 and rises to 420, and 80% of 1200 is 960 and
    // stops at 920. The file tree fits 75% within 360 and 760, the overview's tree 30% within 220
    // and 420.
    const Case cases[] = {
        {200, 420, 360, 220},   {300, 420, 360, 220}, {400, 420, 360, 220},
        {500, 420, 375, 220},   {1000, 800, 750, 300},          {1200, 920, 760, 360},
        {1500, 920, 760, 420},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Rules::maxTallModuleHeight(c.usable), c.tall) << c.usable;
        EXPECT_EQ(Rules::defaultFileTreeHeight(c.usable), c.fileTree) << c.usable;
        EXPECT_EQ(Rules::defaultOverviewFileTreeHeight(c.usable), c.overviewFileTree) << c.usable;
    }
}

TEST(ModuleHeightRules, StartLimitShownAndDraggedHeights)
{
    // Arguments are the default, the stored height, whether the default is also a minimum, and an
    // optional cap. Without a stored height the default is used.
    EXPECT_EQ(Rules::startHeight(220, std::nullopt, false, std::nullopt), 220);
    EXPECT_EQ(Rules::startHeight(220, 150, false, std::nullopt), 150);
    EXPECT_EQ(Rules::startHeight(220, 150, true, std::nullopt), 220) << "never below the default";
    EXPECT_EQ(Rules::startHeight(220, 400, true, std::nullopt), 400);
    EXPECT_EQ(Rules::startHeight(220, 500, false, 300.0), 300);

    // Content 120 + 8 with a minimum of 44: 128, whatever is stored; 10 + 8 gives 44.
    EXPECT_EQ(Rules::shownHeight(400, Rules::contentLimit(44, 120, 8, 500), std::nullopt, std::nullopt), 128);
    EXPECT_EQ(Rules::shownHeight(220, Rules::contentLimit(44, 10, 8, 500), std::nullopt, std::nullopt), 44);
    EXPECT_EQ(Rules::contentLimit(44, 120.2, 8, 500), 129) << "rounded up";
    // Unmeasured (a scrolling box): the maximum.
    EXPECT_EQ(Rules::shownHeight(900, Rules::contentLimit(44, 0, 8, 500), std::nullopt, std::nullopt), 500);
    // With both optional values given, the smaller of 260 and 240 wins; the stored 200 and the
    // current limit of 500 no longer count.
    EXPECT_EQ(Rules::shownHeight(200, 500, 260.0, 240.0), 240) << "the live height within the frozen limit";

    EXPECT_EQ(Rules::draggedHeight(200, 37.5, 44, 500), 238) << "halves away from zero";
    // The sum is held to the range at both ends: 200 - 500 is -300 and becomes 44, and below 200 +
    // 500 is 700 and becomes 300.
    EXPECT_EQ(Rules::draggedHeight(200, -500, 44, 500), 44);
    EXPECT_EQ(Rules::draggedHeight(200, 500, 44, 300), 300);
}

// A widget of a fixed natural height.
QWidget *tallContent(int height)
{
    auto *content = new QWidget;
    // Equal minimum and maximum pin the height, so no layout can stretch or squeeze the content
    // and spoil the measured numbers.
    content->setMinimumHeight(height);
    content->setMaximumHeight(height);
    return content;
}

class ResizableBodyTest : public ::testing::Test {
protected:
    QWidget window;
    QList<double> reported;

    ResizableSidebarModuleContent *body(const ResizableModuleBodyMetrics &metrics, QWidget *content)
    {
        // The window is the parent and deletes the body with itself, so a test may call this more
        // than once without cleaning up.
        auto *b = new ResizableSidebarModuleContent(metrics, content, [this](double h) { reported.append(h); },
                                                    nullptr, &window);
        b->setGeometry(0, 0, 300, 600);
        window.resize(300, 600);
        window.show();
        // Delivers the pending show and layout events, so that heights read by the test are the
        // settled ones.
        QCoreApplication::processEvents();
        return b;
    }
};

TEST_F(ResizableBodyTest, AMeasuredBodyIsNeverTallerThanItsContentPlusTheBuffer)
{
    ResizableModuleBodyMetrics metrics;
    metrics.height = 400;
    metrics.minHeight = 44;
    metrics.maxHeight = 500;
    // Without a scroll container the content is measured, and 120 + 8 = 128 undercuts both the
    // asked 400 and the maximum of 500.
    metrics.usesScrollContainer = false;
    metrics.contentHeightBuffer = 8;
    ResizableSidebarModuleContent *b = body(metrics, tallContent(120));
    EXPECT_EQ(b->contentHeight(), 120);
    EXPECT_EQ(b->shownHeight(), 128);
    EXPECT_EQ(b->box()->height(), 128);
    // A drag cannot take it above its content.
    b->dragChanged(100, 400);
    EXPECT_EQ(b->shownHeight(), 128);
    b->dragEnded();
    // The end of a drag reports the height even though the limit kept it from changing.
    EXPECT_EQ(reported, QList<double>{128});

    ResizableModuleBodyMetrics small = metrics;
    small.height = 220;
    EXPECT_EQ(body(small, tallContent(10))->shownHeight(), 44);
}

TEST_F(ResizableBodyTest, AScrollingBodyIsCappedByItsMaximumAndDragsReportOnce)
{
    ResizableModuleBodyMetrics metrics;
    metrics.height = 900;
    metrics.minHeight = 44;
    metrics.maxHeight = 500;
    ResizableSidebarModuleContent *b = body(metrics, tallContent(2000));
    ASSERT_NE(b->scrollArea(), nullptr);
    EXPECT_EQ(b->contentHeight(), 0) << "never measured";
    EXPECT_EQ(b->shownHeight(), 500);

    metrics.height = 200;
    b->setMetrics(metrics);
    EXPECT_EQ(b->shownHeight(), 200);
    b->dragChanged(50, 70);
    // Each call gives the drag's start and its present position, so moves do not add up: 87.5 - 50
    // = 37.5, and 200 + 37.5 rounds to 238. Adding the earlier 20 as well would give 258.
    b->dragChanged(50, 87.5);
    EXPECT_TRUE(b->isDragging());
    EXPECT_EQ(b->shownHeight(), 238);
    EXPECT_TRUE(reported.isEmpty()) << "nothing while dragging";
    b->dragEnded();
    EXPECT_EQ(reported, QList<double>{238});
    EXPECT_FALSE(b->isDragging());

    // Through the handle: a click without a move of 2 points reports nothing.
    const QPoint centre = b->handle()->rect().center();
    QTest::mousePress(b->handle(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(b->handle(), centre + QPoint(0, 1));
    QTest::mouseRelease(b->handle(), Qt::LeftButton, {}, centre + QPoint(0, 1));
    EXPECT_EQ(reported.size(), 1);
    QTest::mousePress(b->handle(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(b->handle(), centre + QPoint(0, 30));
    QTest::mouseRelease(b->handle(), Qt::LeftButton, {}, centre + QPoint(0, 30));
    ASSERT_EQ(reported.size(), 2);
    // The new drag starts from the height the last one left: 238 + 30.
    EXPECT_EQ(reported[1], 268);
}

// Owners build their box before they know its metrics: the scrollers follow the metrics
// set later.
TEST_F(ResizableBodyTest, ScrollersFollowTheIndicatorsSetLater)
{
    ResizableSidebarModuleContent *b = body(ResizableModuleBodyMetrics{}, tallContent(2000));
    const auto *chrome = b->scrollArea()->findChild<SidebarScrollViewChrome *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(chrome);
    EXPECT_TRUE(chrome->showsScrollers());
    ResizableModuleBodyMetrics hidden;
    hidden.showsIndicators = false;
    b->setMetrics(hidden);
    EXPECT_FALSE(chrome->showsScrollers());
    EXPECT_EQ(chrome->scrollerAlpha(), 0);
    b->setMetrics(ResizableModuleBodyMetrics{});
    EXPECT_TRUE(chrome->showsScrollers());
}

// The kit takes a height as it comes; one no widget can have leaves an empty box.
TEST_F(ResizableBodyTest, AHeightNoWidgetCanHaveIsNeverConvertedAsItIs)
{
    // Both values lie far below the range of int, where converting a double is undefined behaviour
    // in C++, so they must be bounded first.
    for (const double height : {-1e308, -std::numeric_limits<double>::infinity()}) {
        ResizableModuleBodyMetrics metrics;
        metrics.height = height;
        ResizableSidebarModuleContent *b = body(metrics, tallContent(200));
        EXPECT_EQ(b->box()->height(), 0) << height;
        delete b;
    }
}

TEST(ResizableModuleContent, TheStoreIsWrittenAtDragEndOnlyAndFollowedAfterwards)
{
    test::RootFixture f;
    f.make();
    SidebarRootState root(f.store, *f.controller, SidebarEdge::right, *f.theme, f.rootDependencies().state);
    ResizableModuleContentOptions options;
    options.defaultHeight = 180;
    options.minHeight = 120;
    options.maxHeight = 420;
    // Declared after the fixture and the root state, so it is destroyed before them and takes the
    // body along while both still exist.
    QWidget window;
    auto *body = resizableModuleContent(root, QStringLiteral("recentActivity"), options, tallContent(1000));
    body->setParent(&window);
    window.show();
    EXPECT_EQ(body->shownHeight(), 180) << "the default until the user drags";

    // 180 + 40 = 220 shows in the body at once, but the store must stay empty until the drag ends.
    body->dragChanged(0, 40);
    EXPECT_FALSE(f.store.moduleHeight(QStringLiteral("recentActivity")));
    body->dragEnded();
    EXPECT_EQ(f.store.moduleHeight(QStringLiteral("recentActivity")), 220.0);
    EXPECT_TRUE(f.store.moduleLayout().userAdjustedModuleHeightIDs.contains(QStringLiteral("recentActivity")));

    // Another panel's drag reaches this body through the store.
    f.store.setModuleHeight(300, QStringLiteral("recentActivity"));
    QCoreApplication::processEvents();
    EXPECT_EQ(body->shownHeight(), 300);
    // Clearing the stored height brings back the default of 180.
    f.store.setModuleHeight(std::nullopt, QStringLiteral("recentActivity"));
    QCoreApplication::processEvents();
    EXPECT_EQ(body->shownHeight(), 180);

    options.resolvedHeightCap = 300;
    options.enforceDefaultMinimumHeight = true;
    // The cap of 300 beats the stored 500; in the next line the enforced default lifts 100 to 180.
    EXPECT_EQ(resizableModuleBodyMetrics(options, 500.0).height, 300);
    EXPECT_EQ(resizableModuleBodyMetrics(options, 100.0).height, 180);
}

} // namespace
} // namespace qm
