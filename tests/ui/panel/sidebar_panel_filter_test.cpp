/*
 * Checks how the controller's application filter follows the frontmost application, and how that
 * combines with tucking by hand, floating and the saved preferences. Each fixture starts with both
 * edges shown, the terminal as the only listed application and the filter off. A test then
 * switches the filter on and activates applications, and the controller tucks, hides or shows its
 * panels in a queued reaction.
 */
#include "panel_test_fixture.h"

#include "platform/application_aliases.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::PanelFixture;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
using Edges = QSet<SidebarEdge>;
const QString terminal = QStringLiteral("com.apple.Terminal");
const QString browser = QStringLiteral("firefox");

struct FilterFixture : PanelFixture {
    // Bound to the controller that the base fixture owns. Calling make() again would destroy that
    // controller and leave this reference dangling.
    SidebarPanelController &c = make();

    FilterFixture()
    {
        c.setShowsBothEdges(true);
        c.setAppFilterBundleIDs({terminal});
        c.showSidebar();
    }

    // Runs the queued reaction before returning, so callers can check the result at once.
    void activate(const QString &id)
    {
        workspace.activate(id);
        settle();
    }
};

TEST(SidebarPanelFilter, TucksForUnlistedUntucksForListedAndIgnoresItself)
{
    FilterFixture f;
    f.c.setAppFilterEnabled(true);
    f.activate(browser);
    EXPECT_EQ(f.c.tuckedEdges(), (Edges{left, right}));
    EXPECT_EQ(f.frame(left).width(), 34);
    EXPECT_EQ(f.frame(right).width(), 34);

    // In tuck mode the panels stay as the browser left them, though this program is not in the
    // list either.
    f.activate(quillmarshApplicationID);
    EXPECT_EQ(f.c.tuckedEdges(), (Edges{left, right})) << "our own activation changes nothing";
    EXPECT_TRUE(f.c.isVisible());

    f.activate(terminal);
    EXPECT_TRUE(f.c.tuckedEdges().isEmpty());
    EXPECT_EQ(f.frame(right).width(), 400);
}

TEST(SidebarPanelFilter, HideBehaviourAndFloatingHide)
{
    FilterFixture f;
    f.c.setAppFilterEnabled(true);
    f.c.setTerminalAppInactiveBehavior(SidebarTerminalAppInactiveBehavior::hide);
    f.activate(browser);
    EXPECT_FALSE(f.c.isVisible());
    EXPECT_FALSE(f.shown(right));
    f.activate(terminal);
    EXPECT_TRUE(f.c.isVisible());
    f.activate(browser);
    // Hide mode differs from tuck mode here: the program's own activation brings the sidebar back.
    f.activate(quillmarshApplicationID);
    EXPECT_TRUE(f.c.isVisible()) << "activating the program itself shows it";

    f.c.setTerminalAppInactiveBehavior(SidebarTerminalAppInactiveBehavior::tuck);
    f.c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    f.activate(browser);
    EXPECT_FALSE(f.c.isVisible()) << "a floating panel hides instead of tucking";
    EXPECT_TRUE(f.c.tuckedEdges().isEmpty());
}

TEST(SidebarPanelFilter, SwitchingOffShowsAndUntucksWhileOffNothingFollows)
{
    FilterFixture f;
    f.c.setAppFilterEnabled(true);
    f.c.setTerminalAppInactiveBehavior(SidebarTerminalAppInactiveBehavior::hide);
    f.activate(browser);
    ASSERT_FALSE(f.c.isVisible());
    // Adds a tuck to the hidden state, so that switching off has both to undo, even with an
    // unlisted application still in front.
    f.c.setTuckedEdges({right});
    f.c.setAppFilterEnabled(false);
    EXPECT_TRUE(f.c.isVisible());
    EXPECT_TRUE(f.c.tuckedEdges().isEmpty());
    EXPECT_TRUE(f.shown(left) && f.shown(right));

    f.activate(terminal);
    f.activate(browser);
    EXPECT_TRUE(f.c.isVisible());
    EXPECT_TRUE(f.c.tuckedEdges().isEmpty());
}

