// The chrome around the module list, in real panels: the header, the toolbar and its
// toast, the tuck button and tab, the push buttons, the tmux setup screen and the
// bottom edge's landscape layout.

#include "ui/sidebar/sidebar_root_test_support.h"

#include "store/tmux_project_state.h"
#include "support/tmux_test_server.h"
#include "tmux/tmux_integration_manager.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/sidebar_symbol_view.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_header.h"
#include "ui/sidebar/sidebar_header_controls.h"
#include "ui/sidebar/sidebar_header_focus_view.h"
#include "ui/sidebar/sidebar_header_toolbar.h"
#include "ui/sidebar/sidebar_landscape_column.h"
#include "ui/sidebar/sidebar_landscape_content.h"
#include "ui/sidebar/sidebar_main_content.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_move_handle.h"
#include "ui/sidebar/sidebar_tuck_tab.h"
#include "ui/sidebar/sidebar_view_tabs.h"
#include "ui/sidebar/theme_change_toast.h"
#include "ui/sidebar/tmux_integration_setup.h"
#include "ui/sidebar/tmux_setup_screen.h"
#include "ui/theme/theme_catalog.h"

#include <QtCore/QSemaphore>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

using M = SidebarModuleID;
// These aliases keep the edge arguments short; `right` is also the default edge of width() below,
// so a bare width(360) resizes the right-hand sidebar only.
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

// The helpers all start from the base fixture's `view`, so they work only once shown() has run or
// a test has assigned `view` itself. After a second shown() with another edge, the same helper
// reaches the new panel's widgets.
class SidebarChromeTest : public test::RootViewTest {
protected:
    SidebarChromeTest() : RootViewTest(QStringLiteral("sidebar-chrome")) {}

    SidebarRootState &state() const { return view->state(); }
    SidebarHeader *header() const { return view->mainContent()->header(); }
    SidebarHeaderControls *controls() const { return header()->controls(); }
    SidebarHeaderFocusView *focus() const { return header()->focusView(); }
    SidebarHeaderToolbar *toolbar() const { return controls()->toolbar(); }
    // Keeps the order of the list it is given, so comparing the result with a QStringList checks
    // the order of the widgets as well as which ones are there.
    QStringList names(const QList<QWidget *> &widgets) const
    {
        QStringList result;
        for (const QWidget *widget : widgets)
            result.append(widget->objectName());
        return result;
    }
    // A loop of its own because the toolbar's list holds buttons: a QList of button pointers does
    // not convert to the QList of QWidget pointers that names() takes.
    QStringList clusterNames() const
    {
        QStringList result;
        for (const QAbstractButton *button : toolbar()->clusterButtons())
            result.append(button->objectName());
        return result;
    }
    // The width goes in through the store, as a setting for one edge, and settle() then lets the
    // views catch up, so a test can check the layout on its next line. `edge` has to be the edge
    // that is shown, or the visible panel does not change.
    void width(double points, SidebarEdge edge = right)
    {
        f.store.setSidebarWidth(points, edge);
        settle();
    }
};

// The widths are picked at the edges of the header's size steps: 359 and 360 lie on either side of
// the change from the tight paddings to the wide ones, and 319 lies below a lower step where only
// the text shrinks further, the title from 18 to 17.
TEST_F(SidebarChromeTest, HeaderPaddingsTitleSizeAndControlOrderFollowEdgeWidthAndPlacement)
{
    shown(right);
    EXPECT_EQ(focus()->title()->text(), QStringLiteral("No tmux pane"));
    EXPECT_EQ(sidebarFontStyle(focus()->title())->size, 14) << "\"No tmux pane\" keeps its own size";
    // The pane has to be in the store before the width checks. Without one the title is the \"No
    // tmux pane\" text at its own size of 14, and the sizes 17 to 19 below would not show up.
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/src/api"), QStringLiteral("/src/api")));
    width(359);
    EXPECT_EQ(header()->metrics(), (SidebarHeaderMetrics{12, 10, 8, 18, false}));
    // QMargins takes left, top, right, bottom, so the metrics 12, 10, 8 read as sides, top and
    // bottom, which gives (12, 10, 12, 8) here.
    EXPECT_EQ(header()->layout()->contentsMargins(), QMargins(12, 10, 12, 8));
    EXPECT_EQ(sidebarFontStyle(focus()->title())->size, 18);
    width(319);
    EXPECT_EQ(sidebarFontStyle(focus()->title())->size, 17);
    EXPECT_EQ(sidebarFontStyle(focus()->line(SidebarHeaderLine::Kind::summary))->size, 10);
    width(360);
    EXPECT_EQ(header()->layout()->contentsMargins(), QMargins(16, 14, 16, 10));
    EXPECT_EQ(sidebarFontStyle(focus()->title())->size, 19);
    EXPECT_EQ(sidebarFontStyle(focus()->line(SidebarHeaderLine::Kind::summary))->size, 11);
    EXPECT_EQ(names(controls()->shownControls()),
              (QStringList{"headerPokeButton", "panelMoveHandle", "headerToolbarShelf", "tuckButton"}));
    EXPECT_EQ(controls()->moveHandle()->kind(), SidebarResizeHandleKind::verticalRail(right));
    EXPECT_EQ(controls()->moveHandle()->toolTip(), QStringLiteral("Drag to slide Quillmarsh along the screen edge"));

    // Floating swaps the tuck button for a drag spacer next to the poke button and gives the move
    // handle another symbol. Going back to the anchored placement afterwards checks that the title
    // row's drag background is taken away again and does not just stay once shown.
    f.controller->setWindowPlacement(SidebarWindowPlacement::freeFloating);
    settle();
    EXPECT_EQ(names(controls()->shownControls()),
              (QStringList{"headerPokeButton", "titleBarDragSpacer", "panelMoveHandle", "headerToolbarShelf"}))
        << "no tuck button while floating";
    EXPECT_EQ(controls()->moveHandle()->symbol(), QStringLiteral("hand.draw"));
    EXPECT_EQ(controls()->dragSpacer()->height(), 23);
    EXPECT_TRUE(focus()->titleRowDragBackground()->isVisible());
    f.controller->setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    settle();
    EXPECT_FALSE(focus()->titleRowDragBackground()->isVisible());

    // The left edge shows the right edge's four controls in exactly the reverse order, so the tuck
    // button comes first instead of last.
    shown(left);
    EXPECT_EQ(names(controls()->shownControls()),
              (QStringList{"tuckButton", "headerToolbarShelf", "panelMoveHandle", "headerPokeButton"}));

    // The panel's text-size pair only in reorder mode, after the lines.
    EXPECT_FALSE(header()->fontSizeRow()->isVisible());
    state().set<SidebarRootField::IsModuleReorderMode>(true);
    settle();
    EXPECT_TRUE(header()->fontSizeRow()->isVisible());
    EXPECT_GT(header()->fontSizeRow()->y(), focus()->y());
}

