/*
 * Clicks the controls that change sidebar text sizes and checks what reaches the layout store, the
 * theme and the controls' own badges and tool tips. A click goes through SidebarRootState to the
 * store or the theme, and the widgets are read again after settle() has run the resulting events.
 * Module and subsection offsets live in the store under a string key, while the size of a sidebar
 * edge lives in the theme. The last test also covers subheadings that build their rows when
 * expanded.
 */
#include "ui/sidebar/sidebar_root_test_support.h"

#include "store/module_layout_state.h"
#include "ui/kit/single_line_label.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/module_font_size_controls.h"
#include "ui/sidebar/scoped_module_font_size_controls.h"
#include "ui/sidebar/sidebar_font_size_controls.h"
#include "ui/sidebar/subsection_font_control_row.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Members are destroyed in reverse order: first the window with its child controls, then the root
// state they refer to, then the fixture that holds the store, controller and theme. Moving a
// declaration would break that order.
class TextSizeControlsTest : public ::testing::Test {
protected:
    test::RootFixture f;
    std::unique_ptr<SidebarRootState> root;
    QWidget window;

    void SetUp() override
    {
        // Has to come first, because the next statement dereferences the controller and the theme.
        f.make();
        root = std::make_unique<SidebarRootState>(f.store, *f.controller, SidebarEdge::left, *f.theme,
                                                  f.rootDependencies().state);
        window.show();
    }
    // The second pass gives work that was posted during the first one its turn as well.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(TextSizeControlsTest, BadgesAndLimitsOfTheModuleCapsule)
{
    // An offset of zero has no badge at all, not an empty or "0" text; the capsule hides its label
    // in that case.
    EXPECT_FALSE(moduleFontOffsetBadge(0));
    EXPECT_EQ(moduleFontOffsetBadge(1), QStringLiteral("+1"));
    EXPECT_EQ(moduleFontOffsetBadge(-1), QStringLiteral("-1"));
    EXPECT_EQ(moduleFontOffsetBadge(4), QStringLiteral("+4"));

    auto *capsule = new ModuleFontSizeControls(*root, QStringLiteral("goal"), QStringLiteral("Smaller text in this module"),
                                               QStringLiteral("Larger text in this module"), &window);
    capsule->show();
    EXPECT_FALSE(capsule->badge()->isVisibleTo(capsule));
    capsule->smallerButton()->click();
    settle();
    EXPECT_EQ(capsule->badge()->text(), QStringLiteral("-1"));
    // With the click above this asks for 0 - 1 - 10 = -11, but the store stops at -7, the lowest
    // offset. Clicks on a button that is already disabled do nothing.
    for (int i = 0; i < 10; ++i)
        capsule->smallerButton()->click();
    settle();
    EXPECT_EQ(f.store.moduleFontOffset(QStringLiteral("goal")), -7);
    EXPECT_FALSE(capsule->smallerButton()->isEnabled());
    EXPECT_TRUE(capsule->largerButton()->isEnabled());
    EXPECT_EQ(capsule->smallerButton()->palette().color(QPalette::ButtonText), f.theme->current().text3);
    // Written past the capsule, straight to the store: the capsule has to follow changes that it
    // did not make itself. 4 is the highest offset, so now the other button is off.
    f.store.setModuleFontOffset(4, QStringLiteral("goal"));
    settle();
    EXPECT_FALSE(capsule->largerButton()->isEnabled());
    EXPECT_EQ(capsule->badge()->text(), QStringLiteral("+4"));
    EXPECT_EQ(capsule->smallerButton()->toolTip(), QStringLiteral("Smaller text in this module"));
}

TEST_F(TextSizeControlsTest, APlusOnToolCallsOneBelowItsDefaultRemovesTheEntry)
{
    // This module's own default offset is -2, not 0. One step up from -3 lands on it, so the
    // stored entry is dropped and the badge still shows -2, the default.
    f.store.setModuleFontOffset(-3, QStringLiteral("toolCallTimeline"));
    ASSERT_TRUE(f.store.moduleLayout().globalModuleFontOffsetsByID.contains(QStringLiteral("toolCallTimeline")));
    ScopedModuleFontSizeControls controls(*root, SidebarModuleID::toolCallTimeline);
    controls.capsule()->largerButton()->click();
    settle();
    EXPECT_FALSE(f.store.moduleLayout().globalModuleFontOffsetsByID.contains(QStringLiteral("toolCallTimeline")));
    EXPECT_EQ(controls.capsule()->badge()->text(), QStringLiteral("-2"));

    // Done shows only in the module's own edit mode, and ends it.
    EXPECT_FALSE(controls.doneButton()->isVisibleTo(&controls));
    root->toggleModuleScopedEdit(SidebarModuleID::toolCallTimeline);
    settle();
    EXPECT_TRUE(controls.doneButton()->isVisibleTo(&controls));
    EXPECT_EQ(controls.doneButton()->toolTip(), QStringLiteral("Finish editing this module"));
    controls.doneButton()->click();
    // The edit mode ends within the click itself, so no events have to be run before this check.
    EXPECT_FALSE(root->values().moduleScopedEditModule);
}

TEST_F(TextSizeControlsTest, ThePanelPairChangesOnlyItsEdge)
{
    SidebarFontSizeControls pair(*root);
    EXPECT_EQ(pair.smallerButton()->toolTip(), QStringLiteral("Smaller sidebar text"));
    EXPECT_EQ(pair.largerButton()->accessibleName(), QStringLiteral("Larger sidebar text"));
    // Both edges start at the base size of 15. The left one gets a value of its own, 16, and the
    // right one stays at 15.
    pair.largerButton()->click();
    EXPECT_EQ(f.theme->sidebarFontSize(SidebarEdge::left), 16);
    EXPECT_EQ(f.theme->sidebarFontSize(SidebarEdge::right), 15);
    // 16 - 1 is the base size again, so the left edge's own value is removed, not stored as 15.
    pair.smallerButton()->click();
    EXPECT_FALSE(f.theme->settings().leftSidebarFontSize) << "back at the base size: the edge follows it again";
    // 24 is the upper limit. The click changes nothing, yet the button stays enabled, unlike the
    // buttons of the module capsule at their limits.
    f.theme->setLeftSidebarFontSize(24);
    pair.largerButton()->click();
    EXPECT_EQ(f.theme->sidebarFontSize(SidebarEdge::left), 24);
    EXPECT_TRUE(pair.largerButton()->isEnabled());
}

TEST_F(TextSizeControlsTest, SubsectionRowsAndCollapsibleSubheadings)
{
    // The first text goes into the tool tips, the second is the key of the offset. A subsection's
    // offset is kept by the same store call as a module's.
    SubsectionFontControlRow row(*root, QStringLiteral("Metrics"), QStringLiteral("sinceLastFocus.metrics"));
    EXPECT_EQ(row.capsule()->smallerButton()->toolTip(), QStringLiteral("Smaller text in Metrics"));
    EXPECT_EQ(row.capsule()->largerButton()->toolTip(), QStringLiteral("Larger text in Metrics"));
    row.capsule()->largerButton()->click();
    EXPECT_EQ(f.store.moduleFontOffset(QStringLiteral("sinceLastFocus.metrics")), 1);

    // The default collapsed subsections are in place after loading; without this the subheading
    // would start expanded and build its rows at once.
    f.collapse.loadIfNeeded();
    int builds = 0;
    auto *subheading = new CollapsibleSubheading(*root, QStringLiteral("Worktrees"), QStringLiteral("gitStatus.worktrees"), 3,
                                                 [&] {
                                                     ++builds;
                                                     return new QLabel(QStringLiteral("rows"));
                                                 },
                                                 &window);
    subheading->show();
    EXPECT_EQ(subheading->label()->text(), QStringLiteral("Worktrees (3)"));
    EXPECT_TRUE(subheading->isCollapsed()) << "one of the default collapsed subsections";
    EXPECT_EQ(subheading->content(), nullptr);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(subheading->labelFontSize(), 9.5);
    subheading->headerButton()->click();
    settle();
    EXPECT_FALSE(subheading->isCollapsed());
    EXPECT_EQ(builds, 1);
    EXPECT_NE(subheading->content(), nullptr);
    // Reading through the arrow needs a stored value, so this also relies on the click having
    // saved the set. An expanded subheading is one whose key is missing from it.
    EXPECT_FALSE(f.defaults.string(SidebarCollapseState::subheadingsKey)->contains(QStringLiteral("gitStatus.worktrees")));
    f.theme->setModuleHeaderFontSize(8);
    settle();
    // The label follows the header font size: 9.5 at the default, 9 when the setting goes down to
    // 8.
    EXPECT_EQ(subheading->labelFontSize(), 9);
}

} // namespace
} // namespace qm