TEST(SidebarPanelFilter, SwitchingOnUntucksThenDecidesAgain)
{
    FilterFixture f;
    // The filter is off, so nothing moves yet, but the browser remains the frontmost application
    // that switching on will judge by.
    f.activate(browser);
    f.c.toggleTucked(right);
    QSignalSpy tucks(&*f.controller, &SidebarPanelController::tuckedEdgesChanged);
    f.c.setAppFilterEnabled(true);
    // One change clears the tuck made by hand, a second tucks both edges for the browser.
    ASSERT_GE(tucks.size(), 2);
    EXPECT_EQ(f.c.tuckedEdges(), (Edges{left, right}));
    EXPECT_EQ(f.file().value(QStringLiteral("enabled")).toBool(), true);
}

TEST(SidebarPanelFilter, PanelModeCyclesAndPresetsJoinTheList)
{
    FilterFixture f;
    EXPECT_EQ(f.c.panelMode(), SidebarPanelMode::global);
    f.c.cyclePanelMode();
    EXPECT_EQ(f.c.panelMode(), SidebarPanelMode::terminalApp);
    f.c.cyclePanelMode();
    EXPECT_EQ(f.c.panelMode(), SidebarPanelMode::global);
    EXPECT_FALSE(f.file().value(QStringLiteral("enabled")).toBool());

    f.c.setAppFilterBundleIDs({terminal, QStringLiteral("org.example.Mine")});
    f.c.addTerminalAppFilterPresets();
    // The joined list has the same size in memory and in the file, so adding the presets saves
    // them too.
    EXPECT_EQ(f.c.appFilterBundleIDs().size(), 17);
    EXPECT_TRUE(f.c.appFilterBundleIDs().contains(QStringLiteral("foot")));
    EXPECT_EQ(f.file().value(QStringLiteral("bundleIDs")).toArray().size(), 17);
}

TEST(SidebarPanelFilter, TuckTabFractionIsClampedAndIgnoresTinyChanges)
{
    FilterFixture f;
    QSignalSpy published(&*f.controller, &SidebarPanelController::tuckTabVerticalFractionChanged);
    // The fraction starts at 0.46. A step of 0.0005 is dropped without a signal, while the step of
    // 0.002 to 0.462 below is taken and saved.
    f.c.setTuckTabVerticalFraction(0.4605);
    EXPECT_EQ(published.size(), 0);
    EXPECT_EQ(f.c.tuckTabVerticalFraction(), 0.46);
    const int requests = f.c.panel(right)->windowSystemRequestCount();
    f.c.setTuckTabVerticalFraction(0.462);
    EXPECT_EQ(f.c.tuckTabVerticalFraction(), 0.462);
    EXPECT_EQ(f.file().value(QStringLiteral("tuckTabVerticalFraction")).toDouble(), 0.462);
    EXPECT_EQ(f.c.panel(right)->windowSystemRequestCount(), requests) << "nothing tucked: no panel moves";
    // Out of range values are held to 0 and 1, not refused.
    f.c.setTuckTabVerticalFraction(-1);
    EXPECT_EQ(f.c.tuckTabVerticalFraction(), 0);
    f.c.setTuckTabVerticalFraction(2);
    EXPECT_EQ(f.c.tuckTabVerticalFraction(), 1);
}

TEST(SidebarPanelFilter, UserTuckToggle)
{
    FilterFixture f;
    f.c.hideSidebar();
    f.c.toggleTucked(right);
    EXPECT_TRUE(f.c.isVisible()) << "toggling a hidden sidebar shows it as a tab";
    EXPECT_TRUE(f.c.isTucked(right));
    // Leaves right as the only active edge, so the toggle below acts on an edge without a shown
    // panel.
    f.c.setShowsBothEdges(false);
    f.c.toggleTucked(left);
    EXPECT_TRUE(f.c.tuckedEdges().contains(left));
    EXPECT_FALSE(f.shown(left)) << "an inactive edge changes state without showing";
    f.c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    // Toggling while floating must not tuck the panel.
    f.c.toggleTucked(right);
    EXPECT_FALSE(f.c.isTucked(right));

    // Hover-tuck mode is never switched on: hovering does nothing.
    const Edges before = f.c.tuckedEdges();
    f.c.setPanelHovering(true, right);
    f.c.setPanelHovering(false, right);
    EXPECT_EQ(f.c.tuckedEdges(), before);
}

} // namespace
} // namespace qm