// No width is set here: the bottom header has to come up with the same metrics a side panel gets
// at 360 points, and with the control order of the left edge.
TEST_F(SidebarChromeTest, BottomEdgeHeaderIsAlwaysWide)
{
    shown(bottom);
    EXPECT_EQ(header()->metrics(), (SidebarHeaderMetrics{16, 14, 10, 19, false}));
    EXPECT_EQ(names(controls()->shownControls()),
              (QStringList{"tuckButton", "headerToolbarShelf", "panelMoveHandle", "headerPokeButton"}));
    QTest::mouseClick(toolbar()->shelfToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(toolbar()->cluster()->isVisible()) << "the cluster shows on the bottom edge whatever its width";
}

TEST_F(SidebarChromeTest, HeaderLinesFollowThePaneAndThePathLineSwitchesAndCopies)
{
    shown(right);
    // The session, window and pane arguments come back as `main:2.1` in the tooltip. The poll
    // result carries no git branch, which is why the branch line has to stay hidden while the
    // summary line shows.
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/src/api", "main", "2", "1"), QStringLiteral("/src/api")));
    settle();
    EXPECT_EQ(focus()->title()->text(), QStringLiteral("api"));
    EXPECT_EQ(focus()->title()->toolTip(), QStringLiteral("api\nmain:2.1\nTerminal\n/src/api"));
    EXPECT_EQ(focus()->titleIcon()->symbol(), QStringLiteral("terminal.fill"));
    EXPECT_TRUE(focus()->line(SidebarHeaderLine::Kind::summary)->isVisible());
    EXPECT_EQ(focus()->line(SidebarHeaderLine::Kind::summary)->text(), QStringLiteral("Terminal"));
    EXPECT_FALSE(focus()->line(SidebarHeaderLine::Kind::branch)->isVisible());

    SidebarHeaderPathButton *path = focus()->pathButton();
    EXPECT_EQ(path->label()->text(), QStringLiteral("src/api"));
    EXPECT_EQ(path->toolTip(), QStringLiteral("Show full path"));
    // The menu is filled on demand and its action triggered directly, without opening the popup,
    // so no nested event loop can hold up the test.
    QMenu menu;
    focus()->fillPathMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Copy Full Path"));
    menu.actions()[0]->trigger();
    // The whole list of recorded desktop calls is compared, so this also shows that the copy
    // happened once and that nothing else reached the desktop.
    EXPECT_EQ(f.desktop.calls, QStringList{"copy /src/api"}) << "the full path, while the compact one shows";

    // A click switches between the compact and the full form, and the tooltip names what the next
    // click will do, not what is showing now.
    QTest::mouseClick(path, Qt::LeftButton);
    settle();
    EXPECT_EQ(path->label()->text(), QStringLiteral("/src/api"));
    EXPECT_EQ(path->toolTip(), QStringLiteral("Show compact path"));
    // Another folder resets the path to its compact form.
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/src/web", "main", "2", "1"), QStringLiteral("/src/web")));
    settle();
    EXPECT_EQ(path->label()->text(), QStringLiteral("src/web"));

    // Clearing the tmux context must bring back the starting title and hide the summary line and
    // the path button too, so that nothing of the last pane stays on screen.
    f.store.clearTmuxContextForSetupState();
    settle();
    EXPECT_EQ(focus()->title()->text(), QStringLiteral("No tmux pane"));
    EXPECT_FALSE(focus()->line(SidebarHeaderLine::Kind::summary)->isVisible());
    EXPECT_FALSE(path->isVisible());
}

// Each paint of a label: its text, where it stood in its window, and how many view
// refreshes had run by then.
class LabelPaintLog : public QObject {
public:
    struct Paint {
        QString text;
        int y = 0;
        quint64 refreshes = 0;
    };
    QList<Paint> paints;

    // The log is only an observer of the label and does not own it. Qt drops an event filter when
    // the filter object is destroyed, so a log on a test's stack may go before its label, but the
    // label has to outlive any use of the log.
    explicit LabelPaintLog(SingleLineLabel *label) : m_label(label) { label->installEventFilter(this); }

protected:
    // A filter runs before the label handles the event, so the entry holds the text and place the
    // label is about to paint. The position is taken in window coordinates, so a shift of any
    // parent shows up as well. Returning false lets the paint go on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            paints.append({m_label->text(), m_label->mapTo(m_label->window(), QPoint(0, 0)).y(),
                           ViewObservation::totalRefreshCount()});
        return false;
    }

