/*
 * Drives the since-last-focus card inside a real sidebar root view and compares its widgets with
 * the store and the root state. Demo mode supplies the focus data; clicks write to the root state,
 * and the card redraws from it once events have run, so the cases change one side, call settle()
 * and read the other. Widgets can be replaced by such a redraw, which is why they are mostly
 * fetched anew through the fixture and held in a QPointer where their deletion matters. The last
 * cases build one row, popover or group directly, without the sidebar.
 */
#include "ui/sidebar/sidebar_root_test_support.h"
#include "ui/view_grabs.h"

#include "models/viewer_content.h"
#include "store/dashboard_state.h"
#include "store/focus_tracking_state.h"
#include "store/tmux_project_state.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/modules/since_last_focus/focus_activity_group_view.h"
#include "ui/modules/since_last_focus/since_last_focus_baseline_picker.h"
#include "ui/modules/since_last_focus/since_last_focus_body.h"
#include "ui/modules/since_last_focus/since_last_focus_entry_row.h"
#include "ui/modules/since_last_focus/since_last_focus_hero_panel.h"
#include "ui/modules/since_last_focus/since_last_focus_idle_line.h"
#include "ui/modules/since_last_focus/since_last_focus_module.h"
#include "ui/modules/since_last_focus/since_last_focus_popover.h"
#include "ui/kit/text_run_line.h"
#include "ui/kit/wrapped_text_list.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/font_size.h"

#include "base/uuid_text.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace qm {
namespace {

using M = SidebarModuleID;
using Kind = SinceLastFocusPopoverKind;
using RootField = SidebarRootField;

// Holds the sidebar under test and what its module reports. The view and module pointers are
// borrowed: they go stale when the controller is destroyed, so a case that does this clears them
// first. The two lists record diffs handed to the viewer and folders whose repository was looked
// up.
class SinceLastFocusCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is in place before the root views are made, and it keeps the view it creates
        // so that a case can call the module directly.
        f.registry.registerModule(M::sinceLastFocus, [this](const SidebarModuleContext &c) {
            module = new SinceLastFocusModuleView(
                c, [this](const ViewerContent &content) { shown.append(content); },
                [this](const QString &folder) -> std::optional<QString> {
                    // The repository lookup is faked: it notes the folder and gives a fixed root,
                    // so a case can tell both whether a lookup took place and whether its answer
                    // was used.
                    searchedFolders.append(folder);
                    return QStringLiteral("/elsewhere/repo");
                });
            return module;
        });
        f.makeWithRootViews();
        view = f.root(SidebarEdge::right);
        // The card has to be open before a case starts, because body() and the helpers built on it
        // read the section's current body.
        f.enableOnlyModules({M::sinceLastFocus});
        f.expandModuleCard(M::sinceLastFocus);
        settle();
    }
    // By now the outcome of the case is known, and f still exists because members are destroyed
    // after this body. The view may be null here if the case tore the panel down.
    ~SinceLastFocusCardTest() override { test::saveGrabIfFailed(view, QStringLiteral("since-last-focus")); }

    // Handling one event can post another, such as a redraw that follows a state change; the
    // second pass gives those a turn.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void demo(bool on = true)
    {
        f.store.set<SidebarStoreField::IsDemoModeEnabled>(on);
        settle();
    }
    SidebarSection *section() const
    {
        // Looked up from the root on every call instead of being stored, so a card rebuilt in
        // between cannot leave an old pointer behind.
        return view->mainContent()->moduleList()->card(M::sinceLastFocus)->section();
    }
    // Gives null when the section's body is missing or of another type, so cases assert it before
    // reading further.
    SinceLastFocusBody *body() const { return qobject_cast<SinceLastFocusBody *>(section()->body()); }
    SidebarRootState &state() const { return view->state(); }
    const FocusTrackingState &tracking() const { return f.store.focusTracking(); }
    QList<QAction *> menuActions() const { return body()->picker()->baselineMenu()->actions(); }
    SinceLastFocusHeroCell *cell(Kind kind) const { return body()->heroPanel()->cell(kind); }

    test::RootFixture f;
    SidebarRootView *view = nullptr;
    SinceLastFocusModuleView *module = nullptr;
    QList<ViewerContent> shown;
    QStringList searchedFolders;
};

