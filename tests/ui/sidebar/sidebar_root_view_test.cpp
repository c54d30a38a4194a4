/*
 * Exercises the real root view inside shown panels: the tests click tabs, titles and buttons, send
 * drag events, or change the store and the theme, then look at which cards are visible, where they
 * lie and what they say. Module views, tmux status and quit question are put into the fixture
 * before shown() builds the view, because its first layout already uses them. Much of the view's
 * work is queued, so the steps are followed by settle(), which runs the event loop twice. Cards
 * persist across tabs: a tab change hides or shows them, and several tests depend on finding the
 * same card again.
 */
#include "ui/sidebar/sidebar_root_test_support.h"

#include "app/termination_signal_watcher.h"
#include "store/dashboard_state.h"
#include "store/module_layout_state.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/modules/project/sidebar_footer.h"
#include "ui/panel/sidebar_panel_chrome.h"
#include "ui/panel/sidebar_resize_handle.h"
#include "ui/sidebar/grouped_module_header.h"
#include "ui/sidebar/module_font_size_controls.h"
#include "ui/sidebar/module_grip_bar.h"
#include "ui/sidebar/scoped_module_font_size_controls.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_main_content.h"
#include "ui/sidebar/sidebar_view_tabs.h"
#include "ui/sidebar/tmux_setup_screen.h"
#include "ui/theme/font_size.h"

#include <QtCore/QEventLoop>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDragEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <csignal>
#include <utility>

#include <gtest/gtest.h>

namespace qm {
namespace {

using M = SidebarModuleID;
using Mode = SidebarViewMode;
using Job = SidebarResizeHandleKind::Job;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

// Shortcuts to the parts of the view under test. They all go through view, which is null until
// shown() has run and moves to the other panel when shown() is called for another edge.
class SidebarRootViewTest : public test::RootViewTest {
protected:
    SidebarRootViewTest() : RootViewTest(QStringLiteral("sidebar-root")) {}

