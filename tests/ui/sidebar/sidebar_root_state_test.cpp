/*
 * Drives a SidebarRootState without building its view: changes go in through the store, the theme,
 * the collapse state or the state's own methods, and the tests read back its values, the panel's
 * size and the refreshes the fixture records. The state listens to the store, so a poll result or
 * a width set there shows its effect right after the call. The answers of tmux checks come later,
 * through the event loop, so those tests pump events until a flag changes before they compare
 * anything.
 */
#include "ui/sidebar/sidebar_root_test_support.h"

#include "store/dashboard_state.h"
#include "store/tmux_project_state.h"
#include "ui/sidebar/tmux_integration_setup.h"

#include <QtCore/QSemaphore>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::RootFixture;
using Field = SidebarStoreField;
using RootField = SidebarRootField;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

// Builds states over one RootFixture. GoogleTest makes a new object of this class for each test,
// so the store, the defaults and the recorded refreshes start afresh. The states are built on the
// fixture's members; as locals of the test body they go before it does.
class SidebarRootStateTest : public ::testing::Test {
protected:
    RootFixture f;

    // Each call makes a separate state, also for an edge that has one already. The dependencies
    // are put together at the call, but the fixture's tmuxStatus is read only when a check runs,
    // so a test may change it afterwards.
    std::unique_ptr<SidebarRootState> state(SidebarEdge edge = right)
    {
        // A controller made earlier by the test is kept, so both look at the same panels.
        if (!f.controller)
            f.make();
        return std::make_unique<SidebarRootState>(f.store, *f.controller, edge, *f.theme,
                                                  f.rootDependencies().state);
    }
};

TEST_F(SidebarRootStateTest, StartsFromTheDefaultsOfANewPanel)
{
    auto s = state();
    const SidebarRootValues &v = s->values();
    EXPECT_EQ(v.selectedSidebarView, SidebarViewMode::overview);
    EXPECT_EQ(v.globalProjectDateRange, GlobalProjectDateRange::today);
    EXPECT_EQ(v.globalProjectSortMode, GlobalProjectSortMode::recentActivity);
    EXPECT_EQ(v.globalProjectFilterMode, GlobalProjectFilterMode::all);
    EXPECT_FALSE(v.selectedSinceLastFocusPopover);
    EXPECT_EQ(s->tmuxIntegrationStatus(), TmuxIntegrationStatus::unknown());
    EXPECT_FALSE(s->hasLoadedTmuxIntegrationStatus());
    EXPECT_EQ(v.commandStagingDraftKind, CommandStagingItemKind::command);
    EXPECT_FALSE(v.themeChangeMessageID.isNull());
    // A second state gets an ID of its own; the ID is neither a constant nor shared.
    EXPECT_NE(state()->values().themeChangeMessageID, v.themeChangeMessageID);
}

TEST_F(SidebarRootStateTest, AStoreWidthMoreThanHalfAPointOffResizesTheSidePanel)
{
    f.make();
    auto s = state(right);
    // The limits below are counted from this 400, so another starting width ends the test here.
    ASSERT_EQ(f.controller->panelWidth(right), 400);
    // The store takes the value, the panel keeps its width.
    f.store.setSidebarWidth(400.5, right);
    // The difference is exactly 0.5, and only more than that resizes the panel.
    EXPECT_EQ(f.controller->panelWidth(right), 400);
    // The comparison is with the panel's width: 400.51 is 0.51 away from its 400, but just 0.01
    // from the 400.5 the store held before.
    f.store.setSidebarWidth(400.51, right);
    EXPECT_DOUBLE_EQ(f.controller->panelWidth(right), 400.51);

    auto b = state(bottom);
    const double height = f.controller->bottomPanelHeight();
    f.store.setSidebarWidth(height + 40, bottom);
    EXPECT_EQ(f.controller->bottomPanelHeight(), height) << "the bottom edge ignores store widths";
}

TEST_F(SidebarRootStateTest, ANewProjectResetsThePathFlagClosesThePopoverAndAsksForAFileTree)
{
    auto s = state();
    // Read anew from the store at each call. The token counts the requests for a new file tree.
    const auto token = [this] { return f.store.tmuxProject().tmuxFileTreeRefreshToken; };
    // Sets both values again before each change, so that a reset can be told from a value that was
    // never set.
    const auto mark = [&] {
        s->set<RootField::HeaderShowsFullPath>(true);
        s->set<RootField::SelectedSinceLastFocusPopover>(SinceLastFocusPopoverKind::git);
    };
    mark();
    // Going from no project to the first one counts as a change.
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/work/app/src"), QStringLiteral("/work/app")));
    EXPECT_FALSE(s->values().headerShowsFullPath);
    EXPECT_FALSE(s->values().selectedSinceLastFocusPopover);
    EXPECT_EQ(token(), 1);

    // Another folder of the same project: only the path flag.
    mark();
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/work/app/docs"), QStringLiteral("/work/app")));
    EXPECT_FALSE(s->values().headerShowsFullPath);
    EXPECT_EQ(s->values().selectedSinceLastFocusPopover, SinceLastFocusPopoverKind::git);
    EXPECT_EQ(token(), 1);

    // No project at all is a change too.
    mark();
    f.store.clearTmuxContextForSetupState();
    EXPECT_FALSE(f.store.currentProjectPath());
    EXPECT_FALSE(s->values().headerShowsFullPath);
    EXPECT_FALSE(s->values().selectedSinceLastFocusPopover);
    EXPECT_EQ(token(), 2);
}