private:
    SingleLineLabel *m_label;
};

// The first pane has a branch and the second has none, so the switch changes both the title's text
// and the header's height. That makes it possible to catch a title painted too late as well as one
// painted before the layout had moved.
TEST_F(SidebarChromeTest, ANewFocusShowsInTheHeadersOwnFrameBeforeTheCardsFollow)
{
    shown(right);
    TmuxPollResult api = test::panePoll(test::pane("%1", "/src/api", "main", "2", "1"), QStringLiteral("/src/api"));
    api.gitBranch = QStringLiteral("main");
    f.store.applyTmuxPollResult(api);
    settle();
    ASSERT_TRUE(focus()->line(SidebarHeaderLine::Kind::branch)->isVisible());
    LabelPaintLog log(focus()->title());

    // The new pane's branch is not known yet: the header loses a line.
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%2", "/src/web", "main", "3", "1"), QStringLiteral("/src/web")));
    settle();
    // The search takes the earliest paint with the new title. A later one would see the finished
    // state and pass both checks below whatever the first frame had looked like.
    const auto first = std::find_if(log.paints.cbegin(), log.paints.cend(),
                                    [](const LabelPaintLog::Paint &paint) { return paint.text == QStringLiteral("web"); });
    ASSERT_NE(first, log.paints.cend());
    // The counter only has to be lower at that paint than it is now: some views must still have
    // refreshed after the title was on screen. Equal numbers would mean the title waited for the
    // last of them.
    EXPECT_LT(first->refreshes, ViewObservation::totalRefreshCount())
        << "the new title showed only after every view had refreshed";
    // The title's place after everything has settled is the reference. If the lost branch line
    // were taken out of the layout only after the first paint, the two positions could differ.
    EXPECT_EQ(first->y, focus()->title()->mapTo(focus()->window(), QPoint(0, 0)).y())
        << "the new title showed out of its place";
}