    SidebarModuleList *list() const { return view->mainContent()->moduleList(); }
    // May be null for a module that has had no card made, so loops over arbitrary modules have to
    // check.
    SidebarModuleCard *card(M module) const { return list()->card(module); }
    // The names come in the order of the list, which lets one comparison cover both the choice of
    // cards and their order.
    QStringList shownNames() const
    {
        QStringList names;
        for (QWidget *item : list()->shownItems())
            names.append(item->objectName());
        return names;
    }
    // Clicks the real tab button rather than setting the mode, so the button's own connection is
    // tested along the way.
    void select(Mode mode)
    {
        view->mainContent()->tabs()->tab(mode)->click();
        settle();
    }
    void setModules(const QList<M> &modules)
    {
        f.enableOnlyModules(modules);
        settle();
    }
    // Plays the moment a drag reaches a card, without a real drag: the dragged module is put into
    // the state, its raw name into the mime text, and the event goes straight to the target's grip
    // bar. sendEvent returns only when the event has been handled, so the data and the event can
    // live on the stack.
    void dragEnter(M dragged, M target)
    {
        view->state().set<SidebarRootField::DraggingModule>(dragged);
        QMimeData data;
        data.setText(rawValue(dragged));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(card(target)->gripBar(), &enter);
        settle();
    }
};

TEST_F(SidebarRootViewTest, ThePanelHandlesByPlacement)
{
    shown(right);
    // Collects the visible handles by name. QMap sorts its keys, so the lists below are
    // alphabetical, whatever order the handles were made in.
    const auto handles = [&](SidebarEdge edge) {
        QMap<QString, std::pair<QRect, SidebarResizeHandleKind>> visible;
        // The panel's own handles, not the header's move handles.
        QWidget *root = f.controller->panel(edge)->content();
        for (auto *handle : root->findChildren<SidebarResizeHandle *>(Qt::FindDirectChildrenOnly)) {
            if (handle->isVisible())
                visible.insert(handle->objectName(), {handle->geometry(), handle->kind()});
        }
        return visible;
    };
    auto docked = handles(right);
    EXPECT_EQ(docked.keys(), (QStringList{"bottomResizeHandle", "edgeResizeHandle", "topResizeHandle"}));
    EXPECT_EQ(docked["edgeResizeHandle"], std::pair(QRect(0, 0, 20, 875), SidebarResizeHandleKind::horizontal(right)));
    // Centred on the panel's width of 400: (400 − 88) / 2 = 156. For the bottom handle (400 − 118)
    // / 2 = 141, and with 24 points of height from y = 847 it ends 4 above the panel's edge.
    EXPECT_EQ(docked["topResizeHandle"].first, QRect(156, 0, 88, 14));
    EXPECT_EQ(docked["bottomResizeHandle"].first, QRect(141, 875 - 28, 118, 24));
    EXPECT_TRUE(view->chrome()->handle(QStringLiteral("edgeResizeHandle"))->geometry().isValid());

    f.controller->setWindowPlacement(SidebarWindowPlacement::freeFloating);
    auto floating = handles(right);
    EXPECT_EQ(floating.keys(), (QStringList{"edgeResizeHandle", "floatingBottomResizeHandle",
                                            "floatingCornerResizeHandle", "floatingLeftResizeHandle"}));
    EXPECT_EQ(floating["floatingLeftResizeHandle"].first.width(), 22);
    // The handle keeps its name but gets another job once the panel floats.
    EXPECT_EQ(floating["edgeResizeHandle"].second, SidebarResizeHandleKind::of(Job::floatingRightEdge));

    // Anchored again before the bottom edge is shown, so its handles are those of a docked bar.
    f.controller->setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    shown(bottom);
    auto bar = handles(bottom);
    EXPECT_EQ(bar.keys(), QStringList{"bottomPanelResizeHandle"});
    EXPECT_EQ(bar["bottomPanelResizeHandle"].first, QRect((1440 - 156) / 2, 4, 156, 24));
    // The handles lie above the content.
    QWidget *content = view->mainContent();
    // Qt stacks siblings in the order of this list, later ones on top. A handle before the content
    // would be covered by it and get no mouse.
    const QObjectList children = view->children();
    EXPECT_LT(children.indexOf(content), children.indexOf(view->chrome()->handle("bottomPanelResizeHandle")));

    f.controller->toggleTucked(bottom);
    EXPECT_TRUE(handles(bottom).isEmpty()) << "a tucked strip has no handles";
    // Asks whether the content itself is hidden inside the view, whatever the state of the window
    // around it.
    EXPECT_FALSE(content->isVisibleTo(view));
}

TEST_F(SidebarRootViewTest, TheBaseTextSizeFollowsTheEdgesSizeAndTheModuleCardsTheirOffsets)
{
    shown(right);
    EXPECT_EQ(SidebarEnvironment::values(view).baseFontSize, 15);
    f.theme->adjustSidebarFontSize(-1, right);
    settle();
    EXPECT_EQ(SidebarEnvironment::values(view).baseFontSize, 14);
    // The offset belongs to the cards; the view around them has none.
    EXPECT_EQ(SidebarEnvironment::values(view).moduleFontOffset, 0);
    // The store's defaults: tool calls −2, the Agent Brief −3, the file tree −1.
    EXPECT_EQ(SidebarEnvironment::values(card(M::toolCallTimeline)->section()).moduleFontOffset, -2);
    EXPECT_EQ(SidebarEnvironment::values(card(M::agentEditableModule)).moduleFontOffset, -3);
    EXPECT_EQ(SidebarEnvironment::values(card(M::fileTree)).moduleFontOffset, -1);
    EXPECT_EQ(SidebarEnvironment::values(card(M::fileTree)).monospaceScope, QuillmarshMonospaceScope::fileExplorer);
    EXPECT_EQ(SidebarEnvironment::values(card(M::gitStatus)).monospaceScope, QuillmarshMonospaceScope::gitMetadata);
    // The scope is optional, and this card sets none.
    EXPECT_FALSE(SidebarEnvironment::values(card(M::sessions)).monospaceScope);
    // The offset is stored under the module's raw name, and after settling it reaches the section
    // inside the card.
    f.store.setModuleFontOffset(3, QStringLiteral("sessions"));
    settle();
    EXPECT_EQ(SidebarEnvironment::values(card(M::sessions)->section()).moduleFontOffset, 3);
}

TEST_F(SidebarRootViewTest, TabsSelectTheirModulesAndShrinkBelow360)
{
    shown(right);
    // The default order, each card made once.
    EXPECT_EQ(shownNames(), (QStringList{"moduleCard:globalGitActivity", "moduleCard:sessions", "moduleCard:fileTree",
                                         "moduleCard:gitStatus", "moduleCard:goal", "moduleCard:agentEditableModule",
                                         "moduleCard:toolCallTimeline", "moduleCard:sinceLastFocus",
                                         "moduleCard:gitHistory"}));
    // The pointer is kept to prove identity after the tab change; the name alone would also match
    // a rebuilt card.
    SidebarModuleCard *files = card(M::fileTree);
    select(Mode::files);
    EXPECT_EQ(shownNames(), QStringList{"moduleCard:fileTree"});
    EXPECT_EQ(card(M::fileTree), files) << "cards are kept, never rebuilt";
    EXPECT_FALSE(card(M::sessions)->isVisible());
    select(Mode::global);
    EXPECT_EQ(shownNames(), (QStringList{"moduleCard:globalGitActivity", "moduleCard:sessions"}));
    select(Mode::agent);
    EXPECT_EQ(shownNames(), (QStringList{"moduleCard:goal", "moduleCard:agentEditableModule",
                                         "moduleCard:toolCallTimeline", "moduleCard:sinceLastFocus"}))
        << "in the stored order";
    // Still the nine of the default order after four tabs: none was made twice.
    EXPECT_EQ(list()->cardCount(), 9);

    SidebarViewTabs *tabs = view->mainContent()->tabs();
    EXPECT_TRUE(tabs->isSelected(Mode::agent));
    EXPECT_FALSE(tabs->isSelected(Mode::overview));
    EXPECT_EQ(tabs->tab(Mode::global)->toolTip(), QStringLiteral("Global"));
    EXPECT_EQ(tabs->metrics(), SidebarViewTabsMetrics::forCompact(false));
    // A tenth of a point under the limit gives the small metrics; at exactly 360 the wide ones are
    // back.
    f.store.setSidebarWidth(359.9, right);
    settle();
    EXPECT_EQ(tabs->metrics(), (SidebarViewTabsMetrics{4, 10, 5, 7}));
    f.store.setSidebarWidth(360, right);
    settle();
    EXPECT_EQ(tabs->metrics(), (SidebarViewTabsMetrics{6, 14, 8, 10}));
}

// A panel made while the application starts stops making cards once a quit came: they
// are the longest part of the start, and the application ends right after.
TEST_F(SidebarRootViewTest, APanelMadeAsAQuitComesMakesNoMoreCards)
{
    // The question is put once before each card. The counter answers no at 3, 2 and 1 and yes at
    // 0, so the fourth card is the first one not made.
    int cardsBefore = 3;
    f.quitRequested = [&cardsBefore] { return cardsBefore-- <= 0; };
    shown(right);
    EXPECT_EQ(list()->cardCount(), 3);
    EXPECT_EQ(shownNames(),
              (QStringList{"moduleCard:globalGitActivity", "moduleCard:sessions", "moduleCard:fileTree"}));
}

// A termination signal that comes while the running panel makes the cards of a project
// with more modules (the focus moved to it) quits the event loop: the list asking whether
// a quit is pending leaves the signal for the watcher, as every caller of that question must.
TEST_F(SidebarRootViewTest, ASignalWhileTheRunningPanelMakesCardsQuitsTheLoop)
{
    // Catches SIGTERM in this test's process from here on, as main() does.
    TerminationSignalWatcher watcher;
    bool signalNext = false;
    f.quitRequested = [&signalNext] {
        // The flag is cleared as it is read, so the signal is raised once, at the first question
        // after the test arms it. raise returns only after the handler has run, so the answer on
        // the next line already knows of it.
        if (std::exchange(signalNext, false))
            ::raise(SIGTERM);
        return TerminationSignalWatcher::hasTerminationRequest();
    };
    shown(right);
    select(Mode::overview);
    // Leaves one module enabled, so that enabling more of them later is real work for the list.
    setModules({M::gitStatus});

    QEventLoop loop;
    bool quit = false;
    QObject::connect(&watcher, &TerminationSignalWatcher::terminationRequested, &loop, [&] {
        // Tells the watcher's quit from that of the timer, which ends the loop too but leaves this
        // false.
        quit = true;
        loop.quit();
    });
    // Runs only once the loop is running; a quit() called before exec() would have no effect.
    QTimer::singleShot(0, &loop, [this, &signalNext] {
        signalNext = true;
        // Agent CLI settings, notes and environment are not among the nine default cards, so the
        // list has to make them now, and that is when it asks about a quit.
        setModules({M::gitStatus, M::toolCallTimeline, M::agentCLISettings, M::notes, M::environment});
    });
    // Only bounds a failure: the quit comes at once.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(quit) << "the quit was lost";
}

TEST_F(SidebarRootViewTest, AnEmptyTabShowsItsCardAndTheGitTabItsGroups)
{
    shown(right);
    // Notes do not belong to the Global tab, so that tab has nothing to show.
    setModules({M::notes});
    select(Mode::global);
    // The list has one such card and changes its texts: the same pointer says "Global" here and
    // "Overview" further down.
    SidebarSection *empty = list()->emptyCard();
    EXPECT_EQ(shownNames(), QStringList{"emptyModulesCard"});
    EXPECT_EQ(empty->title(), QStringLiteral("Global"));
    EXPECT_EQ(empty->subtitle(), QStringLiteral("No global modules enabled"));
    EXPECT_FALSE(empty->hasCollapseToggle());
    EXPECT_EQ(empty->findChild<QLabel *>(QStringLiteral("emptyModulesHint"))->text(),
              QStringLiteral("Enable global-scoped modules in Settings > Modules."));
    setModules({});
    select(Mode::overview);
    EXPECT_EQ(empty->title(), QStringLiteral("Overview"));
    EXPECT_EQ(empty->subtitle(), QStringLiteral("No modules enabled for this view"));

    // No module is enabled at this point. The Git tab shows its three cards all the same, and the
    // Files tab its one.
    select(Mode::git);
    EXPECT_EQ(shownNames(), (QStringList{"groupedModuleHeader", "moduleCard:gitStatus", "moduleCard:gitHistory",
                                         "groupedModuleHeader", "moduleCard:globalGitActivity"}));
    const auto headers = list()->findChildren<GroupedModuleHeader *>();
    QStringList texts;
    // Joins each header's two labels into one string, so a title paired with the wrong subtitle
    // would be noticed.
    for (GroupedModuleHeader *header : headers)
        texts << header->titleLabel()->text() + u'/' + header->subtitleLabel()->text();
    EXPECT_EQ(texts, (QStringList{"Project Git/Focused repo", "Global Git/Cross-project activity"}));
    EXPECT_EQ(card(M::gitStatus)->placement(), SidebarModuleCard::Placement::gitGroup);
    select(Mode::files);
    EXPECT_EQ(shownNames(), QStringList{"moduleCard:fileTree"}) << "never the empty card";
}

TEST_F(SidebarRootViewTest, EachTabKeepsItsOwnScrollPositionAndOpensAtTheTopTheFirstTime)
{
    int builds = 0;
    const QList<M> tall{M::gitStatus, M::gitHistory, M::globalGitActivity, M::sessions};
    // Bodies 500 tall on four cards make at least 2000 points, far more than the 875 of the
    // screen, so the tabs with several of them scroll.
    for (M module : tall)
        f.registry.registerModule(module, [&](const SidebarModuleContext &context) {
            return new test::CountingModuleView(context, &builds, 500);
        });
    shown(right);
    // Some cards start collapsed and would then have no body, and so no height to scroll.
    for (M module : tall)
        f.expandModuleCard(module);
    settle();
    QScrollBar *bar = view->mainContent()->moduleScroller()->verticalScrollBar();
    // A scroll bar clamps its value to the maximum; with less room, the 600 set below would not be
    // kept.
    ASSERT_GT(bar->maximum(), 600);

    bar->setValue(600);
    select(Mode::git);
    EXPECT_EQ(bar->value(), 0) << "Git Status whole at the top, not where Overview was left";
    bar->setValue(400);
    // The file tree has no tall view registered, so this tab is short. Its value of 0 must not
    // replace the positions kept for the other tabs.
    select(Mode::files);
    EXPECT_EQ(bar->value(), 0);
    // Back where each was left, also where the short Files tab had no room for it.
    select(Mode::overview);
    EXPECT_EQ(bar->value(), 600);
    select(Mode::git);
    EXPECT_EQ(bar->value(), 400);
}

TEST_F(SidebarRootViewTest, ARegisteredModuleFillsItsCardAndTheOthersSayNotAvailableYet)
{
    int builds = 0;
    f.registry.registerModule(M::goal, [&](const SidebarModuleContext &context) {
        return new test::CountingModuleView(context, &builds);
    });
    shown(right);
    // Built once while the panel came up, not again with each refresh.
    EXPECT_EQ(builds, 1);
    EXPECT_NE(card(M::goal)->findChild<QWidget *>(QStringLiteral("countingBody")), nullptr);
    EXPECT_EQ(card(M::goal)->section()->title(), QStringLiteral("Goal"));
    // Modules without a registered view keep their card and title and hold this label instead of a
    // body.
    auto *placeholder = card(M::sessions)->findChild<QLabel *>(QStringLiteral("notAvailableYet"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), QStringLiteral("Not available yet."));
    EXPECT_EQ(card(M::toolCallTimeline)->section()->title(), QStringLiteral("Tool Calls"));

    // Collapsing deletes the body; the same view builds it again.
    f.collapse.toggleSection(QStringLiteral("goal"));
    settle();
    EXPECT_TRUE(card(M::goal)->section()->isCollapsed());
    EXPECT_EQ(card(M::goal)->section()->body(), nullptr);
    // A click on the title opens the card again, which must build a second body because the first
    // was deleted.
    QTest::mouseClick(card(M::goal)->section()->header()->titleElement(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(card(M::goal)->section()->isCollapsed());
    EXPECT_EQ(builds, 2);
}

TEST_F(SidebarRootViewTest, CollapseStateLoadsOnAppearingAndHoldsInEveryTab)
{
    shown(right);
    // First launch: the default cards are collapsed and build nothing.
    EXPECT_TRUE(card(M::toolCallTimeline)->section()->isCollapsed()) << "collapse key \"toolCalls\"";
    EXPECT_TRUE(card(M::agentEditableModule)->section()->isCollapsed());
    EXPECT_EQ(card(M::toolCallTimeline)->section()->body(), nullptr);
    // Git Status is not among the cards collapsed by default, so the click below closes it.
    EXPECT_FALSE(card(M::gitStatus)->section()->isCollapsed());

    QTest::mouseClick(card(M::gitStatus)->section()->header()->titleElement(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(card(M::gitStatus)->section()->isCollapsed());
    select(Mode::git);
    EXPECT_TRUE(card(M::gitStatus)->section()->isCollapsed()) << "one key per card, in every tab";
    // The click also wrote the key to the user defaults; this reads the stored text, not the state
    // in memory.
    EXPECT_TRUE(f.defaults.string(SidebarCollapseState::sectionsKey)->contains(QStringLiteral("gitStatus")));
}

TEST_F(SidebarRootViewTest, RemoveModuleOnlyOnOverviewAndAgent)
{
    shown(right);
    QMenu menu;
    card(M::goal)->fillContextMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Remove Module"));
    // Each of the three cards is asked in all three tabs, even where the tab does not show it: the
    // answer depends on the tab, and the cards exist since Overview.
    for (Mode mode : {Mode::files, Mode::global, Mode::git}) {
        select(mode);
        for (M module : {M::fileTree, M::sessions, M::gitStatus})
            EXPECT_FALSE(card(module)->offersRemoval()) << rawValue(mode).toStdString();
    }
    select(Mode::agent);
    EXPECT_TRUE(card(M::goal)->offersRemoval());
    // Emptied first, so that actions()[0] below is the entry just added.
    menu.clear();
    card(M::goal)->fillContextMenu(menu);
    // Runs the entry without opening the menu, which would wait for the user.
    menu.actions()[0]->trigger();
    settle();
    EXPECT_FALSE(f.store.enabledModulesForCurrentProject().contains(M::goal));
    // Hidden, not deleted: the card can still be asked after its module has left the list.
    EXPECT_FALSE(card(M::goal)->isVisible());

    // The header's own menu is there in every tab.
    select(Mode::files);
    // The entry's text depends on whether the module is being edited when the menu is filled, so
    // each state gets a menu of its own.
    QMenu edit;
    card(M::fileTree)->fillHeaderEditMenu(edit);
    EXPECT_EQ(edit.actions()[0]->text(), QStringLiteral("Edit This Module"));
    edit.actions()[0]->trigger();
    QMenu done;
    card(M::fileTree)->fillHeaderEditMenu(done);
    EXPECT_EQ(done.actions()[0]->text(), QStringLiteral("Done Editing This Module"));
    settle();
    EXPECT_TRUE(card(M::fileTree)->fontControls()->isVisible());
    EXPECT_TRUE(card(M::fileTree)->fontControls()->doneButton()->isVisible());
}

TEST_F(SidebarRootViewTest, DraggingMovesTheModuleBeforeTheCardItEnters)
{
    shown(right);
    // Fixes the starting order, from which the moves below are counted.
    setModules({M::sessions, M::fileTree, M::gitStatus, M::goal, M::notes});
    view->state().set<SidebarRootField::IsModuleReorderMode>(true);
    settle();
    EXPECT_TRUE(card(M::goal)->gripBar()->isVisible());
    EXPECT_EQ(card(M::goal)->gripBar()->geometry(), QRect(0, 0, card(M::goal)->width(), 28));
    EXPECT_TRUE(card(M::goal)->fontControls()->isVisible());
    // The Done button belongs to the editing of a single module, not to reorder mode.
    EXPECT_FALSE(card(M::goal)->fontControls()->doneButton()->isVisible());

    const auto order = [&] { return f.store.enabledModulesForCurrentProject(); };
    // The dragged module is taken out first and then put before the target: without notes the list
    // is sessions, fileTree, gitStatus, goal, and notes goes in at fileTree's place.
    dragEnter(M::notes, M::fileTree);
    EXPECT_EQ(order(), (QList<M>{M::sessions, M::notes, M::fileTree, M::gitStatus, M::goal}));
    dragEnter(M::sessions, M::notes);
    EXPECT_EQ(order(), (QList<M>{M::sessions, M::notes, M::fileTree, M::gitStatus, M::goal}))
        << "the card right below: no change";
    dragEnter(M::sessions, M::fileTree);
    EXPECT_EQ(order(), (QList<M>{M::notes, M::sessions, M::fileTree, M::gitStatus, M::goal}));
    // A move down the list: with notes out, goal is fourth, and notes is put before it, which
    // leaves goal last.
    dragEnter(M::notes, M::goal);
    EXPECT_EQ(order(), (QList<M>{M::sessions, M::fileTree, M::gitStatus, M::notes, M::goal}))
        << "before the last card, never after it";
    dragEnter(M::goal, M::goal);
    EXPECT_EQ(order(), (QList<M>{M::sessions, M::fileTree, M::gitStatus, M::notes, M::goal})) << "its own bar";
    EXPECT_EQ(shownNames().first(), QStringLiteral("moduleCard:sessions"));
    EXPECT_EQ(shownNames().at(3), QStringLiteral("moduleCard:notes"));

    // Dropping ends the drag; text from elsewhere changes nothing.
    QMimeData data;
    data.setText(QStringLiteral("hello"));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
    // Sent to a bar other than that of the last dragged card: a drop on any of them has to clear
    // the dragged module.
    QCoreApplication::sendEvent(card(M::goal)->gripBar(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(view->state().values().draggingModule);
    // No module is being dragged now and "hello" names none. The event is accepted all the same,
    // but the order stays.
    QDragEnterEvent foreign(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(card(M::sessions)->gripBar(), &foreign);
    EXPECT_TRUE(foreign.isAccepted());
    EXPECT_EQ(order().first(), M::sessions);

    select(Mode::git);
    EXPECT_FALSE(card(M::gitStatus)->gripBar()->isVisible()) << "no grip bars on the Git tab";
    EXPECT_TRUE(card(M::gitStatus)->fontControls()->isVisible()) << "but the text-size controls";
    EXPECT_FALSE(card(M::sinceLastFocus) && card(M::sinceLastFocus)->fontControls()->isVisible());
}

// The names of the card's visible controls that the text-size controls cover: every
// widget that draws on its own (no visible child of its own), where it shows, and the
// grip bar.
QStringList controlsUnderTheTextSizeControls(SidebarModuleCard *card)
{
    // The geometry is relative to the card, so the other rectangles are mapped to the card as well
    // before they are compared.
    const QRect controls = card->fontControls()->geometry();
    // The part of the widget that can be seen: its rectangle cut by that of each parent up to the
    // card. What a parent clips away cannot be covered: of a row 300 wide in a parent 100 wide,
    // 100 count.
    const auto shownRect = [card](QWidget *widget) {
        QRect rect(widget->mapTo(card, QPoint()), widget->size());
        for (QWidget *up = widget->parentWidget(); up && up != card; up = up->parentWidget())
            rect &= QRect(up->mapTo(card, QPoint()), up->size());
        return rect;
    };
    QList<QWidget *> widgets = card->section()->findChildren<QWidget *>();
    // The grip bar is not found inside the section, so it is added by hand.
    widgets.append(card->gripBar());
    QStringList covered;
    for (QWidget *widget : widgets) {
        // The strip is the room kept for the controls, so lying under them is its purpose.
        if (!widget->isVisibleTo(card) || widget->objectName() == QStringLiteral("sectionReservedStrip"))
            continue;
        const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // A container with visible children is skipped, since its children are looked at
        // themselves and its own rectangle would be hit by mere empty space. The grip bar counts
        // even with children.
        if (widget != card->gripBar()
            && std::any_of(children.begin(), children.end(), [widget](QWidget *c) { return c->isVisibleTo(widget); }))
            continue;
        if (shownRect(widget).intersects(controls))
            covered.append(widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName());
    }
    return covered;
}

TEST_F(SidebarRootViewTest, TheTextSizeControlsCoverNothingOfTheCard)
{
    // The application's own module views, registered before the panel is made, so real bodies are
    // measured instead of placeholders.
    registerSidebarModuleViews(f.registry);
    shown(right);
    // A live pane with its project's git data and files, so the cards have rows of their
    // own under their headers.
    TmuxPollResult live =
        test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")), QStringLiteral("/work/app"));
    live.gitStatusEntries = QList<GitStatusEntry>();
    live.fileTree = QList<FileTreeEntry>();
    f.store.applyTmuxPollResult(live);
    // Returns how many cards were looked at. The callers check that number, because a loop that
    // skipped every card would pass without testing anything.
    const auto check = [&](const char *when) {
        settle();
        int checked = 0;
        for (M module : f.store.enabledModulesForCurrentProject()) {
            SidebarModuleCard *shownCard = card(module);
            if (!shownCard || !shownCard->isVisible() || !shownCard->fontControls()->isVisible())
                continue;
            ++checked;
            EXPECT_EQ(controlsUnderTheTextSizeControls(shownCard), QStringList())
                << when << ": " << rawValue(module).toStdString();
            // The controls start below the grip bar's height, which leaves the whole bar free for
            // dragging.
            EXPECT_GE(shownCard->fontControls()->y(), shownCard->gripBar()->height())
                << when << ": " << rawValue(module).toStdString();
        }
        return checked;
    };
    // Every card in reorder mode, with and without the card background.
    view->state().set<SidebarRootField::IsModuleReorderMode>(true);
    EXPECT_GT(check("reorder mode"), 5);
    // Switches to whichever look the theme did not have, so both are covered without knowing the
    // default.
    f.theme->setModuleBgEnabled(!f.theme->settings().moduleBgEnabled);
    EXPECT_GT(check("the other card look"), 5);
    view->state().set<SidebarRootField::IsModuleReorderMode>(false);
    settle();
    EXPECT_EQ(card(M::goal)->section()->reservedStripHeight(), 0) << "no room kept once the controls go";

    // One module in its own edit mode, with its Done button; then with a badge.
    for (M module : {M::agentEditableModule, M::fileTree, M::sessions}) {
        // Only one module can be in its own edit mode, so each toggle ends the one before, and
        // exactly one card has controls to check.
        view->state().toggleModuleScopedEdit(module);
        EXPECT_EQ(check("own edit mode"), 1) << rawValue(module).toStdString();
    }
    // Sessions was the last module toggled and is still being edited, so its controls now have to
    // fit an offset other than zero as well.
    f.store.setModuleFontOffset(2, QStringLiteral("sessions"));
    EXPECT_EQ(check("with a badge"), 1);
}

TEST_F(SidebarRootViewTest, TextSizeClicksInReorderModeLeaveEveryCapsuleWhole)
{
    // Clicked as a user clicks: press and release on the capsules' buttons, each click's
    // refreshes run before the next. Since Last Focus keeps a capsule of its own beside
    // its Done button; none of its buttons may go while the capsule stays.
    registerSidebarModuleViews(f.registry);
    shown(right);
    setModules({M::globalGitActivity, M::toolCallTimeline, M::sinceLastFocus});
    f.expandModuleCard(M::sinceLastFocus);
    f.store.set<SidebarStoreField::IsDemoModeEnabled>(true);
    settle();
    view->state().set<SidebarRootField::IsModuleReorderMode>(true);
    settle();

    // Goes through all the text-size capsules in the view, whoever owns them. The lower bound
    // keeps the loop from passing on too few, and the exact list of names catches a missing,
    // doubled or swapped button.
    const auto capsulesAreWhole = [&](const std::string &when) {
        const QList<ModuleFontSizeControls *> capsules = view->findChildren<ModuleFontSizeControls *>();
        EXPECT_GE(capsules.size(), 4) << when;
        for (ModuleFontSizeControls *capsule : capsules) {
            QStringList buttons;
            for (const QPushButton *button : capsule->findChildren<QPushButton *>())
                buttons.append(button->objectName());
            EXPECT_EQ(buttons, QStringList({QStringLiteral("smallerModuleText"), QStringLiteral("largerModuleText")}))
                << when << ": " << capsule->storageID().toStdString();
        }
    };
    capsulesAreWhole("in reorder mode");
    for (M module : {M::globalGitActivity, M::toolCallTimeline}) {
        ModuleFontSizeControls *capsule = card(module)->fontControls()->capsule();
        const qint64 before = f.store.moduleFontOffset(rawValue(module));
        // Three clicks up and three down, mixed: the offset goes +1, +2, +1, +2, +1 and 0 from
        // where it began. The buttons are looked up once, so the capsule has to survive the
        // refresh after each click.
        for (QPushButton *button : {capsule->largerButton(), capsule->largerButton(), capsule->smallerButton(),
                                    capsule->largerButton(), capsule->smallerButton(), capsule->smallerButton()}) {
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        }
        // The offset is back where it started only if every click counted, and counted once.
        EXPECT_EQ(f.store.moduleFontOffset(rawValue(module)), before) << rawValue(module).toStdString();
        capsulesAreWhole("after clicks on " + rawValue(module).toStdString());
    }
    // The module's own edit mode brings Since Last Focus's Done button and takes it away.
    view->state().toggleModuleScopedEdit(M::sinceLastFocus);
    settle();
    capsulesAreWhole("in its own edit mode");
    view->state().toggleModuleScopedEdit(M::sinceLastFocus);
    settle();
    capsulesAreWhole("out of it again");
}

TEST_F(SidebarRootViewTest, TheSettingsLinkKeepsThePanelsTextSizeThroughThemeChanges)
{
    registerSidebarModuleViews(f.registry);
    shown(right);
    auto *link = view->findChild<SidebarSettingsButton *>();
    ASSERT_TRUE(link);
    // From the start the size a display text of the panel has, not that of a text alone.
    const QFont panelText = sidebarFont(SidebarFontStyle::display(11, QFont::Medium), view, *f.theme);
    EXPECT_EQ(link->font(), panelText);
    const QSize size = link->size();
    // Kept so the loop can go to another theme and back; both changes must leave the font and the
    // size alone.
    const QString first = f.theme->settings().selectedThemeID;
    for (const QString &theme : {QStringLiteral("dracula"), first}) {
        f.theme->setSelectedThemeID(theme);
        settle();
        EXPECT_EQ(link->font(), panelText) << theme.toStdString();
        EXPECT_EQ(link->size(), size) << theme.toStdString();
    }
}

TEST_F(SidebarRootViewTest, TheSetupScreenTakesTheModulesPlaceWhileTmuxNeedsSetup)
{
    f.tmuxStatus.state = TmuxIntegrationStatus::State::notInstalled;
    // One passed check, so that the screen has a row with a title and a detail whose sizes can be
    // compared.
    f.tmuxStatus.checks = {{"tmux", "tmux installed", "tmux 3.4 found on the PATH", TmuxIntegrationCheck::State::pass}};
    shown(right);
    SidebarMainContent *content = view->mainContent();
    EXPECT_TRUE(content->showsSetupScreen());
    // Titles and labels are never smaller than the texts that explain them.
    const auto size = [&](const char *name) {
        // A missing label counts as −1, so a title that is gone loses against the real size of its
        // explanation.
        auto *label = content->setupScreen()->findChild<QLabel *>(QLatin1String(name));
        return label ? fontSize(label->font()) : -1.0;
    };
    EXPECT_GE(size("tmuxSetupCheckTitle"), size("tmuxSetupCheckDetail"));
    EXPECT_GE(size("tmuxSetupStateLabel"), size("tmuxSetupNote"));
    EXPECT_GT(size("tmuxSetupTitle"), size("tmuxSetupExplanation"));
    EXPECT_FALSE(list()->isVisible());
    // The setup screen takes the place of Overview's modules only; the Global tab shows its list
    // even while tmux is not set up.
    select(Mode::global);
    EXPECT_FALSE(content->showsSetupScreen());
    EXPECT_TRUE(list()->isVisible());
    // The left edge keeps its scroller on the left; the cards still read left to right.
    shown(left);
    // Right-to-left layout is what puts the scroll bar on the left. Child widgets inherit the
    // direction in Qt, so the list inside has to set its own back.
    EXPECT_EQ(view->mainContent()->moduleScroller()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(view->mainContent()->moduleList()->layoutDirection(), Qt::LeftToRight);
}

} // namespace
} // namespace qm