TEST_F(SidebarRootStateTest, DemoModeOnSelectsOverviewAndExpandsEverythingWithoutSaving)
{
    auto s = state();
    f.collapse.loadIfNeeded();
    f.collapse.toggleSection(QStringLiteral("gitHistory"));
    // Taken after the toggle has been saved, so the comparison below would notice if demo mode
    // wrote its expanded state.
    const auto stored = f.defaults.string(SidebarCollapseState::sectionsKey);
    s->selectView(SidebarViewMode::git);
    f.store.set<Field::IsDemoModeEnabled>(true);
    ASSERT_TRUE(f.store.dashboard().isDemoModeEnabled);
    EXPECT_EQ(s->values().selectedSidebarView, SidebarViewMode::overview);
    EXPECT_TRUE(f.collapse.collapsedSections().isEmpty());
    EXPECT_TRUE(f.collapse.collapsedSubheadings().isEmpty());
    EXPECT_EQ(f.defaults.string(SidebarCollapseState::sectionsKey), stored);

    // Another tab and a collapsed section are set up again, since otherwise nothing would show
    // whether switching off resets them.
    s->selectView(SidebarViewMode::agent);
    f.collapse.toggleSection(QStringLiteral("notes"));
    f.store.set<Field::IsDemoModeEnabled>(false);
    EXPECT_EQ(s->values().selectedSidebarView, SidebarViewMode::agent) << "off changes nothing";
    EXPECT_TRUE(f.collapse.isSectionCollapsed(QStringLiteral("notes")));
}

TEST_F(SidebarRootStateTest, TheGitAndGlobalTabsAndExpandingGitActivityRefreshTheChosenRange)
{
    auto s = state();
    s->selectView(SidebarViewMode::files);
    EXPECT_TRUE(f.refreshes.isEmpty());
    s->selectView(SidebarViewMode::git);
    ASSERT_EQ(f.refreshes.size(), 1) << "once, through the change";
    EXPECT_EQ(f.refreshes[0].label, QStringLiteral("today"));
    EXPECT_TRUE(f.refreshes[0].force);
    s->selectView(SidebarViewMode::git);
    EXPECT_EQ(f.refreshes.size(), 2) << "a click on the selected tab refreshes too";

    // Choosing a range and then the tab add one refresh between them, from two to three.
    s->set<RootField::GlobalProjectDateRange>(GlobalProjectDateRange::sevenDays);
    s->selectView(SidebarViewMode::global);
    ASSERT_EQ(f.refreshes.size(), 3);
    EXPECT_EQ(f.refreshes[2].label, QStringLiteral("in 7 days"));
    // Seconds divided by 86400 give days. The tolerance of 0.05 days is 72 minutes, enough for the
    // hour that a clock change may add or take.
    EXPECT_NEAR(f.refreshes[2].range.until->secondsSince(f.refreshes[2].range.since) / 86400, 7, 0.05);

    f.collapse.loadIfNeeded();
    s->toggleModuleCollapse(SidebarModuleID::globalGitActivity, QStringLiteral("globalGitActivity"));
    EXPECT_EQ(f.refreshes.size(), 3) << "collapsing does not refresh";
    s->toggleModuleCollapse(SidebarModuleID::globalGitActivity, QStringLiteral("globalGitActivity"));
    EXPECT_EQ(f.refreshes.size(), 4) << "expanding does";
}

TEST_F(SidebarRootStateTest, OneModuleEditModeAndWhenTheTextSizeControlsShow)
{
    auto s = state();
    using M = SidebarModuleID;
    EXPECT_FALSE(s->shouldShowModuleFontControls(M::goal));
    s->toggleModuleScopedEdit(M::goal);
    s->toggleModuleScopedEdit(M::notes);
    EXPECT_EQ(s->values().moduleScopedEditModule, M::notes) << "only the last one";
    EXPECT_TRUE(s->shouldShowModuleFontControls(M::notes));
    EXPECT_FALSE(s->shouldShowModuleFontControls(M::goal));
    s->toggleModuleScopedEdit(M::notes);
    EXPECT_FALSE(s->values().moduleScopedEditModule);

    s->set<RootField::IsModuleReorderMode>(true);
    EXPECT_TRUE(s->shouldShowModuleFontControls(M::goal));
    // In reorder mode the two questions part for this module: it counts as being edited, yet gets
    // no controls from here.
    EXPECT_FALSE(s->shouldShowModuleFontControls(M::sinceLastFocus));
    EXPECT_TRUE(s->isEditingModuleFontControls(M::sinceLastFocus));
}

