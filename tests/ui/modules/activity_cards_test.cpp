/*
 * Exercises the Sessions and Git Activity sidebar cards inside a real root view rather than in
 * isolation. The fixture registers both modules with a replaceable clock and counting callbacks,
 * builds the right-hand sidebar, then enables and expands just these two cards. A typical test
 * changes the store or sends input to a widget, calls settle() so the card can refresh, and reads
 * the result back from widgets, the store or recorded refresh requests. Expected counts and paths
 * mostly come from the store, so the tests don't depend on the exact size of the demo data.
 */
#include "ui/sidebar/sidebar_root_test_support.h"
#include "ui/view_grabs.h"

#include "store/dashboard_state.h"
#include "store/global_activity_state.h"
#include "store/tmux_project_state.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_activity/git_activity_body.h"
#include "ui/modules/git_activity/git_activity_module.h"
#include "ui/modules/git_activity/global_activity_hero.h"
#include "ui/modules/git_activity/global_project_controls.h"
#include "ui/modules/git_activity/global_project_detail.h"
#include "ui/modules/git_activity/global_project_row.h"
#include "ui/modules/git_activity/global_project_subheading.h"
#include "ui/modules/git_activity/project_visibility_editor.h"
#include "ui/modules/sessions/session_pane_row_painter.h"
#include "ui/modules/sessions/sessions_module.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_vertical_content.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace qm {
namespace {

using M = SidebarModuleID;

// Owns the whole setup for one test: f holds the store, scheduler, theme and module registry, and
// the accessors below look the cards up through the view on every call instead of caching widgets.
class ActivityCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from the standard services and swaps two callbacks for counters, so a click on
        // Share or History is only counted. The changes have to come before the factory below
        // copies services.
        GitActivityCardServices services = GitActivityCardServices::standard();
        services.showShareCard = [this] { ++shares; };
        services.showHistory = [this] { ++histories; };
        // The clock reads the fixture's now each time it is called, so a test can move the time
        // after the card has been built.
        f.registry.registerModule(M::sessions, [this](const SidebarModuleContext &c) {
            return new SessionsModuleView(c, [this] { return now.value_or(Date::now()); });
        });
        // Captured by value because the factory outlives this function's local services.
        f.registry.registerModule(M::globalGitActivity, [services](const SidebarModuleContext &c) {
            return new GitActivityModuleView(c, services);
        });
        // Both factories are registered before the views are built; the cards are then enabled
        // before they are expanded.
        f.makeWithRootViews();
        view = f.root(SidebarEdge::right);
        f.enableOnlyModules({M::sessions, M::globalGitActivity});
        f.expandModuleCard(M::sessions);
        f.expandModuleCard(M::globalGitActivity);
        settle();
    }
    // Runs while f is still alive, since members are destroyed after the destructor's body, so the
    // view can still be painted for a failed test.
    ~ActivityCardsTest() override { test::saveGrabIfFailed(view, QStringLiteral("activity-cards")); }

    // Handling one event can post another, such as a refresh that leads to a layout. The second
    // pass picks up what the first one left behind.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    SidebarModuleCard *card(M module) const { return view->mainContent()->moduleList()->card(module); }
    SidebarSection *section(M module) const { return card(module)->section(); }
    // The cast gives null if the card's body has another type, which is why the first test of each
    // card asserts on this accessor before using it.
    SessionsBody *sessions() const { return qobject_cast<SessionsBody *>(section(M::sessions)->body()); }
    GitActivityBody *activity() const { return qobject_cast<GitActivityBody *>(section(M::globalGitActivity)->body()); }
    SidebarRootState &state() const { return view->state(); }
    const GlobalActivityState &global() const { return f.store.globalActivity(); }
    // Fills the store with demo data. Tests call it first and take counts, pane IDs and paths from
    // the store afterwards.
    void demo()
    {
        f.store.set<SidebarStoreField::IsDemoModeEnabled>(true);
        settle();
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (GlobalProjectRow *row : activity()->rows())
            names.append(row->header()->row().projectName);
        return names;
    }

    test::RootFixture f;
    // Borrowed from f and not deleted here; set in SetUp().
    SidebarRootView *view = nullptr;
    // Raised by the replaced service callbacks, one per call.
    int shares = 0;
    int histories = 0;
    // The Sessions card's clock; the real one while unset.
    std::optional<Date> now;
};