TEST_F(SinceLastFocusCardTest, WithoutASummaryOnlyTheSentenceShows)
{
    // The rest depends on a store that starts without focus data; demo() has not been called yet.
    ASSERT_FALSE(tracking().sinceLastFocusSummary);
    ASSERT_TRUE(body());
    EXPECT_EQ(section()->subtitle(), std::nullopt);
    EXPECT_TRUE(body()->emptyLabel()->isVisibleTo(body()));
    EXPECT_EQ(body()->emptyLabel()->text(), "No prior focus span recorded for this project yet.");
    EXPECT_FALSE(body()->resizable()->isVisibleTo(body()));

    // The sentence stands in the scale of the Recent Focuses rows that take its place:
    // designed at 11 to their first line's 10, not a third larger than that.
    const double sentence = fontSize(body()->emptyLabel()->font());
    // The sentence's size is taken before this call, because the rows it is compared with only
    // exist once there is data.
    demo();
    ASSERT_FALSE(body()->entryRows().isEmpty());
    // Comparing the ratio, 1.1 within 0.01, instead of two point sizes lets any common font scale
    // cancel out.
    EXPECT_NEAR(sentence / fontSize(body()->entryRows().first()->labelLine()->textFont()), 11.0 / 10, 0.01);
}

TEST_F(SinceLastFocusCardTest, ASummaryShowsItsTimesHeroCountsPickerAndRecentFocuses)
{
    demo();
    ASSERT_TRUE(tracking().sinceLastFocusSummary);
    // This refers into the store's own summary and holds only while that is not replaced. Nothing
    // below changes the store or runs events.
    const SinceLastFocusSummary &summary = *tracking().sinceLastFocusSummary;
    ASSERT_TRUE(body());
    EXPECT_FALSE(body()->emptyLabel()->isVisibleTo(body()));
    ASSERT_TRUE(section()->subtitle());
    EXPECT_TRUE(section()->subtitle()->startsWith("Last "));
    EXPECT_TRUE(section()->subtitle()->contains("Current "));
    EXPECT_TRUE(body()->heroPanel()->isVisibleTo(body()));
    EXPECT_FALSE(body()->idleLine()->isVisibleTo(body()));
    EXPECT_EQ(cell(Kind::tools)->title(), "TOOLS");
    // The expected count is read from the summary, so the demo data can change without breaking
    // this check.
    EXPECT_EQ(cell(Kind::tools)->valueText(), QString::number(summary.toolCallDelta));
    // Green marks a count above zero, so this also relies on the demo data holding at least one
    // tool call.
    EXPECT_EQ(cell(Kind::tools)->value().first().color, ThemeColorRole::green);
    EXPECT_EQ(cell(Kind::git)->title(), "FILES");
    EXPECT_EQ(cell(Kind::processes)->title(), "PROC");
    const SinceLastFocus::LineSums sums = SinceLastFocus::lineSums(summary.gitActivities);
    EXPECT_EQ(cell(Kind::lines)->valueText(),
              QStringLiteral("+%1/-%2").arg(sums.additions).arg(sums.deletions));

    SinceLastFocusBaselinePicker *picker = body()->picker();
    ASSERT_TRUE(picker->isVisibleTo(body()));
    EXPECT_EQ(picker->objectName(), "since-last-focus-baseline-menu");
    EXPECT_EQ(picker->toolTip(), "Choose which previous focus to compare against");
    EXPECT_EQ(picker->prefix(), "Since last focus at");
    // At least two spans are needed here, and other cases pick the second one from the menu.
    const qsizetype entries = tracking().sinceLastFocusHistory.size();
    ASSERT_GE(entries, 2);
    const QList<QAction *> actions = menuActions();
    // The two extra actions are the automatic choice and the separator, so history entry i sits at
    // action i + 2.
    ASSERT_EQ(actions.size(), entries + 2);
    EXPECT_EQ(actions[0]->text(), "Since last focus (automatic)");
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->text().startsWith("Since focus at "));
    EXPECT_TRUE(body()->recentFocuses()->label()->text().startsWith("Recent Focuses"));
    // The card lists at most five spans while the menu offers the whole history: seven entries
    // would give five rows and nine actions.
    EXPECT_EQ(body()->entryRows().size(), std::min<qsizetype>(entries, 5));
}