TEST_F(SidebarRootStateTest, WidthsAndTheHeightRulesReadTheScreenAndThePaddings)
{
    f.make();
    // Just under the limit; 360 itself is no longer compact.
    f.store.setSidebarWidth(359.9, right);
    auto s = state(right);
    EXPECT_TRUE(s->isCompactWidth());
    f.store.setSidebarWidth(360, right);
    EXPECT_FALSE(s->isCompactWidth());
    // The bottom panel's width is that of the fake screen, not a stored side width.
    EXPECT_EQ(state(bottom)->currentSidebarWidth(), 1440);
    EXPECT_FALSE(state(bottom)->isCompactWidth());

    EXPECT_EQ(s->usableScreenHeight(), 875);
    // Four fifths of the 875 points.
    EXPECT_EQ(s->maxTallModuleHeight(), 700);
    f.theme->setRightTopEdgePadding(100);
    f.theme->setRightBottomEdgePadding(25);
    // 875 less the paddings of 100 and 25. The two heights below follow from it: 562.5 is three
    // quarters of 750, and 225 is three tenths.
    EXPECT_EQ(s->usableScreenHeight(), 750);
    EXPECT_EQ(s->defaultFileTreeHeight(), 562.5);
    EXPECT_EQ(s->defaultOverviewFileTreeHeight(), 225);
    EXPECT_EQ(state(bottom)->usableScreenHeight(), 875) << "no paddings on the bottom edge";
    EXPECT_EQ(state(left)->usableScreenHeight(), 875);
}

TEST_F(SidebarRootStateTest, OnlyTheLatestTmuxCheckAppliesItsStatus)
{
    auto s = state();
    TmuxIntegrationStatus missing;
    missing.state = TmuxIntegrationStatus::State::tmuxMissing;
    f.tmuxStatus = missing;
    s->refreshTmuxIntegrationStatus();
    f.tmuxStatus = test::installedStatus();
    s->refreshTmuxIntegrationStatus();
    ASSERT_TRUE(test::processEventsUntil([&] { return s->hasLoadedTmuxIntegrationStatus(); }));
    // One more pass, so that an answer of the first check still waiting in the queue would be
    // delivered and show up in the status.
    QCoreApplication::processEvents();
    EXPECT_EQ(s->tmuxIntegrationStatus().state, TmuxIntegrationStatus::State::installed);
    EXPECT_FALSE(s->shouldShowTmuxSetupScreen());

    // A status that needs attention empties the store's tmux context.
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/work/app"), QStringLiteral("/work/app")));
    f.tmuxStatus = missing;
    s->refreshTmuxIntegrationStatus();
    ASSERT_TRUE(test::processEventsUntil([&] { return s->shouldShowTmuxSetupScreen(); }));
    EXPECT_FALSE(f.store.tmuxProject().tmuxFocusedPane);
    EXPECT_EQ(f.store.tmuxProject().tmuxStatusText, QStringLiteral("Waiting for tmux setup..."));
}

TEST_F(SidebarRootStateTest, AnInstallBeforeTheFirstCheckCameBackShowsTheModules)
{
    // The first check hangs; the install's own check replaces it, and counts as loaded.
    QSemaphore gate;
    // Counted on the worker and read by the test, hence atomic.
    std::atomic<int> calls{0};
    f.tmuxStatus = test::installedStatus();
    SidebarRootState::Dependencies d = f.rootDependencies().state;
    // Only the check is replaced; the install still gives the fixture's result. The lambda refers
    // to locals of this test, so no check may outlive them.
    d.detectTmuxStatus = [&] {
        // The semaphore starts empty, so the first call blocks here until the release at the end,
        // while later calls return at once.
        if (++calls == 1)
            gate.acquire();
        return f.tmuxStatus;
    };
    f.make();
    SidebarRootState s(f.store, *f.controller, right, *f.theme, d);
    s.refreshTmuxIntegrationStatus();
    // The first check must already hang before the install starts; otherwise the install's own
    // check could be the call that blocks.
    ASSERT_TRUE(test::processEventsUntil([&] { return calls == 1; }));
    s.runTmuxIntegrationAction(TmuxIntegrationAction::installOrRepair);
    ASSERT_TRUE(test::processEventsUntil([&] { return !s.values().isRunningTmuxIntegrationAction; }));
    EXPECT_TRUE(s.hasLoadedTmuxIntegrationStatus());
    EXPECT_FALSE(s.shouldShowTmuxSetupScreen());
    EXPECT_EQ(s.values().tmuxIntegrationMessage, QStringLiteral("Tmux integration installed."));
    // The release has to come before the wait, which would otherwise never end, and the wait
    // before gate and calls go out of scope.
    gate.release();
    s.tmuxIntegrationSetup().waitForDone();
}

} // namespace
} // namespace qm
