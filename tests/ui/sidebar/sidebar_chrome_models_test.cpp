// The pure rules of the panel's chrome: the header's metrics and orders, the panel
// controls' texts and the tuck tab's arithmetic, the setup screen's states and the
// landscape layout's numbers.

#include "ui/sidebar/sidebar_header_layout.h"
#include "ui/sidebar/sidebar_landscape_layout.h"
#include "ui/sidebar/sidebar_panel_controls_model.h"
#include "ui/sidebar/tmux_setup_screen_model.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;
constexpr auto docked = SidebarWindowPlacement::edgeAnchored;
constexpr auto floating = SidebarWindowPlacement::freeFloating;
namespace Controls = SidebarPanelControls;

TEST(SidebarHeaderLayout, PaddingsAndTitleSizeByWidth)
{
    struct Case {
        SidebarEdge edge;
        double width;
        SidebarHeaderMetrics metrics;
    };
    // The widths sit on both sides of the steps: 319 is the only one with the last flag set, and
    // 360 is the first side width with the roomy values. The bottom edge has those at 200 as well
    // as at 2000, so its width does not matter.
    const Case cases[] = {
        {left, 319, {12, 10, 8, 17, true}},   {left, 359, {12, 10, 8, 18, false}},
        {right, 360, {16, 14, 10, 19, false}}, {bottom, 200, {16, 14, 10, 19, false}},
        {bottom, 2000, {16, 14, 10, 19, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SidebarHeaderMetrics::forPanel(c.edge, c.width), c.metrics) << c.width;
}

TEST(SidebarHeaderLayout, ControlAndClusterOrdersMirrorBetweenTheRightEdgeAndTheOthers)
{
    using C = SidebarHeaderControl;
    using B = SidebarToolbarButton;
    // The two lists are the same controls read in opposite directions, which puts the tuck button
    // last on the right edge and first on the others. A control added to one list belongs at the
    // mirrored place in the other.
    const QList<C> rightOrder{C::pokeButton, C::titleBarDragSpacer, C::panelMoveHandle, C::toolbarShelf,
                              C::tuckButton};
    const QList<C> leftOrder{C::tuckButton, C::toolbarShelf, C::panelMoveHandle, C::titleBarDragSpacer,
                             C::pokeButton};
    EXPECT_EQ(sidebarHeaderControlOrder(right, docked), rightOrder);
    EXPECT_EQ(sidebarHeaderControlOrder(left, docked), leftOrder);
    EXPECT_EQ(sidebarHeaderControlOrder(bottom, docked), leftOrder);
    // A floating panel has no screen edge to tuck into, so the button must be missing whichever
    // edge is passed.
    for (SidebarEdge edge : {left, right, bottom})
        EXPECT_FALSE(sidebarHeaderControlOrder(edge, floating).contains(C::tuckButton));
    EXPECT_EQ(sidebarHeaderControlOrder(right, floating).first(), C::pokeButton);

    // The buttons inside the shelf mirror in the same way, with the bottom edge following the left
    // one.
    EXPECT_EQ(sidebarToolbarClusterOrder(right), (QList<B>{B::lock, B::theme, B::search, B::edit, B::settings}));
    EXPECT_EQ(sidebarToolbarClusterOrder(left), (QList<B>{B::settings, B::edit, B::search, B::theme, B::lock}));
    EXPECT_EQ(sidebarToolbarClusterOrder(bottom), sidebarToolbarClusterOrder(left));

    // Side panels need a width of at least 320, the bottom panel none. The last case shows that
    // the leading flag, when false, hides the controls however wide the panel is.
    EXPECT_FALSE(shouldShowExpandedHeaderControls(true, right, 319));
    EXPECT_TRUE(shouldShowExpandedHeaderControls(true, left, 320));
    EXPECT_TRUE(shouldShowExpandedHeaderControls(true, bottom, 100));
    EXPECT_FALSE(shouldShowExpandedHeaderControls(false, bottom, 2000));
}

TEST(SidebarPanelControls, TuckChevronsAndHelp)
{
    struct Case {
        SidebarEdge edge;
        QString shown, tucked, tab;
    };
    // While the panel is shown the arrow points at its edge, the way it would go; once tucked it
    // points back to the inside. The tab's arrow equals the tucked one for each edge.
    const Case cases[] = {
        {left, "chevron.left", "chevron.right", "chevron.right"},
        {right, "chevron.right", "chevron.left", "chevron.left"},
        {bottom, "chevron.down", "chevron.up", "chevron.up"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Controls::tuckChevronName(c.edge, false), c.shown);
        EXPECT_EQ(Controls::tuckChevronName(c.edge, true), c.tucked);
        EXPECT_EQ(Controls::tuckTabChevronName(c.edge), c.tab);
    }
    EXPECT_EQ(Controls::tuckButtonHelp(false), QStringLiteral("Tuck the sidebar once"));
    EXPECT_EQ(Controls::tuckButtonHelp(true), QStringLiteral("Untuck the sidebar"));
}

TEST(SidebarPanelControls, PushButtonsSayWhatTheyWouldDo)
{
    using D = FloatingWindowNudgeDirection;
    // The hand points away from a side edge, the way windows would be pushed. The bottom edge uses
    // the right-pointing hand too, not an upward one.
    EXPECT_EQ(Controls::pokeSymbol(right), QStringLiteral("hand.point.left.fill"));
    EXPECT_EQ(Controls::pokeSymbol(left), QStringLiteral("hand.point.right.fill"));
    EXPECT_EQ(Controls::pokeSymbol(bottom), QStringLiteral("hand.point.right.fill"));
    EXPECT_EQ(Controls::pokeHelp(true), QStringLiteral("Push overlapping windows once to make room for the sidebar"));
    EXPECT_EQ(Controls::pokeHelp(false), QStringLiteral("Accessibility permission required to move overlapping windows"));

    // Direction and count make up the text: 3 gives the plural "windows", 1 the singular "window".
    const FloatingWindowNudgeProposal three{D::left, 3, 100};
    const FloatingWindowNudgeProposal one{D::up, 1, 0};
    EXPECT_EQ(Controls::floatingPokeButtonHelpText(true, three), QStringLiteral("Push 3 nearby windows left"));
    EXPECT_EQ(Controls::floatingPokeButtonHelpText(true, one), QStringLiteral("Push 1 nearby window up"));
    EXPECT_EQ(Controls::floatingPokeButtonHelpText(true, std::nullopt), QStringLiteral("No nearby windows to nudge"));
    // Missing permission is reported ahead of the proposal, even when there are windows that could
    // be pushed.
    EXPECT_EQ(Controls::floatingPokeButtonHelpText(false, three),
              QStringLiteral("Accessibility permission required to move nearby windows"));
    EXPECT_EQ(Controls::floatingPokeSymbol(one), QStringLiteral("hand.point.up.fill"));
    EXPECT_EQ(Controls::floatingPokeSymbol(FloatingWindowNudgeProposal{D::down, 2, 0}),
              QStringLiteral("hand.point.down.fill"));
    // With no proposal there is no direction to show, and the right-pointing hand stands in.
    EXPECT_EQ(Controls::floatingPokeSymbol(std::nullopt), QStringLiteral("hand.point.right.fill"));

    EXPECT_EQ(Controls::moveHandleSymbol(floating), QStringLiteral("hand.draw"));
    EXPECT_EQ(Controls::moveHandleHelp(floating), QStringLiteral("Drag to move Quillmarsh"));
    EXPECT_EQ(Controls::moveHandleSymbol(docked), QStringLiteral("arrow.up.and.down"));
    EXPECT_EQ(Controls::moveHandleHelp(docked), QStringLiteral("Drag to slide Quillmarsh along the screen edge"));
}

TEST(SidebarPanelControls, TuckTabPlaceAndDrag)
{
    // The fraction is taken of the free travel, not of the whole height. Half of it is 250, so the
    // travel is 500 and the tab takes 132 of the 632.
    EXPECT_DOUBLE_EQ(Controls::tuckTabTop(632, 0.5), 250);
    EXPECT_DOUBLE_EQ(Controls::tuckTabTop(100, 1), 0) << "a panel shorter than the tab draws it at the top";
    // 875 - 100 - 43 leaves 732, and less the same 132 that is 600.
    EXPECT_DOUBLE_EQ(Controls::tuckDragAvailableHeight(875, 100, 43), 600);
    // Here 120 - 132 would be negative; the result stops at 1, so it can serve as a divisor.
    EXPECT_DOUBLE_EQ(Controls::tuckDragAvailableHeight(120, 0, 0), 1);
    // The drag is turned into a share of the available height and added to the start: 0.46 + 60 /
    // 600 = 0.56.
    EXPECT_DOUBLE_EQ(Controls::draggedTuckFraction(0.46, 60, 600), 0.56);
    // A height of 0 counts as 1, giving 0.5 + 3 / 1 = 3.5. The result is not held to the range 0
    // to 1 here, so a caller that needs a fraction within it has to bound it.
    EXPECT_DOUBLE_EQ(Controls::draggedTuckFraction(0.5, 3, 0), 3.5) << "never divides by less than 1";
}

TEST(TmuxSetupScreenModel, EachStateAndThePlaceholder)
{
    using S = TmuxIntegrationStatus::State;
    using R = ThemeColorRole;
    struct Case {
        S state;
        bool hooksLoaded;
        QString title;
        R colour;
        QString label;
        QString primary;
        bool primaryEnabled;
        bool uninstall;
    };
    // The two installed rows differ only in whether the server has loaded the hooks, and only the
    // main button's title changes with it. Uninstalling is offered for the installed, legacy and
    // partial states. Without tmux the main button keeps its title but is disabled.
    const Case cases[] = {
        {S::installed, false, "Reload tmux hooks", R::green, "Installed", "Repair & Reload", true, true},
        {S::installed, true, "Reload tmux hooks", R::green, "Installed", "Repair Hooks", true, true},
        {S::notInstalled, false, "Finish Quillmarsh setup", R::text3, "Not installed", "Install Hooks", true, false},
        {S::legacyInstalled, false, "Repair Quillmarsh setup", R::yellow, "Legacy hooks detected", "Repair Setup", true,
         true},
        {S::partial, false, "Repair Quillmarsh setup", R::yellow, "Partial setup", "Repair Setup", true, true},
        {S::tmuxMissing, false, "tmux not detected", R::red, "tmux not found", "Install Hooks", false, false},
    };
    for (const Case &c : cases) {
        TmuxIntegrationStatus status;
        status.state = c.state;
        status.hooksLoadedInServer = c.hooksLoaded;
        const TmuxSetupScreenModel model = TmuxSetupScreenModel::make(status, std::nullopt, false);
        // Names the state in each failure below. Both installed rows carry the same name, so the
        // main button's title tells them apart.
        SCOPED_TRACE(rawValue(c.state).toStdString());
        EXPECT_EQ(model.title, c.title);
        EXPECT_EQ(model.stateColor, c.colour);
        EXPECT_EQ(model.stateLabel, c.label);
        EXPECT_EQ(model.primaryTitle, c.primary);
        EXPECT_EQ(model.primaryEnabled, c.primaryEnabled);
        // Verifying stays possible in every row, even with tmux missing, as long as nothing is
        // running.
        EXPECT_TRUE(model.verifyEnabled);
        EXPECT_EQ(model.showsUninstall, c.uninstall);
    }

    // The unknown status reads like a setup not yet finished, with a general explanation and none
    // of the optional lines.
    const TmuxSetupScreenModel placeholder =
        TmuxSetupScreenModel::make(TmuxIntegrationStatus::unknown(), QStringLiteral(""), false);
    EXPECT_EQ(placeholder.title, QStringLiteral("Finish Quillmarsh setup"));
    EXPECT_EQ(placeholder.explanation,
              QStringLiteral("Install and verify the tmux hooks so Quillmarsh can track live focus changes."));
    EXPECT_FALSE(placeholder.version);
    EXPECT_FALSE(placeholder.lastEvent);
    EXPECT_TRUE(placeholder.checks.isEmpty());
    EXPECT_FALSE(placeholder.message) << "an empty message shows nothing";
}

TEST(TmuxSetupScreenModel, BusyChecksVersionAndLastEvent)
{
    TmuxIntegrationStatus status;
    status.state = TmuxIntegrationStatus::State::installed;
    status.tmuxVersion = QStringLiteral("");
    status.nextStepText = QStringLiteral("Start tmux.");
    // An event of an earlier day shows its time only (09:05 UTC, read in UTC).
    status.hookContextUpdatedAt = Date::fromSecondsSince1970(1700000000 - 1700000000 % 86400 + 9 * 3600 + 5 * 60);
    status.checks = {{"tmux", "tmux installed", "tmux 3.4", TmuxIntegrationCheck::State::pass},
                     {"events", "Hook events", "None yet", TmuxIntegrationCheck::State::info}};
    const TmuxSetupScreenModel busy = TmuxSetupScreenModel::make(status, QStringLiteral("Installing"), true,
                                                                 QLocale(QLocale::German, QLocale::Germany));
    // The busy flag disables all three buttons, although the installed state alone would enable
    // them.
    EXPECT_FALSE(busy.primaryEnabled);
    EXPECT_FALSE(busy.verifyEnabled);
    EXPECT_FALSE(busy.uninstallEnabled);
    EXPECT_FALSE(busy.version) << "an empty version shows nothing";
    // Stops the test here if there is no text, since the next lines dereference it.
    ASSERT_TRUE(busy.lastEvent);
    EXPECT_TRUE(busy.lastEvent->startsWith(QStringLiteral("Last event ")));
    // 1700000000 lies 80000 seconds past midnight UTC; taking these off and adding 32700 gives
    // 09:05 of that day in 2023. A date in the text would therefore show that year.
    EXPECT_FALSE(busy.lastEvent->contains(QStringLiteral("2023"))) << busy.lastEvent->toStdString();
    // A next step given by the status becomes the explanation.
    EXPECT_EQ(busy.explanation, QStringLiteral("Start tmux."));
    // Must hold before the checks are indexed.
    ASSERT_EQ(busy.checks.size(), 2);
    EXPECT_EQ(busy.checks[0].symbol, QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(busy.checks[0].color, ThemeColorRole::green);
    EXPECT_EQ(busy.checks[1].symbol, QStringLiteral("circle.dashed"));
    // No check above has the warning or fail state, so the colour and symbol functions are asked
    // directly.
    EXPECT_EQ(tmuxIntegrationColor(TmuxIntegrationCheck::State::warning), ThemeColorRole::yellow);
    EXPECT_EQ(tmuxIntegrationCheckSymbol(TmuxIntegrationCheck::State::fail), QStringLiteral("xmark.circle.fill"));
    EXPECT_EQ(busy.message, QStringLiteral("Installing"));
}

TEST(SidebarLandscapeLayout, ColumnWidthsCardsPerColumnAndGroups)
{
    // Each column fits a share of the width between a floor and a ceiling: 22%, 20% and 18%. At
    // 1600 these give 352, 320 and 288. At 1000 they would give 220, 200 and 180 and the floors
    // apply; at 2000 they would give 440, 400 and 360 and the ceilings apply.
    EXPECT_EQ(SidebarLandscapeColumnWidths::forWidth(1000), (SidebarLandscapeColumnWidths{280, 300, 260}));
    const SidebarLandscapeColumnWidths wide = SidebarLandscapeColumnWidths::forWidth(1600);
    EXPECT_DOUBLE_EQ(wide.header, 352);
    EXPECT_DOUBLE_EQ(wide.module, 320);
    EXPECT_DOUBLE_EQ(wide.footer, 288);
    EXPECT_EQ(SidebarLandscapeColumnWidths::forWidth(2000), (SidebarLandscapeColumnWidths{380, 390, 340}));

    // The third card appears at a height of exactly 560, not one point earlier.
    EXPECT_EQ(landscapeModulesPerColumn(559), 2);
    EXPECT_EQ(landscapeModulesPerColumn(560), 3);

    const QList<int> seven{1, 2, 3, 4, 5, 6, 7};
    // Groups fill in order and the last one keeps the remainder: seven by twos leaves 7 alone.
    EXPECT_EQ(landscapeModuleGroups(seven, 2), (QList<QList<int>>{{1, 2}, {3, 4}, {5, 6}, {7}}));
    EXPECT_EQ(landscapeModuleGroups(seven.mid(0, 5), 3), (QList<QList<int>>{{1, 2, 3}, {4, 5}}));
    // A size of 0 counts as 1, so each card gets a column of its own.
    EXPECT_EQ(landscapeModuleGroups(seven.mid(0, 2), 0), (QList<QList<int>>{{1}, {2}}));
    // No cards give no groups at all, rather than one empty group.
    EXPECT_TRUE(landscapeModuleGroups(QList<int>{}, 2).isEmpty());
}

} // namespace
} // namespace qm