TEST_F(ActivityCardsTest, SessionsWithoutPanesShowNoPaneAndTheAgentsSessions)
{
    ASSERT_TRUE(sessions());
    EXPECT_EQ(section(M::sessions)->subtitle(), std::nullopt);
    // isVisibleTo() asks whether the label would show if the body were shown, so the answer
    // doesn't depend on the window or its ancestors being on screen.
    EXPECT_TRUE(sessions()->noPaneLabel()->isVisibleTo(sessions()));
    EXPECT_EQ(sessions()->noPaneLabel()->text(), "No active tmux pane.");
    ASSERT_EQ(sessions()->agentValues().size(), 3);
    for (SingleLineLabel *value : sessions()->agentValues())
        EXPECT_EQ(value->text(), "none");
    EXPECT_FALSE(sessions()->paneList()->isVisibleTo(sessions()));
    EXPECT_FALSE(sessions()->pinRow()->isVisibleTo(sessions()));
}

TEST_F(ActivityCardsTest, SessionsListEveryPaneFocusedFirstAndFollowFocusDropsThePin)
{
    demo();
    const TmuxProjectState &tmux = f.store.tmuxProject();
    ASSERT_FALSE(tmux.tmuxSessionPanes.isEmpty());
    const qsizetype count = tmux.tmuxSessionPanes.size();
    // The noun follows the count: 1 gives "1 live pane", 3 gives "3 live panes".
    EXPECT_EQ(section(M::sessions)->subtitle(),
              QString::number(count) + (count == 1 ? QStringLiteral(" live pane") : QStringLiteral(" live panes")));
    EXPECT_EQ(sessions()->paneList()->rowCount(), count);
    EXPECT_TRUE(sessions()->focusedBlock()->isVisibleTo(sessions()));
    // A reference into the painter, read again after the pin changes below. It relies on the
    // painter and its list object staying in place across a refresh.
    const QList<SessionPaneRowModel> &rows = sessions()->panePainter().rows();
    ASSERT_TRUE(tmux.tmuxFocusedPane);
    // The focused pane may be missing from the session's panes. The first row is expected to be
    // the focused one only when the list contains it.
    if (std::any_of(tmux.tmuxSessionPanes.cbegin(), tmux.tmuxSessionPanes.cend(),
                    [&](const SessionPaneEntry &p) { return p.paneID == tmux.tmuxFocusedPane->paneID; })) {
        EXPECT_TRUE(rows.first().focused);
    }
    EXPECT_GT(sessions()->paneList()->height(), 0);

    // Copied out of the store before the store is changed, so the expected text below can't shift
    // with it.
    const QString pinned = tmux.tmuxSessionPanes.last().paneID;
    f.store.set<SidebarStoreField::TmuxPinnedPaneID>(pinned);
    settle();
    ASSERT_TRUE(sessions()->pinRow()->isVisibleTo(sessions()));
    EXPECT_EQ(sessions()->findChild<SingleLineLabel *>("sessionsPinnedTo")->text(), "Pinned to " + pinned);
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [](const SessionPaneRowModel &r) { return r.pinned; }));
    // The button must clear the pin in the store as well as hide the pin row, so both are checked.
    QTest::mouseClick(sessions()->followFocusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(f.store.tmuxProject().tmuxPinnedPaneID, std::nullopt);
    EXPECT_FALSE(sessions()->pinRow()->isVisibleTo(sessions()));
}