TEST_F(SidebarChromeTest, ToolbarClusterByWidthAndEdgeAndTheLockFollowsTheFilter)
{
    shown(right);
    width(360);
    EXPECT_FALSE(toolbar()->cluster()->isVisible());
    EXPECT_EQ(toolbar()->shelfToggle()->toolTip(), QStringLiteral("Show toolbar controls"));
    QTest::mouseClick(toolbar()->shelfToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(toolbar()->cluster()->isVisible());
    EXPECT_EQ(toolbar()->shelfToggle()->symbolColor(), f.theme->current().green);
    EXPECT_EQ(clusterNames(), (QStringList{"lockButton", "themeButton", "searchButton", "editButton", "settingsButton"}));
    // The cluster shows only if the shelf is open and the panel is wide enough, and 319 and 320
    // are the two sides of that limit. The open flag survives the narrowing, so widening by one
    // point brings the cluster back without another click.
    width(319);
    EXPECT_FALSE(toolbar()->cluster()->isVisible());
    EXPECT_TRUE(state().values().isHeaderToolbarExpanded) << "narrowing hides the cluster, the shelf stays open";
    width(320);
    EXPECT_TRUE(toolbar()->cluster()->isVisible());

    // button() hands out a general button, so the cast is needed to read the symbol. The symbol
    // stands for the current mode, while the tooltip names that mode and the one a click leads to.
    auto *lock = static_cast<SidebarSymbolButton *>(toolbar()->button(SidebarToolbarButton::lock));
    EXPECT_EQ(lock->symbol(), QStringLiteral("globe"));
    EXPECT_EQ(lock->toolTip(), QStringLiteral("Global: stay available for every app. Click for Terminal Apps."));
    f.controller->setAppFilterEnabled(true); // not through the button
    settle();
    EXPECT_EQ(lock->symbol(), QStringLiteral("terminal"));
    EXPECT_EQ(lock->toolTip(), QStringLiteral("Terminal Apps: show only for selected apps. Click for Global."));
    // The filter was switched on through the controller, so this click turns it off only if the
    // button acts on the controller's current value. A button with a flag of its own would be one
    // step behind.
    QTest::mouseClick(lock, Qt::LeftButton);
    settle();
    EXPECT_FALSE(f.controller->appFilterEnabled());
    EXPECT_EQ(lock->symbol(), QStringLiteral("globe"));

    QAbstractButton *search = toolbar()->button(SidebarToolbarButton::search);
    EXPECT_EQ(search->toolTip(), QStringLiteral("Search project context"));
    // There is no settle() before the check: the click sets the state field at once, and only
    // views that follow it need an event pass.
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_TRUE(state().values().isGlobalSearchPresented);
    QAbstractButton *settings = toolbar()->button(SidebarToolbarButton::settings);
    EXPECT_TRUE(settings->toolTip().isEmpty());
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_EQ(f.settingsShown, 1);

    shown(left);
    QTest::mouseClick(toolbar()->shelfToggle(), Qt::LeftButton);
    settle();
    // The cluster is mirrored on the left edge just as the header's controls are, with the
    // settings button first and the lock last.
    EXPECT_EQ(clusterNames(), (QStringList{"settingsButton", "editButton", "searchButton", "themeButton", "lockButton"}));
}

TEST_F(SidebarChromeTest, ThemeButtonCyclesAndTheToastGoes1Point4SecondsAfterTheLastChange)
{
    shown(right);
    f.theme->setSelectedThemeID(ThemeCatalog::codexLight().id);
    state().set<SidebarRootField::IsHeaderToolbarExpanded>(true);
    settle();
    QAbstractButton *theme = toolbar()->button(SidebarToolbarButton::theme);
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Theme: Codex Light. Click for Dracula."));

    QString third;
    // The clicks come at 0, 0.4 and 0.8 seconds of the test scheduler's time, so their 1.4-second
    // delays end at 1.4, 1.8 and 2.2. Only the last of these may hide the toast, because each
    // click starts a new message.
    for (double at : {0.0, 0.4, 0.8}) {
        f.scheduler.advanceTo(at);
        QTest::mouseClick(theme, Qt::LeftButton);
        third = f.theme->current().name;
    }
    settle();
    const QString message = QStringLiteral("Theme Changed To: ") + third;
    EXPECT_EQ(state().values().themeChangeMessage, message);
    EXPECT_TRUE(view->themeToast()->isVisible());
    EXPECT_EQ(view->themeToast()->message(), message);
    EXPECT_GT(view->themeToast()->x() + view->themeToast()->width(), view->width() - 20) << "at the trailing side";
    // 2.19 is past the ends of the first two delays and just short of the third, so the message
    // must still stand here and be gone one hundredth of a second later.
    f.scheduler.advanceTo(2.19);
    EXPECT_EQ(state().values().themeChangeMessage, message) << "the first clicks' hides do nothing";
    f.scheduler.advanceTo(2.2);
    settle();
    EXPECT_FALSE(state().values().themeChangeMessage);
    EXPECT_FALSE(view->themeToast()->isVisible());

    // The menu's current theme still confirms itself.
    QMenu menu;
    toolbar()->fillThemeMenu(menu);
    EXPECT_EQ(menu.actions().size(), ThemeCatalog::toolbarCycleThemes().size());
    // Only the item of the theme that is already selected is triggered. The theme stays the same,
    // yet the message has to come back, so it must come from the choice itself and not from a
    // change of theme.
    for (QAction *item : menu.actions()) {
        if (item->objectName() == QStringLiteral("themeMenuItem:") + f.theme->settings().selectedThemeID)
            item->trigger();
    }
    EXPECT_EQ(state().values().themeChangeMessage, message);
}

TEST_F(SidebarChromeTest, AToastGoneBeforeItsHostIsNotRefreshed)
{
    // The host owns the toast's observation; a message after the toast went reaches
    // nobody (the address sanitizer's run of this test sees any touch of the toast).
    shown(right);
    QWidget host;
    host.show();
    // The toast is deleted straight after it is built while its host lives on, so whatever the
    // host holds for it is still there when the message below changes.
    delete new ThemeChangeToast(state(), &host);
    state().set<SidebarRootField::ThemeChangeMessage>(QStringLiteral("Theme Changed To: Dracula"));
    settle();
    EXPECT_FALSE(host.findChild<ThemeChangeToast *>());
}

TEST_F(SidebarChromeTest, EditButtonTogglesReorderModeAndEndsDragsAndTheOneModuleEditMode)
{
    shown(right);
    state().set<SidebarRootField::IsHeaderToolbarExpanded>(true);
    // Both fields are filled beforehand so the button has something to clear; an edit mode or a
    // drag that was never set would pass the checks without proving anything.
    state().set<SidebarRootField::ModuleScopedEditModule>(M::goal);
    state().set<SidebarRootField::DraggingModule>(M::notes);
    settle();
    auto *edit = static_cast<QPushButton *>(toolbar()->button(SidebarToolbarButton::edit));
    EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Reorder modules"));
    QTest::mouseClick(edit, Qt::LeftButton);
    settle();
    EXPECT_TRUE(state().values().isModuleReorderMode);
    EXPECT_FALSE(state().values().moduleScopedEditModule);
    EXPECT_EQ(edit->text(), QStringLiteral("Done"));
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Finish module reordering"));
    // Set once more while reorder mode is on, so that the second click, which leaves the mode, is
    // also seen to clear the one-module edit mode.
    state().set<SidebarRootField::ModuleScopedEditModule>(M::goal);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_FALSE(state().values().isModuleReorderMode);
    EXPECT_FALSE(state().values().draggingModule);
    EXPECT_FALSE(state().values().moduleScopedEditModule);
}

// Sends a left-button mouse event at a point of `widget`, as the window system would.
void mouse(QWidget *widget, QEvent::Type type, QPoint point)
{
    const QPointF global = widget->mapToGlobal(QPointF(point));
    // Qt reports the held buttons as they are after the event, so a release carries none while a
    // press and a drag movement carry the left one. sendEvent() delivers at once, which lets
    // callers check the effect on the next line.
    QMouseEvent event(type, QPointF(point), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(SidebarChromeTest, TuckButtonAndTabClickAndDrag)
{
    shown(right);
    SidebarSymbolButton *tuck = controls()->tuckButton();
    EXPECT_EQ(tuck->symbol(), QStringLiteral("chevron.right"));
    EXPECT_EQ(tuck->toolTip(), QStringLiteral("Tuck the sidebar once"));
    QTest::mouseClick(tuck, Qt::LeftButton);
    settle();
    ASSERT_TRUE(f.controller->isTucked(right));
    SidebarTuckTab *tab = view->tuckTab();
    EXPECT_TRUE(tab->isVisible());
    EXPECT_FALSE(view->mainContent()->isVisible());
    EXPECT_EQ(tab->toolTip(), QStringLiteral("Click to untuck Quillmarsh, or drag vertically to reposition the tab"));
    EXPECT_EQ(tab->tabRect().height(), 132);

    // Dragged a tenth of its way down, twice: the second drag starts where the first ended.
    const double available = state().currentTuckDragAvailableHeight();
    // Mouse positions are whole pixels, so the step is rounded first and the expected fraction is
    // worked out from the rounded step. With 800 available, the step is 80 and the tab goes from
    // 0.46 to 0.56.
    const int step = qRound(available / 10);
    const double expected = 0.46 + step / available;
    // The preferences file is removed so that its mere existence tells whether the drag has saved
    // anything yet.
    QFile::remove(f.preferencesPath);
    mouse(tab, QEvent::MouseButtonPress, QPoint(10, 300));
    // The stop halfway checks that movements are not counted twice: adding up each one's distance
    // from the press would give one and a half steps instead of one.
    mouse(tab, QEvent::MouseMove, QPoint(10, 300 + step / 2));
    mouse(tab, QEvent::MouseMove, QPoint(10, 300 + step));
    EXPECT_FALSE(f.fileExists()) << "the place is saved when the drag ends, not on every movement";
    mouse(tab, QEvent::MouseButtonRelease, QPoint(10, 300 + step));
    EXPECT_NEAR(f.controller->tuckTabVerticalFraction(), expected, 1e-9);
    EXPECT_NEAR(f.file().value(QStringLiteral("tuckTabVerticalFraction")).toDouble(), expected, 1e-9);
    EXPECT_TRUE(f.controller->isTucked(right)) << "a drag does not untuck";
    EXPECT_FALSE(state().values().tuckDragStartFraction);
    // The press is at the same point as before although the tab has moved, so only the distance
    // dragged may count. With 800 available, the second drag ends at 0.66; starting again from
    // 0.46 would end at 0.56.
    mouse(tab, QEvent::MouseButtonPress, QPoint(10, 300));
    mouse(tab, QEvent::MouseMove, QPoint(10, 300 + step));
    mouse(tab, QEvent::MouseButtonRelease, QPoint(10, 300 + step));
    EXPECT_NEAR(f.controller->tuckTabVerticalFraction(), expected + step / available, 1e-9);

    // A click above the drawn tab untucks.
    ASSERT_GT(tab->tabRect().top(), 10);
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(10, 5));
    settle();
    EXPECT_FALSE(f.controller->isTucked(right));
    EXPECT_TRUE(view->mainContent()->isVisible());
    EXPECT_EQ(tuck->symbol(), QStringLiteral("chevron.right"));
}

TEST_F(SidebarChromeTest, BottomTabIgnoresDragsAndUntucksOnAClick)
{
    shown(bottom);
    EXPECT_EQ(controls()->tuckButton()->symbol(), QStringLiteral("chevron.down"));
    f.controller->toggleTucked(bottom);
    settle();
    SidebarTuckTab *tab = view->tuckTab();
    const double before = f.controller->tuckTabVerticalFraction();
    // The pointer moves 20 pixels between press and release, which is enough to count as a drag:
    // the release must not untuck the panel, and the fraction has to stay exactly as it was, hence
    // the comparison without a tolerance.
    mouse(tab, QEvent::MouseButtonPress, QPoint(100, 10));
    mouse(tab, QEvent::MouseMove, QPoint(100, 30));
    mouse(tab, QEvent::MouseButtonRelease, QPoint(100, 30));
    EXPECT_EQ(f.controller->tuckTabVerticalFraction(), before);
    EXPECT_TRUE(f.controller->isTucked(bottom));
    // On the bottom edge the drawn tab fills its whole widget, unlike the side tab, which is 132
    // high with clickable room above it.
    EXPECT_EQ(tab->tabRect(), QRectF(tab->rect()));
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(100, 10));
    settle();
    EXPECT_FALSE(f.controller->isTucked(bottom));
}

// Needs no panel, since the fill depends on the theme alone: both native glass themes share one
// material, the other glass theme gets a thinner one, and Codex Light is filled with its
// background.
TEST(SidebarTuckTabFill, ByThemeKind)
{
    EXPECT_EQ(sidebarTuckTabFill(ThemeCatalog::nativeLiquidGlassLight()), SidebarTuckTabFill::regularMaterial);
    EXPECT_EQ(sidebarTuckTabFill(ThemeCatalog::nativeLiquidGlassDark()), SidebarTuckTabFill::regularMaterial);
    EXPECT_EQ(sidebarTuckTabFill(ThemeCatalog::glassLight()), SidebarTuckTabFill::ultraThinMaterial);
    EXPECT_EQ(sidebarTuckTabFill(ThemeCatalog::codexLight()), SidebarTuckTabFill::background);
}

TEST_F(SidebarChromeTest, PushButtonsNeedTheTrustAndFloatingOneAProposal)
{
    shown(right);
    SidebarSymbolButton *poke = controls()->pokeButton();
    EXPECT_TRUE(poke->isEnabled());
    EXPECT_EQ(poke->symbol(), QStringLiteral("hand.point.left.fill"));
    EXPECT_EQ(poke->accessibleName(), QStringLiteral("Push overlapping windows"));
    EXPECT_EQ(poke->toolTip(), QStringLiteral("Push overlapping windows once to make room for the sidebar"));

    // Changing the flag tells nobody, so the button goes on looking enabled until something makes
    // it read the trust again; the enter event below does that.
    f.windows.trusted = false;
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(poke, &enter); // the pointer on the button reads the trust again
    settle();
    EXPECT_FALSE(poke->isEnabled());
    EXPECT_EQ(poke->toolTip(), QStringLiteral("Accessibility permission required to move overlapping windows"));
    EXPECT_EQ(poke->symbolColor(), ThemeColor({ThemeColorRole::text3, 0.55}).resolved(f.theme->current()));

    // With the trust back, the button is still disabled, but for another reason: while floating it
    // also needs a window to push, and there is none yet. The tooltip tells the two cases apart.
    f.windows.trusted = true;
    f.controller->setWindowPlacement(SidebarWindowPlacement::freeFloating);
    settle();
    EXPECT_FALSE(poke->isEnabled());
    EXPECT_EQ(poke->toolTip(), QStringLiteral("No nearby windows to nudge"));
    EXPECT_EQ(poke->symbol(), QStringLiteral("hand.point.right.fill"));
    EXPECT_EQ(poke->accessibleName(), QStringLiteral("Push nearby windows"));

    const QRect panel = f.screens.qtGeometryForFrame(*f.controller->currentFloatingPanelFrame());
    // The window starts 300 to the left of the panel and is 340 wide, so it reaches 40 into the
    // panel, and it begins 20 below the panel's top. Most of it lies to the left, which matches
    // the proposal to push it left.
    f.windows.windows = {DesktopWindow{1, 10, QRect(panel.left() - 300, panel.top() + 20, 340, 200), true, true}};
    QCoreApplication::sendEvent(poke, &enter); // hovering asks for a fresh proposal
    settle();
    EXPECT_TRUE(poke->isEnabled());
    EXPECT_EQ(poke->toolTip(), QStringLiteral("Push 1 nearby window left"));
    EXPECT_EQ(poke->symbol(), QStringLiteral("hand.point.left.fill"));
    QTest::mouseClick(poke, Qt::LeftButton);
    EXPECT_EQ(f.windows.moves.size(), 1);
}

TEST_F(SidebarChromeTest, SetupScreenShowsThePlaceholderStatusAndItsButtonsAct)
{
    // The first check has not come back: the placeholder status shows.
    f.tmuxStatus.state = TmuxIntegrationStatus::State::notInstalled;
    // The panel is built by hand here and no events are processed before the checks that follow,
    // so the result of the first check cannot be delivered in between.
    f.makeWithRootViews();
    f.controller->showSidebar();
    view = qobject_cast<SidebarRootView *>(f.controller->panel(right)->content());
    TmuxSetupScreen *screen = view->mainContent()->setupScreen();
    EXPECT_TRUE(view->mainContent()->showsSetupScreen());
    EXPECT_EQ(screen->findChild<QLabel *>("tmuxSetupTitle")->text(), QStringLiteral("Finish Quillmarsh setup"));
    EXPECT_EQ(screen->findChild<QLabel *>("tmuxSetupStateLabel")->text(), QStringLiteral("Not installed"));
    EXPECT_EQ(screen->primaryButton()->text(), QStringLiteral("Install Hooks"));
    EXPECT_TRUE(screen->primaryButton()->isEnabled());
    EXPECT_TRUE(screen->verifyButton()->isEnabled());
    // isHidden() asks about the widget's own flag, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(screen->uninstallButton()->isHidden());
    EXPECT_TRUE(screen->findChild<QLabel *>("tmuxSetupVersion")->isHidden());
    EXPECT_TRUE(screen->checkRows().isEmpty());
    // All five are plain sidebar buttons: label only, no fill, no focus.
    for (QPushButton *button : {screen->primaryButton(), screen->verifyButton(), screen->uninstallButton(),
                                screen->copyReloadButton(), screen->copyAttachButton()}) {
        EXPECT_EQ(button->style(), SidebarButtonStyle::shared()) << button->objectName().toStdString();
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
    }
    // Waits for the first check to land before any button is clicked, so that its result does not
    // arrive in the middle of the steps below.
    ASSERT_TRUE(test::processEventsUntil([&] { return state().hasLoadedTmuxIntegrationStatus(); }));

    QTest::mouseClick(screen->verifyButton(), Qt::LeftButton);
    // The state has the message as soon as the click returns; the label follows it only after
    // events have been processed, so it is checked after the next line.
    EXPECT_EQ(state().values().tmuxIntegrationMessage, QStringLiteral("Verification refreshed.")) << "at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->findChild<QLabel *>("tmuxSetupMessage")->text(), QStringLiteral("Verification refreshed."));

    QTest::mouseClick(screen->copyReloadButton(), Qt::LeftButton);
    QTest::mouseClick(screen->copyAttachButton(), Qt::LeftButton);
    EXPECT_EQ(f.desktop.calls,
              (QStringList{"copy tmux source-file ~/.tmux.conf", "copy tmux attach || tmux new -s quillmarsh"}));
    EXPECT_EQ(state().values().tmuxIntegrationMessage, QStringLiteral("Verification refreshed.")) << "untouched";
}

TEST_F(SidebarChromeTest, AnActionDisablesTheButtonsUntilItsStatusArrives)
{
    f.tmuxStatus.state = TmuxIntegrationStatus::State::partial;
    shown(right);
    TmuxSetupScreen *screen = view->mainContent()->setupScreen();
    EXPECT_EQ(screen->primaryButton()->text(), QStringLiteral("Repair Setup"));
    EXPECT_FALSE(screen->uninstallButton()->isHidden());
    state().set<SidebarRootField::TmuxIntegrationMessage>(QStringLiteral("An older message"));

    // The install waits on its worker until the test lets it finish.
    QSemaphore started;
    QSemaphore gate;
    f.duringAction = [&] {
        started.release();
        gate.acquire();
    };
    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    // Polls with tryAcquire() while events are processed; a blocking acquire() would stop the
    // interface thread.
    ASSERT_TRUE(test::processEventsUntil([&] { return started.tryAcquire(); }));
    settle();
    EXPECT_FALSE(screen->primaryButton()->isEnabled());
    EXPECT_FALSE(screen->verifyButton()->isEnabled());
    EXPECT_FALSE(screen->uninstallButton()->isEnabled());
    EXPECT_TRUE(screen->findChild<QLabel *>("tmuxSetupMessage")->isHidden()) << "the older message is cleared";
    // These calls go past the disabled buttons straight to the state, which has to turn them away
    // itself. The install count of 1 further down shows that the second action never ran.
    state().runTmuxIntegrationAction(TmuxIntegrationAction::installOrRepair);
    state().verifyTmuxIntegration();
    EXPECT_FALSE(state().values().tmuxIntegrationMessage) << "Verify waits too";

    // The new status is put in place while the worker is still held, so the check that follows the
    // install is sure to read it.
    f.tmuxStatus = test::installedStatus();
    gate.release();
    ASSERT_TRUE(test::processEventsUntil([&] { return !state().values().isRunningTmuxIntegrationAction; }));
    EXPECT_EQ(f.installs, 1) << "one action at a time";
    EXPECT_EQ(state().values().tmuxIntegrationMessage, QStringLiteral("Tmux integration installed."));
    settle();
    EXPECT_FALSE(view->mainContent()->showsSetupScreen()) << "the modules come back";
}

TEST_F(SidebarChromeTest, AnOlderSlowCheckCannotUndoAnInstall)
{
    shown(right);
    f.store.applyTmuxPollResult(test::panePoll(test::pane("%1", "/src/api"), QStringLiteral("/src/api")));
    QSemaphore slowStarted;
    QSemaphore gate;
    // Atomic because the checks run on worker threads and the second one starts while the first is
    // still blocked in the gate.
    std::atomic<int> calls{0};
    TmuxIntegrationStatus notInstalled;
    auto detect = [&] {
        if (++calls == 1) { // the old check, slow and with old news
            slowStarted.release();
            gate.acquire();
            return notInstalled;
        }
        return test::installedStatus();
    };
    // A second setup object works on the view's own state and shared status, but with functions
    // the test controls. The last one is left empty because nothing here calls for it.
    TmuxIntegrationSetup setup(state(), state().sharedTmuxIntegrationStatus(),
                               {detect, [] { return TmuxIntegrationActionResult{true, QStringLiteral("done")}; }, {}});
    setup.refresh();
    ASSERT_TRUE(test::processEventsUntil([&] { return slowStarted.tryAcquire(); }));
    setup.run(TmuxIntegrationAction::installOrRepair);
    // The gate is still closed at this point, so the install and its own check, the second call,
    // finish while the first check is held. This fixes the order the test is about: the older
    // question gets its answer last.
    ASSERT_TRUE(test::processEventsUntil([&] { return !state().values().isRunningTmuxIntegrationAction; }));
    EXPECT_EQ(state().values().tmuxIntegrationMessage, QStringLiteral("done"));
    gate.release();
    // Waits for the worker to end; its result still has to be delivered on this thread, which is
    // what the settle() below is for.
    setup.waitForDone();
    settle(); // its status comes in, and is dropped
    // Exactly two calls show that no third check put the status right afterwards, so the installed
    // state below is there because the late answer was ignored.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(state().tmuxIntegrationStatus().state, TmuxIntegrationStatus::State::installed);
    EXPECT_FALSE(view->mainContent()->showsSetupScreen());
    EXPECT_TRUE(f.store.tmuxProject().tmuxFocusedPane) << "the store's tmux context was left alone";
}

TEST_F(SidebarChromeTest, InstallHooksAgainstAPrivateTmuxServerShowsTheModules)
{
    test::TmuxTestServer server(test::makeTempFolder());
    ASSERT_TRUE(server.isRunning());
    // The real detection and install in this process's private HOME and tmux folder.
    f.controller.reset();
    SidebarPanelController::Dependencies dependencies;
    dependencies.screens = &f.screens;
    dependencies.workspace = &f.workspace;
    dependencies.edgePaddings = &f.paddings;
    dependencies.preferencesPath = f.preferencesPath;
    dependencies.makeRootView = [this](SidebarPanelController &c, SidebarEdge edge) -> QWidget * {
        SidebarRootView::Dependencies d = f.rootDependencies();
        // Only these three functions are emptied, which lets the real ones take their place; the
        // other dependencies remain those of the fixture.
        d.state.detectTmuxStatus = {};
        d.state.installTmuxIntegration = {};
        d.state.uninstallTmuxIntegration = {};
        return new SidebarRootView(c, f.store, edge, *f.theme, std::move(d));
    };
    f.controller = std::make_unique<SidebarPanelController>(f.store, false, std::move(dependencies));
    view = f.root(right);
    ASSERT_TRUE(view->mainContent()->showsSetupScreen());
    TmuxSetupScreen *screen = view->mainContent()->setupScreen();
    EXPECT_EQ(screen->primaryButton()->text(), QStringLiteral("Install Hooks"));
    // Six rows mean that a real check has reported back, since the screen has no rows at all
    // before the first result.
    EXPECT_EQ(screen->checkRows().size(), 6);

    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return !state().values().isRunningTmuxIntegrationAction; }));
    settle();
    EXPECT_EQ(state().values().tmuxIntegrationMessage, QStringLiteral("Tmux integration installed."));
    EXPECT_TRUE(state().tmuxIntegrationStatus().hooksLoadedInServer);
    EXPECT_FALSE(view->mainContent()->showsSetupScreen());
    EXPECT_TRUE(view->mainContent()->moduleList()->isVisible());
    // Takes back what the click installed, so that later tests in the same process do not find the
    // hooks in the shared private HOME.
    TmuxIntegrationManager::uninstall();
}

