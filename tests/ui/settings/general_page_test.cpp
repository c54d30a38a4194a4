// The General page: which rows the panel card shows for each state, and its controls
// acting on a panel controller on fake screens (the panel's own effects are the
// controller's tests).

#include "settings_test_support.h"

#include "../panel/panel_test_fixture.h"
#include "../recording_desktop_actions.h"
#include "support/event_loop_wait.h"
#include "ui/settings/panel_behavior_card.h"
#include "ui/settings/panel_behavior_presentation.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_segmented_picker.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_toggle_row.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;
namespace P = PanelBehaviorPresentation;

using Mode = SidebarPanelMode;
using Placement = SidebarWindowPlacement;
using Inactive = SidebarTerminalAppInactiveBehavior;

// Checks the General page's panel card, first as plain rules and then as live widgets. The rule
// tests pass modes, placements, edges and sizes to the presentation functions and compare what
// comes back. The page tests open the settings window over a panel controller on fake screens, and
// follow a click from the widget to the controller, the store and the preferences file. State set
// before open() is what the page first shows; after later changes settle() runs pending events
// before visibility and texts are read.
const QString driftHelp = u"Drag the hand control in the sidebar header to move Quillmarsh freely."_s;
// Shown for a free-floating panel in terminal-app mode when the choice is tuck. With hide chosen,
// or outside terminal-app mode, driftHelp is shown.
const QString hideHelp =
    u"Free-floating windows cannot tuck into an edge, so inactive terminal-app mode hides the panel instead."_s;

TEST(PanelBehaviorPresentation, RowsFollowModePlacementEdgeAndScreens)
{
    struct Row {
        bool terminalApp;
        Inactive inactive;
        Placement placement;
        SidebarEdge edge;
        int screens;
        PanelBehaviorRows expected;
    };
    // Builds the expected value in field order. The first and last fields are equal in every case
    // of the table, so whenInactive fills both.
    const auto rows = [](bool whenInactive, std::optional<QString> helper, bool placement, bool opposite,
                         bool width, bool monitor) {
        return PanelBehaviorRows{whenInactive, std::move(helper), placement, opposite, width, monitor, whenInactive};
    };
    // What the cases pin down: the opposite-side row needs an anchored panel on the left or right,
    // and the monitor row an anchored panel and more than one screen. The bottom edge turns the
    // width flag off only while anchored; the last case floats with edge bottom and keeps it.
    // Outside terminal-app mode the inactive behaviour makes no difference, as the last two cases
    // show.
    const Row table[] = {
        {false, Inactive::tuck, Placement::edgeAnchored, SidebarEdge::right, 1, rows(false, {}, true, true, true, false)},
        {false, Inactive::tuck, Placement::edgeAnchored, SidebarEdge::left, 2, rows(false, {}, true, true, true, true)},
        {true, Inactive::tuck, Placement::edgeAnchored, SidebarEdge::right, 2, rows(true, {}, true, true, true, true)},
        {true, Inactive::hide, Placement::edgeAnchored, SidebarEdge::bottom, 1, rows(true, {}, true, false, false, false)},
        {false, Inactive::tuck, Placement::edgeAnchored, SidebarEdge::bottom, 3, rows(false, {}, true, false, false, true)},
        {true, Inactive::tuck, Placement::freeFloating, SidebarEdge::right, 2, rows(true, hideHelp, false, false, true, false)},
        {true, Inactive::hide, Placement::freeFloating, SidebarEdge::left, 1, rows(true, driftHelp, false, false, true, false)},
        {false, Inactive::tuck, Placement::freeFloating, SidebarEdge::right, 2, rows(false, driftHelp, false, false, true, false)},
        {false, Inactive::hide, Placement::freeFloating, SidebarEdge::bottom, 1, rows(false, driftHelp, false, false, true, false)},
    };
    for (const Row &row : table) {
        const PanelBehaviorRows got = P::rows({row.terminalApp, row.inactive, row.placement, row.edge, row.screens});
        EXPECT_EQ(got, row.expected) << row.terminalApp << ' ' << rawValue(row.inactive).toStdString() << ' '
                                     << rawValue(row.placement).toStdString() << ' '
                                     << rawValue(row.edge).toStdString() << ' ' << row.screens;
    }
}

TEST(PanelBehaviorPresentation, SizesDropTheirFractionAndClampToTheSliders)
{
    EXPECT_EQ(P::pixelText(400), u"400 px");
    // Cut off, not rounded, which would give 400.
    EXPECT_EQ(P::pixelText(399.6), u"399 px");
    EXPECT_EQ(P::sizeTitle(true), u"Width");
    EXPECT_EQ(P::sizeTitle(false), u"Height");
    EXPECT_EQ(P::clampedWidth(100), 240);
    EXPECT_EQ(P::clampedWidth(800), 520);
    // Clamping keeps the fraction; only the text drops it.
    EXPECT_EQ(P::clampedWidth(333.5), 333.5);
    // Every ordered comparison with NaN is false, so a clamp made of plain comparisons would hand
    // it back unchanged. It has to end at the minimum.
    EXPECT_EQ(P::clampedWidth(std::nan("")), 240);
    EXPECT_EQ(P::clampedHeight(900), 720);
    EXPECT_EQ(P::clampedHeight(10), 240);
}