// "focused 19 sec. ago" moves on by itself, however quiet the store is: at least once
// a minute, and within 15 s while it counts seconds.
TEST_F(ActivityCardsTest, SessionsFocusTimesMoveWithoutAnyStoreChange)
{
    demo();
    const QList<SessionPaneRowModel> &rows = sessions()->panePainter().rows();
    std::optional<Date> focused;
    qsizetype row = 0;
    // Finds the first row whose pane has a recorded focus time. The increment still runs after the
    // match: a hit at row 2 leaves row at 3 when the loop ends, and the decrement below brings it
    // back to 2.
    for (; row < rows.size() && !focused; ++row) {
        for (const SessionFocusSummary &summary : global().globalSessionFocusSummaries) {
            if (summary.paneID == rows[row].paneID && summary.lastFocusedAt)
                focused = summary.lastFocusedAt;
        }
    }
    ASSERT_TRUE(focused) << "a pane with a focus time";
    --row;
    // Fetches the rows anew on each call, and value() yields a default row if the list has become
    // shorter, so the comparison fails instead of reading out of range.
    const auto focusLine = [this, row] { return sessions()->panePainter().rows().value(row).focusLine; };

    // The card's clock and the scheduler are separate. The clock is set first because the refresh
    // triggered by advancing the scheduler reads it; in the other order the old text would remain.
    now = focused->addingSeconds(19);
    f.scheduler.advanceBy(60);
    settle();
    EXPECT_EQ(focusLine(), QStringLiteral("focused 19 sec. ago"));

    // Both move by 15 s here, 19 + 15 = 34. The line is counting seconds now, so the shorter
    // interval has to be enough.
    now = focused->addingSeconds(34);
    f.scheduler.advanceBy(15);
    settle();
    EXPECT_EQ(focusLine(), QStringLiteral("focused 34 sec. ago"));

    // 214 s is a little over three and a half minutes and must read as 3, so minutes are rounded
    // down. The scheduler advances only 60 s, because one refresh is enough to catch up with any
    // jump of the clock.
    now = focused->addingSeconds(34 + 180);
    f.scheduler.advanceBy(60);
    settle();
    EXPECT_EQ(focusLine(), QStringLiteral("focused 3 min. ago"));
}

// Runs without demo data: the store's status text stands alone, and the totals, date controls and
// project list are all hidden.
TEST_F(ActivityCardsTest, GitActivityWithoutProjectsShowsTheStoresStatus)
{
    ASSERT_TRUE(activity());
    EXPECT_EQ(section(M::globalGitActivity)->subtitle(), std::nullopt);
    EXPECT_TRUE(activity()->statusLabel()->isVisibleTo(activity()));
    EXPECT_EQ(activity()->statusLabel()->text(), global().globalGitStatusText);
    EXPECT_FALSE(activity()->heroPanel()->isVisibleTo(activity()));
    EXPECT_FALSE(activity()->dateControls()->isVisibleTo(activity()));
    EXPECT_FALSE(activity()->projects()->isVisibleTo(activity()));
}