TEST_F(SinceLastFocusCardTest, AChosenSpanWithoutASummaryLeavesTheAutomaticBaselineNamedAndLeavingTheHistoryClearsIt)
{
    demo();
    // With a popover open the choice also closes it, which redraws the card; without
    // one nothing the card shows changes.
    for (const std::optional<Kind> open : {std::optional(Kind::tools), std::optional<Kind>()}) {
        SCOPED_TRACE(open ? "popover open" : "no popover");
        // Both fields are reset so that the second round starts without the choice made in the
        // first; otherwise choosing the same span again would change nothing and prove nothing.
        state().set<RootField::SelectedSinceLastFocusSpanID>(std::nullopt);
        state().set<RootField::SelectedSinceLastFocusPopover>(open);
        settle();
        // Action 3 is history entry 1, after the automatic choice, the separator and entry 0. The
        // menu is read anew because a redraw may have rebuilt its actions.
        menuActions()[3]->trigger();
        settle();
        // The state keeps a QUuid while the history holds the ID as text, so the text is parsed
        // before the two are compared.
        EXPECT_EQ(state().values().selectedSinceLastFocusSpanID, uuidFromText(tracking().sinceLastFocusHistory[1].id));
        EXPECT_EQ(state().values().selectedSinceLastFocusPopover, std::nullopt);
        // The focus history holds no such span: the automatic summary shows, and the picker says so.
        EXPECT_EQ(body()->picker()->prefix(), "Since last focus at");
        // Qt ticks a checkable action as soon as it is triggered. The card therefore has to put
        // the tick back on the automatic choice itself, even in the round where no redraw would do
        // it.
        EXPECT_TRUE(menuActions()[0]->isChecked());
        EXPECT_FALSE(menuActions()[3]->isChecked());
    }

    // Leaving demo mode takes the history away, and a choice pointing into it must not outlive it.
    demo(false);
    EXPECT_EQ(state().values().selectedSinceLastFocusSpanID, std::nullopt);
}

TEST_F(SinceLastFocusCardTest, CellsOpenSwitchAndClosePopovers)
{
    demo();
    // The click reaches the root state first, and the popover follows from that state; both are
    // checked to show that neither runs ahead of the other.
    cell(Kind::tools)->click();
    settle();
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, Kind::tools);
    ASSERT_TRUE(body()->popover());
    EXPECT_EQ(body()->popover()->titleLabel()->text(), "Tool Calls");
    EXPECT_FALSE(body()->popover()->findChildren<FocusActivityGroupView *>().isEmpty());
    test::saveGrabIfFailed(body()->popover(), QStringLiteral("since-last-focus-tools"));

    // One click on another cell is enough to switch. The open popover does not have to be closed
    // first.
    cell(Kind::commits)->click();
    settle();
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, Kind::commits);
    ASSERT_TRUE(body()->popover());
    EXPECT_EQ(body()->popover()->kind(), Kind::commits);
    // The width is measured on the body inside the popover, since the popover's own frame may add
    // to the outer width.
    EXPECT_EQ(body()->popover()->findChild<QWidget *>("sinceLastFocusPopoverBody")->width(),
              SinceLastFocusPopover::contentWidth);

    // A second click on the cell whose popover is open closes it, and the state goes back to no
    // kind at all.
    cell(Kind::commits)->click();
    settle();
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, std::nullopt);
    EXPECT_FALSE(body()->popover());
}