// Holds a panel controller on one fake screen and opens the settings window on request, so that a
// test can first change screens, edge or stored sizes.
class GeneralPageTest : public ::testing::Test {
protected:
    GeneralPageTest()
    {
        // Set before make(), so the controller starts out with this screen.
        panels.screens.setScreens({test::FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875), u"DP-1"_s)});
        panels.make();
        // The panel is up, on its screen, as in the application.
        panels.controller->refreshFrame();
    }

    PanelBehaviorCard *open()
    {
        SettingsWindowController::Dependencies d;
        // The window gets the same store and controller the test inspects, so a write by the card
        // can be read back through panels.
        d.store = &panels.store;
        d.panelController = panels.controller.get();
        d.services = fakes.services();
        d.desktop = &desktop;
        controller = std::make_unique<SettingsWindowController>(std::move(d));
        controller->showSettings(SettingsPage::general);
        return card();
    }
    PanelBehaviorCard *card() const
    {
        return controller->window()->content()->currentPage()->findChild<PanelBehaviorCard *>();
    }
    SidebarPanelController &panel() { return *panels.controller; }
    static void settle() { QCoreApplication::processEvents(); }
    // Clicks the segment as a user would, so the picker's own handling is part of the test.
    static void pick(SettingsSegmentedPicker *picker, int index) { QTest::mouseClick(picker->segment(index), Qt::LeftButton); }

    test::PanelFixture panels;
    test::FakeSettingsServices fakes;
    test::RecordingDesktopActions desktop;
    // Declared last, so the window goes first, while the panel, store and desktop it was given
    // still exist.
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(GeneralPageTest, ModeAndPlacementPickersActAndTheRowsFollow)
{
    PanelBehaviorCard *c = open();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->modePicker()->currentIndex(), 1) << "Global on a first run";
    EXPECT_FALSE(c->whenInactiveGroup()->isVisible());
    EXPECT_TRUE(c->edgeGroup()->isVisible());
    EXPECT_EQ(c->edgePicker()->currentIndex(), 1) << "Right";
    EXPECT_FALSE(c->monitorGroup()->isVisible()) << "one screen";

    // Segment 0 is terminal-app mode, segment 1 Global. The filter on the controller is checked at
    // once, the card's rows after settle().
    pick(c->modePicker(), 0);
    EXPECT_TRUE(panel().appFilterEnabled());
    settle();
    EXPECT_TRUE(c->whenInactiveGroup()->isVisible());
    pick(c->inactiveBehaviorPicker(), 1);
    EXPECT_EQ(panel().terminalAppInactiveBehavior(), Inactive::hide);

    pick(c->placementPicker(), 1);
    EXPECT_EQ(panel().windowPlacement(), Placement::freeFloating);
    settle();
    EXPECT_FALSE(c->edgeGroup()->isVisible());
    EXPECT_FALSE(c->oppositeSideRow()->isVisible());
    EXPECT_TRUE(c->floatingGroup()->isVisible());
    EXPECT_EQ(c->floatingHelperText()->text(), driftHelp) << "hide, not tuck";
    // Back to tuck while still floating, which swaps the helper text without a change of
    // placement.
    pick(c->inactiveBehaviorPicker(), 0);
    settle();
    EXPECT_EQ(c->floatingHelperText()->text(), hideHelp);

    // Removed so that a file found after the click can only have been written by the reset.
    QFile::remove(panels.preferencesPath);
    QTest::mouseClick(c->resetFloatingButton(), Qt::LeftButton);
    const QRectF home = panel().defaultFloatingFrame(*panel().pinnedScreen(), panel().sidebarEdge());
    EXPECT_EQ(panels.frame(SidebarEdge::right), home);
    EXPECT_TRUE(panels.fileExists()) << "a reset without a saved frame still saves";

    // Undoes both choices, to show that the rows come back as well as go away.
    pick(c->placementPicker(), 0);
    pick(c->modePicker(), 1);
    EXPECT_FALSE(panel().appFilterEnabled());
    settle();
    EXPECT_FALSE(c->whenInactiveGroup()->isVisible());
    EXPECT_TRUE(c->edgeGroup()->isVisible());
}