TEST_F(ActivityCardsTest, GitActivityTotalsRangesAndWindowButtons)
{
    demo();
    const qsizetype count = global().globalProjectActivities.size();
    // The expected subtitle is always plural, so at least two projects are needed.
    ASSERT_GE(count, 2);
    EXPECT_EQ(section(M::globalGitActivity)->subtitle(), QString::number(count) + " projects");
    EXPECT_TRUE(activity()->heroPanel()->isVisibleTo(activity()));
    EXPECT_FALSE(activity()->statusLabel()->isVisibleTo(activity()));
    EXPECT_EQ(activity()->rows().size(), count);

    // Drops requests recorded during setup, so index 0 below is the one caused by the first click.
    f.refreshes.clear();
    // The list and its chips are reused across several refreshes, so the controls must keep the
    // same chips rather than rebuild them. Index 1 is yesterday and index 2 is seven days.
    const QList<GlobalActivityChip *> &ranges = activity()->dateControls()->rangeChips();
    ASSERT_EQ(ranges.size(), 3);
    QTest::mouseClick(ranges[1], Qt::LeftButton);
    settle();
    ASSERT_EQ(f.refreshes.size(), 1);
    EXPECT_EQ(f.refreshes[0].label, "yesterday");
    EXPECT_TRUE(f.refreshes[0].force);
    EXPECT_TRUE(ranges[1]->isSelected());
    QTest::mouseClick(ranges[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(f.refreshes.size(), 1) << "the chosen range again asks for nothing";
    QTest::mouseClick(ranges[2], Qt::LeftButton);
    settle();
    ASSERT_EQ(f.refreshes.size(), 2);
    EXPECT_EQ(f.refreshes[1].label, "in 7 days");
    // The strip can be hidden, so its buckets are checked only when it shows: one bar per day for
    // the seven-day range.
    if (activity()->heatStrip()->isVisibleTo(activity())) {
        EXPECT_EQ(activity()->heatStrip()->model().bars.size(), 7) << "the view's range decides the buckets";
    }

    // No settle() follows these clicks. The counters are read at once, so the buttons must call
    // their services directly and not through a queued event.
    QTest::mouseClick(activity()->dateControls()->shareButton(), Qt::LeftButton);
    QTest::mouseClick(activity()->dateControls()->historyButton(), Qt::LeftButton);
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(histories, 1);
}

// Their default heights and label columns follow the fonts in force: Git Activity opens
// on its totals and heat strip, Sessions on its first two panes, and no agent's name is cut.
TEST_F(ActivityCardsTest, TheCardsOpenOnTheirSummariesWhole)
{
    demo();
    // Further event passes after those in demo(), so that late layout changes are in before any
    // geometry is measured.
    settle();
    // Gives the widget's lower edge in the box's content coordinates, as the first y below it: a
    // top of 180 and a height of 30 give 210, which fits a shown height of 210 or more.
    const auto bottomIn = [](const QWidget *widget, const ResizableSidebarModuleContent *box) {
        return widget->mapTo(box->content(), QPoint(0, widget->height())).y();
    };
    auto *activityBox = activity()->findChild<ResizableSidebarModuleContent *>(QStringLiteral("gitActivityBox"));
    ASSERT_TRUE(activityBox);
    ASSERT_TRUE(activity()->heatStrip()->isVisibleTo(activity()));
    EXPECT_GE(activityBox->metrics().height, 220);
    EXPECT_LE(bottomIn(activity()->heatStrip(), activityBox), activityBox->shownHeight());

    auto *sessionsBox = sessions()->findChild<ResizableSidebarModuleContent *>(QStringLiteral("sessionsBox"));
    ASSERT_TRUE(sessionsBox);
    ASSERT_GE(sessions()->paneList()->rowCount(), 2);
    const SidebarRowListView *panes = sessions()->paneList();
    // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
    // same edge as bottomIn: a row at 40 with height 20 has its bottom at 59 and its edge at 60.
    const int secondBottom = panes->mapTo(sessionsBox->content(), panes->rowRect(1).bottomLeft()).y() + 1;
    EXPECT_GE(sessionsBox->metrics().height, 220);
    EXPECT_LE(secondBottom, sessionsBox->shownHeight());

    for (const char *name : {"Claude", "Codex", "OpenCode"}) {
        auto *line = sessions()->findChild<QWidget *>(QStringLiteral("sessionsAgent:") + QLatin1String(name));
        ASSERT_TRUE(line);
        auto *label = line->findChild<SingleLineLabel *>();
        ASSERT_TRUE(label);
        // Compares the text as displayed, so a name shortened to fit its column fails even though
        // the label's full text is right.
        EXPECT_EQ(label->displayedText(), QLatin1String(name));
        EXPECT_GE(label->width(), 62);
    }
}

// At its default height the card shows the range buttons with History and Share without
// scrolling: in a wide and a narrow panel (two lines of buttons), at larger text sizes.
TEST_F(ActivityCardsTest, TheRangeButtonsAndShareShowAtTheDefaultHeight)
{
    demo();
    struct Case {
        double width;
        double fontSize;
    };
    // 299 is the widest panel that still stacks its controls, and 340 is well inside the wide
    // layout. The cases run one after another on the same view, so each also covers the change
    // from the one before.
    const Case cases[] = {{340, 11}, {299, 11}, {340, 13}, {299, 13}, {299, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, text size " << c.fontSize);
        f.store.setSidebarWidth(c.width, SidebarEdge::right);
        f.theme->setRightSidebarFontSize(c.fontSize);
        settle();
        ASSERT_TRUE(activity()->dateControls()->isVisibleTo(activity()));
        const ResizableSidebarModuleContent *box = activity()->box();
        // A stored height would replace the default one, and the checks below would then measure
        // the wrong thing.
        ASSERT_FALSE(f.store.moduleHeight(QStringLiteral("globalGitActivity")));
        const QWidget *viewport = box->scrollArea()->viewport();
        QList<QWidget *> buttons{activity()->dateControls()->shareButton(), activity()->dateControls()->historyButton()};
        for (GlobalActivityChip *chip : activity()->dateControls()->rangeChips())
            buttons.append(chip);
        for (const QWidget *button : buttons) {
            // The button's rectangle in viewport coordinates, where any scroll offset is already
            // included. contains() needs the whole rectangle inside, so a button cut off by even
            // one pixel fails.
            const QRect shown(button->mapTo(viewport, QPoint(0, 0)), button->size());
            EXPECT_TRUE(viewport->rect().contains(shown)) << button->accessibleName().toStdString() << " at "
                                                           << shown.top() << "-" << shown.bottom() << " in "
                                                           << viewport->height();
        }
    }
}

// Pins the switch to exactly 300: at 299 the controls are narrow, at 300 they are not.
TEST_F(ActivityCardsTest, NarrowSidePanelsStackTheControls)
{
    demo();
    f.store.setSidebarWidth(299, SidebarEdge::right);
    settle();
    EXPECT_TRUE(activity()->dateControls()->isNarrow());
    EXPECT_TRUE(activity()->projects()->filterRow()->isNarrow());
    f.store.setSidebarWidth(300, SidebarEdge::right);
    settle();
    EXPECT_FALSE(activity()->dateControls()->isNarrow());
    EXPECT_FALSE(activity()->projects()->sortRow()->isNarrow());
}

TEST_F(ActivityCardsTest, RowsExpandAndHidingOneClearsItsExpansion)
{
    demo();
    GlobalProjectRow *row = activity()->rows().first();
    // A copy, because the path is still needed after the row itself has been hidden.
    const QString path = row->projectPath();
    QTest::mouseClick(row->header(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(state().values().expandedGlobalProjectActivities.contains(path));
    // Looked up again because the refresh may have rebuilt the rows, which would leave the earlier
    // pointer dangling.
    row = activity()->rows().first();
    ASSERT_TRUE(row->detail());
    EXPECT_EQ(row->detail()->today()->findChild<QWidget *>() != nullptr, true);

    const qsizetype count = global().globalProjectActivities.size();
    // Emits the row's own signal to take the same route as its menu without opening one. The row
    // pointer must not be used after this, since hiding removes the row.
    emit row->hideRequested(path);
    settle();
    EXPECT_FALSE(state().values().expandedGlobalProjectActivities.contains(path));
    EXPECT_EQ(activity()->rows().size(), count - 1);
    // The total still counts hidden projects: with 5 projects and one hidden, the subtitle is "4
    // of 5 projects".
    EXPECT_EQ(section(M::globalGitActivity)->subtitle(),
              QString::number(count - 1) + " of " + QString::number(count) + " projects");
    f.store.showGlobalProjectActivity(path);
    settle();
    EXPECT_EQ(activity()->rows().size(), count);
}

// A store update while a row's menu is open (a scan that no longer lists the project,
// the project hidden elsewhere) removes the row: the menu closes with it instead of
// dying under its own event loop. The timer runs inside that loop where there is one.
TEST_F(ActivityCardsTest, ARowsMenuClosesWhenAStoreUpdateRemovesTheRow)
{
    demo();
    // QPointer turns null when the row is destroyed, which lets the test check for its removal
    // without touching freed memory.
    QPointer<GlobalProjectRow> row = activity()->rows().first();
    const QString path = row->projectPath();
    QString opened;
    bool openAfterwards = false;
    // Queued before the menu opens, because sendEvent() would not return while a menu runs its own
    // event loop. The lambdas capture locals by reference, so they must all have run before the
    // test ends.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget())
            opened = popup->objectName();
        f.store.hideGlobalProjectActivity(path);
        // Once the card has refreshed: a menu still open is closed here.
        QTimer::singleShot(0, [&] {
            // Each zero timer waits for a later turn of the event loop, giving the refresh time to
            // close the menu. Closing a leftover popup here keeps a failure from hanging the test.
            QTimer::singleShot(0, [&] {
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    openAfterwards = true;
                    popup->close();
                }
            });
        });
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), row->header()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(row->header(), &click);
    // Gives the chained timers enough turns to finish when the menu doesn't block and sendEvent()
    // returns at once.
    for (int turn = 0; turn < 4; ++turn)
        settle();
    EXPECT_EQ(opened, "globalProjectRowMenu");
    EXPECT_FALSE(row) << "the project's row is gone";
    EXPECT_FALSE(openAfterwards) << "the menu closes with its row";
    for (GlobalProjectRow *shown : activity()->rows())
        EXPECT_NE(shown->projectPath(), path);

    // The menu still acts on its row: "Hide … project" hides it.
    row = activity()->rows().first();
    const QString hidden = row->projectPath();
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(4, 4), row->header()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(row->header(), &again);
    settle();
    // Read after sendEvent() has returned, so this part depends on the menu opening without
    // blocking.
    auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(open);
    ASSERT_FALSE(open->actions().isEmpty());
    EXPECT_TRUE(open->actions().first()->text().startsWith("Hide "));
    // trigger() runs the action but doesn't dismiss the popup, so the menu is closed separately.
    open->actions().first()->trigger();
    open->close();
    settle();
    EXPECT_TRUE(global().hiddenGlobalProjectActivityPaths.contains(hidden));
}

TEST_F(ActivityCardsTest, TheVisibilityEditorMovesProjectsBetweenItsSections)
{
    demo();
    QTest::mouseClick(activity()->projects()->visibilityButton(), Qt::LeftButton);
    settle();
    // Searched from the window because the editor is a separate modal window and not part of the
    // card's body.
    auto *editor = view->window()->findChild<ProjectVisibilityEditor *>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    EXPECT_GE(editor->width(), 440);
    EXPECT_GE(editor->height(), 340);
    const qsizetype count = global().globalProjectActivities.size();
    QStringList headings;
    for (QLabel *heading : editor->findChildren<QLabel *>("projectVisibilityHeading"))
        headings.append(heading->text());
    EXPECT_EQ(headings, (QStringList{"Visible (" + QString::number(count) + ")", "Hidden (0)"}));
    ASSERT_TRUE(editor->findChild<QLabel *>("projectVisibilityEmpty"));
    EXPECT_EQ(editor->findChild<QLabel *>("projectVisibilityEmpty")->text(), "No hidden projects.");

    // The buttons follow the sections, visible projects first and hidden ones after. Hiding one of
    // 4 therefore leaves three "Hide" buttons followed by one "Show".
    QList<QAbstractButton *> eyes = editor->eyeButtons();
    ASSERT_EQ(eyes.size(), count);
    EXPECT_TRUE(eyes.first()->accessibleName().startsWith("Hide "));
    QTest::mouseClick(eyes.first(), Qt::LeftButton);
    settle();
    EXPECT_EQ(global().hiddenGlobalProjectActivityPaths.size(), 1);
    // Fetched again, since the move between sections changes the order and may replace the
    // buttons.
    eyes = editor->eyeButtons();
    EXPECT_TRUE(eyes.last()->accessibleName().startsWith("Show "));

    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    // Escape has to clear the flag in the view's state too, not just close the window.
    EXPECT_FALSE(state().values().isProjectVisibilityEditorPresented);
}

TEST_F(ActivityCardsTest, EachCardRefreshesOnlyForItsOwnFields)
{
    demo();
    // Baselines are taken once the demo data has settled, so only the two store changes below are
    // counted.
    const int sessionsBefore = sessions()->observation()->refreshCount();
    const int activityBefore = activity()->observation()->refreshCount();
    f.store.hideGlobalProjectActivity(global().globalProjectActivities.first().projectPath);
    settle();
    // Exactly one more: a missing refresh and a doubled one both fail, and the other card's count
    // must stay where it was.
    EXPECT_EQ(activity()->observation()->refreshCount(), activityBefore + 1);
    EXPECT_EQ(sessions()->observation()->refreshCount(), sessionsBefore);

    f.store.set<SidebarStoreField::TmuxPinnedPaneID>(QStringLiteral("%9"));
    settle();
    EXPECT_EQ(sessions()->observation()->refreshCount(), sessionsBefore + 1);
    EXPECT_EQ(activity()->observation()->refreshCount(), activityBefore + 1);
}

TEST(ActivityCardSymbols, EverySymbolTheCardsDrawExists)
{
    QStringList names{QStringLiteral("eye"), QStringLiteral("eye.slash"), QStringLiteral("chevron.right")};
    // Listed by hand, so a new DetectedBinary value has to be added here to have its symbol
    // checked. Symbols are looked up by name at run time, so the compiler can't catch a misspelt
    // one.
    for (DetectedBinary binary : {DetectedBinary::claudeCode, DetectedBinary::codex, DetectedBinary::openCode,
                                  DetectedBinary::geminiCLI, DetectedBinary::t3Code, DetectedBinary::unknown})
        names.append(sessionAgentPresentation(binary, QStringLiteral("zsh")).symbol);
    for (const QString &name : names)
        EXPECT_TRUE(SymbolIcon::exists(name)) << name.toStdString();
}

} // namespace
} // namespace qm