TEST_F(SinceLastFocusCardTest, ThePopoverFollowsTheRootStateAndItsDismissalClearsOnlyItsOwnKind)
{
    demo();
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::processes);
    settle();
    ASSERT_TRUE(body()->popover());
    const QList<FocusActivityGroupView *> groups = body()->popover()->findChildren<FocusActivityGroupView *>();
    // Started and stopped processes form two groups in this order, so the demo data must contain
    // both; a missing one would shorten the list and stop the case before the indexing below.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]->titleLabel()->text(), "Processes Started");
    EXPECT_EQ(groups[0]->group().tint, ThemeColorRole::orange);
    EXPECT_EQ(groups[1]->titleLabel()->text(), "Processes Stopped");
    EXPECT_EQ(groups[1]->group().tint, ThemeColorRole::red);
    test::saveGrabIfFailed(body()->popover(), QStringLiteral("since-last-focus-processes"));

    // Another kind chosen before the old popover is dismissed: the dismissal leaves it.
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::git);
    // There is no settle() before this line on purpose. The popover on screen is still the one for
    // processes while the state already says git; running events first would swap it and the
    // overlap would be lost.
    body()->popover()->hide();
    settle();
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, Kind::git);
    ASSERT_TRUE(body()->popover());
    // The popover now open belongs to the newer choice, so the late dismissal neither cleared the
    // state nor kept the next one from opening.
    EXPECT_EQ(body()->popover()->kind(), Kind::git);

    // Dismissed by the platform (a click elsewhere): cleared.
    body()->popover()->hide();
    settle();
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, std::nullopt);

    // Cleared by the root view: the popup closes.
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::commits);
    settle();
    // Held in a QPointer because closing may delete the popover or only hide it. The check at the
    // end accepts either, and the pointer turns null instead of dangling.
    QPointer<SinceLastFocusPopover> popover = body()->popover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    state().set<RootField::SelectedSinceLastFocusPopover>(std::nullopt);
    settle();
    EXPECT_TRUE(!popover || !popover->isVisible());
}

// The card folded away under an open popover: it is gone as if dismissed. The panel torn
// down under one (a quit, a panel built anew) takes it along, and the panel's state,
// which goes first, is told nothing.
TEST_F(SinceLastFocusCardTest, AnOpenPopoverGoesWithItsCardAndWithItsPanel)
{
    demo();
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::tools);
    settle();
    QPointer<SinceLastFocusPopover> popover = body()->popover();
    ASSERT_TRUE(popover);
    // Collapsing needs the key under which the overview stores this card's state, which comes from
    // the same card description that the sidebar uses.
    const QString key = sidebarModuleCardInfo(M::sinceLastFocus, SidebarViewMode::overview)->collapseKey;
    state().toggleModuleCollapse(M::sinceLastFocus, key);
    settle();
    // A null QPointer means the popover was really deleted; a hidden one left alive would fail
    // here.
    EXPECT_FALSE(popover);
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, std::nullopt);

    // The card is unfolded again first, because the second half needs a popover open under a
    // visible card.
    state().toggleModuleCollapse(M::sinceLastFocus, key);
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::git);
    settle();
    popover = body()->popover();
    ASSERT_TRUE(popover);
    // Both pointers would dangle once the controller is gone, and the fixture's destructor still
    // passes view to the grab helper.
    view = nullptr;
    module = nullptr;
    f.controller.reset();
    // No events run between the reset and this check, so the teardown itself must delete the
    // popover and may not leave it to a later event.
    EXPECT_FALSE(popover);
}