TEST_F(GeneralPageTest, TheBottomEdgeEditsTheHeightAndNeitherSideIsPicked)
{
    // Set before open(), so the card is built for the bottom edge rather than switched to it.
    panel().setSidebarEdge(SidebarEdge::bottom);
    PanelBehaviorCard *c = open();
    // The index is optional: the picker has segments for left (0) and right (1), and the bottom
    // edge is neither.
    EXPECT_EQ(c->edgePicker()->currentIndex(), std::nullopt);
    EXPECT_FALSE(c->oppositeSideRow()->isVisible());
    EXPECT_EQ(c->sizeTitle()->text(), u"Height");
    EXPECT_EQ(c->sizeSlider()->minimum(), 240);
    EXPECT_EQ(c->sizeSlider()->maximum(), 720);

    // 700 is within the slider's own range, which ends at 720, so it is the panel's limit that has
    // to cut it.
    c->sizeSlider()->setValue(700);
    // The screen's limit is 72 % of its visible height (875): 630.
    EXPECT_EQ(panel().bottomPanelHeight(), 630);
    // The store holds the height the panel accepted, not the 700 asked for.
    EXPECT_EQ(panels.store.sidebarWidth(SidebarEdge::bottom), 630);
    settle();
    EXPECT_EQ(c->sizeValue()->text(), u"630 px");

    pick(c->edgePicker(), 0);
    EXPECT_EQ(panel().sidebarEdge(), SidebarEdge::left);
    settle();
    EXPECT_EQ(c->sizeTitle()->text(), u"Width");
    // The same slider changes range with the edge: up to 720 as a height, up to 520 as a width.
    EXPECT_EQ(c->sizeSlider()->maximum(), 520);
    EXPECT_TRUE(c->oppositeSideRow()->isVisible());
}

TEST_F(GeneralPageTest, AWidthStepClampsWritesTheStoreThenThePanelAndSavesNothing)
{
    panels.store.setSidebarWidth(399.6, SidebarEdge::right);
    PanelBehaviorCard *c = open();
    EXPECT_EQ(c->sizeValue()->text(), u"399 px");
    // From here on the file's presence would show a save.
    QFile::remove(panels.preferencesPath);

    c->sizeSlider()->setValue(450);
    EXPECT_EQ(panels.store.sidebarWidth(SidebarEdge::right), 450);
    EXPECT_EQ(panel().panelWidth(SidebarEdge::right), 450);
    EXPECT_EQ(panels.frame(SidebarEdge::right).width(), 450);
    // Called directly because the slider cannot go past its own range. The result, 520, is the top
    // of the width range.
    PanelBehaviorCard::writeSidebarWidth(panel(), 9000);
    EXPECT_EQ(panels.store.sidebarWidth(SidebarEdge::right), 520);
    EXPECT_EQ(panel().panelWidth(SidebarEdge::right), 520);
    PanelBehaviorCard::writeBottomPanelHeight(panel(), 100);
    EXPECT_EQ(panel().bottomPanelHeight(), 240);
    settle();
    // The panel is on the right edge, so the label shows the width, although the bottom height was
    // written last.
    EXPECT_EQ(c->sizeValue()->text(), u"520 px");
    EXPECT_FALSE(panels.fileExists()) << "a size step is saved with the next write of the preferences";
}

TEST_F(GeneralPageTest, TheMonitorRowListsTheScreensAndPicksThroughTheController)
{
    // Two screens before open(), since the monitor row is hidden with one.
    panels.screens.setScreens({test::FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875), u"DP-1"_s),
                               test::FakeScreenProvider::screen(2, QRectF(1440, 0, 1920, 1080), u"HDMI-1"_s)});
    PanelBehaviorCard *c = open();
    ASSERT_TRUE(c->monitorGroup()->isVisible());
    QComboBox *monitor = c->monitorPicker();
    // "Remember Last Monitor" followed by one item per screen. An item's data carries the screen's
    // number, so screen 2 is "preferred-2".
    ASSERT_EQ(monitor->count(), 3);
    EXPECT_EQ(monitor->itemText(0), u"Remember Last Monitor");
    EXPECT_EQ(monitor->itemText(1), u"DP-1");
    EXPECT_EQ(monitor->itemData(2).toString(), u"preferred-2");
    EXPECT_EQ(monitor->currentIndex(), 0);

    QFile::remove(panels.preferencesPath);
    emit monitor->activated(0);
    EXPECT_FALSE(panels.fileExists()) << "the current choice changes nothing";

    // Both calls are needed: setCurrentIndex moves the selection, and activated, which Qt emits
    // only for a user's choice, tells the card.
    monitor->setCurrentIndex(2);
    emit monitor->activated(2);
    EXPECT_EQ(panel().monitorPlacement().preferredScreenID, 2u);
    EXPECT_TRUE(panels.fileExists());

    // A number beyond 32 bits clears the choice rather than wrapping onto display 0.
    panel().setMonitorPreference(u"preferred-4294967298"_s);
    // The number is 2^32 + 2, so its low 32 bits are 2, the screen chosen above. An empty
    // preference shows that it was refused and not cut down.
    EXPECT_EQ(panel().monitorPlacement().preferredScreenID, std::nullopt);

    panels.screens.setScreens({test::FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875), u"DP-1"_s)});
    settle();
    EXPECT_FALSE(c->monitorGroup()->isVisible()) << "a screen unplugged hides the row";
}

} // namespace
} // namespace qm