TEST_F(SidebarChromeTest, LandscapeColumnsHoldTwoOrThreeCardsAndEndWithTheFooter)
{
    f.controller.reset();
    f.makeWithRootViews();
    f.controller->setSidebarEdge(bottom);
    // 559 and, further down, 560 are the two sides of the step from two cards in a column to
    // three.
    f.controller->applyBottomPanelHeight(559);
    view = f.root(bottom);
    auto *content = qobject_cast<SidebarLandscapeContent *>(view->mainContent());
    ASSERT_NE(content, nullptr);
    // 0.22 of 1440 is 316.8, so the expected 317 also fixes that the width is rounded and not cut
    // off.
    EXPECT_EQ(content->headerColumn()->width(), 317) << "0.22 of 1440";
    f.enableOnlyModules({M::sessions, M::fileTree, M::gitStatus, M::goal, M::notes, M::gitHistory, M::environment});
    settle();
    SidebarModuleList *list = content->moduleList();
    // Reads the shown columns anew on each call, because a change of height or tab deals the cards
    // out again.
    const auto columnNames = [&] {
        QList<QStringList> columns;
        for (SidebarLandscapeColumn *column : list->shownColumns())
            columns.append(names(column->items()));
        return columns;
    };
    // Seven modules at two to a column fill three columns and leave one card for a fourth, in the
    // order in which they were enabled.
    EXPECT_EQ(columnNames(), (QList<QStringList>{{"moduleCard:sessions", "moduleCard:fileTree"},
                                                 {"moduleCard:gitStatus", "moduleCard:goal"},
                                                 {"moduleCard:notes", "moduleCard:gitHistory"},
                                                 {"moduleCard:environment"}}));
    EXPECT_EQ(list->shownColumns().first()->width(), 300);
    EXPECT_EQ(list->footerColumn()->width(), 260);
    EXPECT_TRUE(list->footerColumn()->isVisible());
    EXPECT_GT(list->footerColumn()->x(), list->shownColumns().last()->x());

    f.controller->applyBottomPanelHeight(560);
    settle();
    // At three to a column the same seven cards need three columns, holding three, three and one.
    EXPECT_EQ(columnNames().size(), 3);
    EXPECT_EQ(columnNames().first().size(), 3);

    view->mainContent()->tabs()->tab(SidebarViewMode::git)->click();
    settle();
    EXPECT_EQ(columnNames().size(), 1) << "the Git tab's groups in one column";
}

} // namespace
} // namespace qm