// The popover's title names its list: a group of the same name does not say it again;
// groups with names of their own keep them.
TEST_F(SinceLastFocusCardTest, APopoverShowsItsTitleOnce)
{
    demo();
    // Reads the popover that is open at the time of the call, so the same helper serves every kind
    // shown below.
    const auto shownTexts = [this] {
        QStringList texts;
        for (const QLabel *label : body()->popover()->findChildren<QLabel *>()) {
            // Labels that exist but are hidden do not count, since only a title the user can see
            // twice would be a repetition.
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    };
    for (const auto &[kind, title] : {std::pair{Kind::git, "File Changes"}, std::pair{Kind::tools, "Tool Calls"},
                                      std::pair{Kind::commits, "Commits"}}) {
        SCOPED_TRACE(title);
        state().set<RootField::SelectedSinceLastFocusPopover>(kind);
        // Kinds follow one another without a close in between, so titles left over from the
        // previous list would show up in the count too.
        settle();
        ASSERT_TRUE(body()->popover());
        ASSERT_FALSE(body()->popover()->findChildren<FocusActivityGroupView *>().isEmpty());
        // The count compares whole label texts, so a longer text that merely contains the title
        // does not add to it.
        EXPECT_EQ(shownTexts().count(QString::fromLatin1(title)), 1);
    }
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::processes);
    settle();
    ASSERT_TRUE(body()->popover());
    // Here the title and the group names differ, so both have to be visible: the first names the
    // list, the others tell its two halves apart.
    EXPECT_EQ(shownTexts().count(QStringLiteral("Process Changes")), 1);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Processes Started")));
}

TEST_F(SinceLastFocusCardTest, AnOpenPopoverShowsANewSummaryOfTheSameFocusInPlace)
{
    demo();
    state().set<RootField::SelectedSinceLastFocusPopover>(Kind::tools);
    settle();
    QPointer<SinceLastFocusPopover> popover = body()->popover();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->isVisible());
    // A copy, because the store replaces its summary below and a reference would then show the new
    // values on both sides of the comparison.
    const SinceLastFocusSummary before = *tracking().sinceLastFocusSummary;
    const QString times = popover->timesLine()->accessibleName();
    int dismissals = 0;
    // The popover could close and a new one open before the checks run. Counting dismissals
    // catches that even if the final state looks right.
    QObject::connect(popover, &SinceLastFocusPopover::dismissed, [&dismissals] { ++dismissals; });

    // An hour on, the same focus has a new summary (the data set shown again).
    f.storeFixture.advance(3600);
    // With the clock moved on, showing the demo data again keeps the focus identifier but changes
    // the summary. The assertions after it confirm both before anything is said about the popover.
    f.store.enableDemoMode();
    settle();
    ASSERT_TRUE(tracking().sinceLastFocusSummary);
    ASSERT_EQ(tracking().sinceLastFocusSummary->focusIdentifier, before.focusIdentifier);
    ASSERT_NE(*tracking().sinceLastFocusSummary, before);
    // It has to be the very same object: a rebuilt popover would show the right data too, but
    // would have closed in front of the user.
    EXPECT_EQ(body()->popover(), popover.data());
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(state().values().selectedSinceLastFocusPopover, Kind::tools);
    // Staying open is not enough. The summary and the line of times must be the new ones, or the
    // popover would go on showing old data.
    EXPECT_EQ(popover->summary(), *tracking().sinceLastFocusSummary);
    EXPECT_NE(popover->timesLine()->accessibleName(), times);
    EXPECT_FALSE(popover->findChildren<FocusActivityGroupView *>().isEmpty());
}

TEST_F(SinceLastFocusCardTest, EntriesExpandAndTheirFilesOpenFromTheRepositoryOfTheirFocus)
{
    demo();
    // These row pointers are used again after every toggle, so the case also relies on rows
    // expanding in place; rebuilding the list would leave them dangling.
    const QList<SinceLastFocusEntryRow *> rows = body()->entryRows();
    ASSERT_GE(rows.size(), 2);
    ASSERT_TRUE(rows[0]->chevron());
    rows[0]->summaryButton()->click();
    rows[1]->summaryButton()->click();
    settle();
    // Expansion is kept per entry, and opening the second one does not close the first.
    EXPECT_EQ(state().values().expandedSinceLastFocusEntries.size(), 2);
    ASSERT_TRUE(rows[0]->details());
    // Closing the first entry must remove its details and leave those of the second, which the
    // file click below needs.
    rows[0]->summaryButton()->click();
    settle();
    EXPECT_FALSE(rows[0]->details());
    ASSERT_TRUE(rows[1]->details());
    test::saveGrabIfFailed(body(), QStringLiteral("since-last-focus-expanded"));

    FocusFileRow *file = rows[1]->details()->findChild<FocusFileRow *>();
    ASSERT_TRUE(file);
    file->click();
    settle();
    ASSERT_EQ(shown.size(), 1);
    // std::get throws if the viewer was handed any other kind of content, so this line also checks
    // the kind.
    const auto &diff = std::get<ViewerContent::GitFileDiff>(shown[0].value);
    EXPECT_EQ(diff.entry.fileName, file->file().fileName);
    // This focus lies inside the focused repository, so its root is used directly and the recorded
    // lookups stay empty.
    EXPECT_EQ(diff.gitRoot, f.store.tmuxProject().tmuxGitRootPath);
    EXPECT_TRUE(searchedFolders.isEmpty());

    // A focus in a folder outside the focused repository opens from the one holding it.
    module->openFileDiff(file->file(), QStringLiteral("/other/project"));
    // The answer of the lookup may arrive later than the call, so this waits for the second diff
    // to be shown instead of running a fixed number of event passes.
    ASSERT_TRUE(test::processEventsUntil([this] { return shown.size() == 2; }));
    EXPECT_EQ(searchedFolders, QStringList{"/other/project"});
    EXPECT_EQ(std::get<ViewerContent::GitFileDiff>(shown[1].value).gitRoot, "/elsewhere/repo");
}

TEST_F(SinceLastFocusCardTest, CollapsingRecentFocusesMovesTheContentIntoAClippedBoxAndBack)
{
    demo();
    // Kept for the whole case to show that the same content widget moves between the boxes;
    // building it anew would also lose whatever state its children hold.
    QWidget *content = body()->resizable()->content();
    // The case starts expanded, with a scroll area around the content. The loop then goes through
    // the collapsed box and back.
    ASSERT_TRUE(body()->resizable()->scrollArea());
    const qsizetype rows = body()->entryRows().size();

    // Each switch builds a new box around the same content; the old box and its layout
    // entry go.
    for (const bool collapsed : {true, false}) {
        // Watches the box in use before the toggle, so that its deletion shows as a null pointer.
        QPointer<ResizableSidebarModuleContent> old = body()->resizable();
        state().toggleSubheading(SinceLastFocus::recentFocusesKey);
        settle();
        EXPECT_TRUE(old.isNull());
        // Only the expanded box scrolls. The collapsed one just clips, so it has no scroll area at
        // all.
        EXPECT_EQ(body()->resizable()->scrollArea() == nullptr, collapsed);
        EXPECT_EQ(body()->resizable()->content(), content);
        // indexOf gives -1 for a widget the layout does not hold, which would mean that the new
        // box was made but never placed.
        EXPECT_GE(body()->layout()->indexOf(body()->resizable()), 0);
        EXPECT_TRUE(body()->heroPanel()->isVisibleTo(body()));
    }
    EXPECT_EQ(body()->entryRows().size(), rows);
}

TEST(SinceLastFocusEntryRowTest, AnEntryWithoutDetailsHasNoChevronAndIgnoresClicks)
{
    // The theme is declared first so that it outlives the row, which is given a reference to it.
    const std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("slf"))));
    SinceLastFocusHistoryEntry entry;
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.currentFocusTitle = QStringLiteral("work");
    // A negative count is no activity to show. With nothing else set, the entry has no details and
    // therefore no chevron.
    entry.gitStatusDelta = -1;
    SinceLastFocusEntryRow row(entry, true, Date::now(), *theme);
    EXPECT_FALSE(row.chevron());
    EXPECT_FALSE(row.details());
    EXPECT_EQ(row.rollupLabel()->text(), "No tracked activity");
    int toggles = 0;
    QObject::connect(&row, &SinceLastFocusEntryRow::toggleRequested, [&] { ++toggles; });
    // The button is still there and takes the click; it is the row that must not ask for a toggle,
    // since there would be nothing to unfold.
    row.summaryButton()->click();
    EXPECT_EQ(toggles, 0);
}

TEST(SinceLastFocusPopoverTest, AnEmptyListSaysSoInOneSentenceAtTheFixedWidth)
{
    const std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("slf"))));
    // Declared before the popover, so it is destroyed after it and the anchor pointer stays valid
    // for the popover's whole life.
    QWidget anchor;
    SinceLastFocusSummary summary;
    // Only the earlier focus has a date. The line of times must then leave out its "Current" part
    // instead of showing an empty one.
    summary.lastFocusedAt = Date::now().addingSeconds(-300);
    SinceLastFocusPopover popover(summary, Kind::commits, Date::now(), &anchor, *theme);
    EXPECT_EQ(popover.titleLabel()->text(), "Commits");
    EXPECT_FALSE(popover.timesLine()->accessibleName().contains("Current"));
    // With no groups to list, the popover offers an empty state instead. The cast checks that it
    // is the wrapping text widget, whose items can be read.
    auto *empty = qobject_cast<WrappedTextList *>(popover.emptyState());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->items(), QStringList{"No commits since the previous focus."});
    EXPECT_EQ(popover.findChild<QWidget *>("sinceLastFocusPopoverBody")->width(), SinceLastFocusPopover::contentWidth);
}

TEST(FocusActivityGroupViewTest, ARenamedFileShowsItsNewNameOverWhereItCameFrom)
{
    const std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("slf"))));
    SinceLastFocus::ActivityGroup group;
    group.kind = SinceLastFocus::ActivityGroup::Kind::files;
    group.title = QStringLiteral("File Changes");
    FocusGitActivity renamed;
    renamed.id = QStringLiteral("1");
    // Both names travel in one field, joined by an arrow, and the row has to split them for
    // display.
    renamed.fileName = QStringLiteral("src/a.txt -> src/b.txt");
    renamed.status = QStringLiteral("R");
    // The additions stay unset. Since deletions are known, the label still shows both halves and
    // fills the missing one with zero: "+0 -3".
    renamed.deletions = 3;
    group.files = {renamed};
    FocusActivityGroupView view(group, Date::now(), *theme);
    FocusFileRow *row = view.findChild<FocusFileRow *>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->items(), QStringList{"src/b.txt"});
    ASSERT_TRUE(row->fromLabel());
    EXPECT_EQ(row->fromLabel()->items(), QStringList{"from src/a.txt"});
    ASSERT_TRUE(row->deltaLabel());
    EXPECT_EQ(row->deltaLabel()->text(), "+0 -3");
    QList<FocusGitActivity> clicked;
    QObject::connect(&view, &FocusActivityGroupView::fileClicked, [&](const FocusGitActivity &file) { clicked.append(file); });
    row->click();
    ASSERT_EQ(clicked.size(), 1);
    // The click hands over the activity as it came, with both names, and not the shortened name
    // that the row displays.
    EXPECT_EQ(clicked[0].fileName, "src/a.txt -> src/b.txt");
}

} // namespace
} // namespace qm
