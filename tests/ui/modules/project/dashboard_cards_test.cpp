/*
 * Checks the dashboard cards (timeline, status tiles, tasks, notes, recent activity) and the
 * sidebar's footer. The model and symbol tests call plain functions; most card tests show a module
 * through the fixture, then change its store or act on the widgets, and call settle() so that
 * queued updates reach the card before it is read. Expected values lean on what a fresh store
 * holds, such as three tasks with one done, so changed defaults show up here. Widgets are found by
 * type or object name, and rows are filtered by visibility so that hidden ones do not count.
 */
#include "ui/modules/module_card_test.h"

#include "store/dashboard_state.h"
#include "support/scoped_time_zone.h"
#include "ui/kit/line_limited_text.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/status_card.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/task_row.h"
#include "ui/kit/text_run_line.h"
#include "ui/modules/project/activity_timeline_model.h"
#include "ui/modules/project/activity_timeline_module.h"
#include "ui/modules/project/notes_module.h"
#include "ui/modules/project/recent_activity_module.h"
#include "ui/modules/project/sidebar_footer.h"
#include "ui/modules/project/status_module.h"
#include "ui/modules/symbol_entry_row.h"
#include "ui/modules/project/tasks_module.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace qm {
namespace {

using M = SidebarModuleID;

// Newest first: event i is stamped 60 * i seconds before `newest`, so the last of 25 lies 1440
// seconds back. The number in the title tells a test which events survived a cut.
QList<TimelineEvent> events(int count, Date newest)
{
    QList<TimelineEvent> list;
    for (int i = 0; i < count; ++i)
        list.append({QUuid::createUuid(), QStringLiteral("Event %1").arg(i), QStringLiteral("detail %1").arg(i),
                     QStringLiteral("terminal"), newest.addingSeconds(-60.0 * i)});
    return list;
}

// Of 25 events the first 20 are kept, Event 0 to Event 19, and the subtitle counts those and not
// the 25 that came in.
TEST(ActivityTimelineModel, ShowsThe20NewestAndCountsThemAlwaysInThePlural)
{
    const Date now = Date::fromReferenceSeconds(800000000);
    const ActivityTimelineModel many = activityTimelineModel(events(25, now));
    EXPECT_EQ(many.subtitle, QStringLiteral("20 events"));
    ASSERT_EQ(many.events.size(), 20);
    EXPECT_EQ(many.events.first().title, QStringLiteral("Event 0"));
    EXPECT_EQ(many.events.last().title, QStringLiteral("Event 19"));
    // The wording does not depend on the count, and an empty list still gives a subtitle instead
    // of none.
    EXPECT_EQ(activityTimelineModel(events(1, now)).subtitle, QStringLiteral("1 events"));
    EXPECT_EQ(activityTimelineModel({}).subtitle, QStringLiteral("0 events"));
}

TEST(ActivityTimelineModel, TheTimeIsTheTimeOfDayAloneAlsoForAnEarlierDay)
{
    // The same instant reads as another hour in another zone, so the zone is pinned; the locale is
    // passed in to fix the 12-hour form.
    const test::ScopedTimeZone zone("UTC");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 2026-03-04 15:05 UTC, a day before "now".
    const Date yesterday = Date::fromSecondsSince1970(1772636700);
    const QString text = timelineTimeText(yesterday, english);
    // Start and end are compared apart because the space before PM can be a special one, depending
    // on the locale data.
    EXPECT_TRUE(text.startsWith(QStringLiteral("3:05"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("PM"))) << text.toStdString();
    // The day of the month is 4 and "3:05 PM" has no 4 in it, so a 4 in the text would mean that
    // the date came along.
    EXPECT_FALSE(text.contains(QStringLiteral("4"))) << text.toStdString();
}

TEST(DashboardCardSymbols, EverySymbolTheCardsDrawHasAPicture)
{
    // Names written out by hand, to be extended when a card draws a new symbol. The store's
    // default entries are added below from the store itself, so a new default with an unknown
    // symbol fails without a change here.
    QStringList names{QStringLiteral("gearshape"), QStringLiteral("plus.circle.fill"),
                      QStringLiteral("checkmark.circle.fill"), QStringLiteral("terminal"), QStringLiteral("sparkles"),
                      QStringLiteral("macwindow"), QStringLiteral("bolt.horizontal.circle.fill"),
                      QStringLiteral("bubble.left.and.bubble.right"),
                      QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("cursorarrow.click"),
                      QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("target")};
    for (const ActivityItem &item : SidebarStore::defaultActivity())
        names.append(item.iconName);
    for (const TimelineEvent &event : SidebarStore::defaultTimelineEvents())
        names.append(event.iconName);
    for (const QString &name : names)
        EXPECT_TRUE(SymbolIcon::exists(name)) << name.toStdString();
}

// Gives these tests a suite name of their own, which also becomes the first half of the name of a
// failed test's picture.
class DashboardCardTest : public test::ModuleCardTest {};

TEST_F(DashboardCardTest, TimelineShowsTheStoresNewestEventsInAResizableBody)
{
    show(M::activityTimeline, test::makeModuleView<ActivityTimelineModuleView>);
    // The store starts with one event.
    EXPECT_EQ(subtitle(M::activityTimeline), QStringLiteral("1 events"));
    auto *row = part<SymbolEntryRow>(M::activityTimeline, QStringLiteral("timelineRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->iconName(), QStringLiteral("sidebar.right"));
    EXPECT_EQ(row->titleLine()->runs().first().text, QStringLiteral("Sidebar started"));
    EXPECT_EQ(row->detail()->text(), QStringLiteral("Monitoring tmux context"));
    // shown() is false for a missing widget as well as for a hidden one, so this holds whether or
    // not the card has built the sentence.
    EXPECT_FALSE(shown(part(M::activityTimeline, QStringLiteral("emptyText"))));
    auto *list = part<ResizableSidebarModuleContent>(M::activityTimeline, QStringLiteral("activityTimelineList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->metrics().height, 220);
    EXPECT_EQ(list->metrics().minHeight, 120);
    EXPECT_EQ(list->metrics().maxHeight, 520);

    // With the starting event this makes 25, five more than the card shows. Event 23 is appended
    // last and so leads the list; the 20 rows end at Event 4, and Event 3 to Event 0 and the
    // starting event drop out.
    for (int i = 0; i < 24; ++i)
        f.store.appendTimeline(QStringLiteral("Event %1").arg(i), QStringLiteral("detail"), QStringLiteral("terminal"));
    settle();
    EXPECT_EQ(subtitle(M::activityTimeline), QStringLiteral("20 events"));
    QStringList titles;
    // The titles come in the order in which findChildren() returns the rows, so the test relies on
    // that order matching the one on screen. isVisibleTo(list) leaves out rows hidden inside the
    // list.
    for (SymbolEntryRow *r : body(M::activityTimeline)->findChildren<SymbolEntryRow *>(QStringLiteral("timelineRow")))
        if (r->isVisibleTo(list))
            titles.append(r->titleLine()->runs().first().text);
    ASSERT_EQ(titles.size(), 20);
    EXPECT_EQ(titles.first(), QStringLiteral("Event 23"));
    EXPECT_EQ(titles.last(), QStringLiteral("Event 4"));
}

TEST_F(DashboardCardTest, TimelineCutsALongTitleAndDetailButNeverTheTime)
{
    show(M::activityTimeline, test::makeModuleView<ActivityTimelineModuleView>);
    f.store.appendTimeline(QStringLiteral("A title much too long to stand on one line of a narrow sidebar card ").repeated(3),
                           QStringLiteral("a detail that goes on and on ").repeated(20), QStringLiteral("terminal"));
    settle();
    // part() returns the first match, which is the row of the newest event, the one just appended.
    auto *row = part<SymbolEntryRow>(M::activityTimeline, QStringLiteral("timelineRow"));
    const QStringList shownTexts = row->titleLine()->displayedTexts();
    // The line has two runs, the title and after it the time. The title gives way and ends in an
    // ellipsis (U+2026), while the time must be displayed exactly as its run holds it.
    ASSERT_EQ(shownTexts.size(), 2);
    EXPECT_TRUE(shownTexts[0].endsWith(QChar(0x2026)));
    EXPECT_EQ(shownTexts[1], row->titleLine()->runs().last().text);
    // The lines are counted at the width the layout gave the label, so settle() has to come first.
    // Twenty repeats need far more than two lines, hence the ellipsis at the end.
    EXPECT_EQ(row->detail()->lineCount(row->detail()->width()), 2);
    EXPECT_TRUE(row->detail()->displayedText().endsWith(QChar(0x2026)));
}

TEST_F(DashboardCardTest, StatusTilesFillTwoColumnsInAResizableBody)
{
    show(M::status, test::makeModuleView<StatusModuleView>);
    EXPECT_EQ(subtitle(M::status), QStringLiteral("<none>"));
    auto *list = part<ResizableSidebarModuleContent>(M::status, QStringLiteral("statusList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->metrics().height, 180);
    EXPECT_EQ(list->metrics().minHeight, 120);
    EXPECT_EQ(list->metrics().maxHeight, 360);
    // The store's four tiles fill two rows of two.
    QList<StatusCard *> tiles;
    for (StatusCard *tile : body(M::status)->findChildren<StatusCard *>())
        if (tile->isVisibleTo(list))
            tiles.append(tile);
    ASSERT_EQ(tiles.size(), 4);
    // The order runs row by row: tile 1 shares the y of tile 0, tile 2 starts a lower row at the x
    // of tile 0, and tile 3 stands in the row of tile 2.
    EXPECT_EQ(tiles[0]->status().title, QStringLiteral("Tasks"));
    EXPECT_EQ(tiles[1]->geometry().y(), tiles[0]->geometry().y());
    EXPECT_GT(tiles[2]->geometry().y(), tiles[0]->geometry().y());
    EXPECT_EQ(tiles[2]->geometry().x(), tiles[0]->geometry().x());
    EXPECT_EQ(tiles[3]->geometry().y(), tiles[2]->geometry().y());

    // A stored height is kept within the limits by a drag.
    f.store.setModuleHeight(200, QStringLiteral("status"));
    settle();
    EXPECT_EQ(list->metrics().height, 200);
    // A drag of 500 from the stored 200 would reach 700; what the store holds afterwards is the
    // maximum, 360.
    list->dragChanged(0, 500);
    list->dragEnded();
    settle();
    EXPECT_EQ(f.store.moduleHeight(QStringLiteral("status")), 360);
}

TEST_F(DashboardCardTest, TasksAddFromReturnAndAddKeepingTheFocusAndIgnoreBlankTitles)
{
    show(M::tasks, test::makeModuleView<TasksModuleView>);
    // Qt gives keyboard focus only within an active window; without this,
    // QApplication::focusWidget() below would not be the field.
    host->activateWindow();
    EXPECT_EQ(subtitle(M::tasks), QStringLiteral("1/3 complete"));
    auto *field = part<QLineEdit>(M::tasks, QStringLiteral("addTaskField"));
    auto *add = part<QPushButton>(M::tasks, QStringLiteral("addTaskButton"));
    ASSERT_TRUE(field && add);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Add a task"));

    // Spaces and Return: nothing added, the text and the focus stay.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("   "));
    // There is no settle() before this check, so typing must write the pending title to the store
    // at once.
    EXPECT_EQ(f.store.dashboard().pendingTaskTitle, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(f.store.dashboard().tasks.size(), 3);
    EXPECT_EQ(field->text(), QStringLiteral("   "));
    EXPECT_TRUE(state->values().taskFieldFocused);

    // A title and "Add": first in the list, the field empty, the focus in it.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Write the release notes"));
    add->click();
    settle();
    ASSERT_EQ(f.store.dashboard().tasks.size(), 4);
    EXPECT_EQ(f.store.dashboard().tasks.first().title, QStringLiteral("Write the release notes"));
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(state->values().taskFieldFocused);
    // The state's flag and Qt's own focus must agree, so both are checked.
    EXPECT_EQ(QApplication::focusWidget(), field);
    // A new task is open, so only the total grows, from 1/3 to 1/4; the toggle below then makes it
    // 2/4.
    EXPECT_EQ(subtitle(M::tasks), QStringLiteral("1/4 complete"));
    auto *first = part<TaskRow>(M::tasks, QStringLiteral("taskRow"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->task().title, QStringLiteral("Write the release notes"));

    // A row toggles the task it shows.
    first->click();
    settle();
    EXPECT_TRUE(f.store.dashboard().tasks.first().isCompleted);
    EXPECT_EQ(subtitle(M::tasks), QStringLiteral("2/4 complete"));
}

TEST_F(DashboardCardTest, AnEmptyTaskListReads0Of0CompleteWithOnlyTheAddLine)
{
    // show() would normally call make(). This card is built by hand, so make() must run before the
    // controller and theme are dereferenced.
    f.make();
    // A second store, because the fixture's own one starts with three tasks. The list has to be
    // emptied in the configuration before build().
    test::StoreFixture own;
    SidebarStoreConfiguration configuration = own.configuration(false);
    configuration.tasks = QList<TaskItem>{};
    SidebarStore &store = own.build(configuration);
    SidebarRootState emptyState(store, *f.controller, SidebarEdge::right, *f.theme);
    SidebarSection tasksCard(QStringLiteral("Tasks"), *f.theme);
    TasksModuleView tasks({M::tasks, emptyState, tasksCard});
    // The builder holds a reference to `tasks`, so it may run only while that view lives.
    tasksCard.setBodyBuilder([&tasks] { return tasks.buildBody(); });
    tasksCard.show();
    settle();
    EXPECT_EQ(tasksCard.subtitle(), QStringLiteral("0/0 complete"));
    ASSERT_TRUE(tasksCard.body());
    // Row widgets may exist as long as they are hidden; with no rows at all the loop passes as
    // well.
    for (TaskRow *row : tasksCard.body()->findChildren<TaskRow *>())
        EXPECT_FALSE(row->isVisible());
    EXPECT_TRUE(tasksCard.body()->findChild<QLineEdit *>(QStringLiteral("addTaskField"))->isVisible());
}

TEST_F(DashboardCardTest, NotesWriteEveryEditAndFollowTheStore)
{
    show(M::notes, test::makeModuleView<NotesModuleView>);
    auto *editor = part<QPlainTextEdit>(M::notes, QStringLiteral("quickNoteEditor"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Capture ideas, blockers, or reminders for this session."));
    // With everything selected the first key replaces the default note, which leaves just "ab".
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_EQ(f.store.dashboard().quickNote, QStringLiteral("ab"));
    editor->clear();
    settle();
    EXPECT_EQ(f.store.dashboard().quickNote, QString());
    // An empty note still shows an editor at least 60 high.
    EXPECT_GE(part(M::notes, QStringLiteral("quickNoteFrame"))->height(), 60);

    // The other direction: a note set in the store must reach the editor, and its many lines must
    // push the frame past the minimum.
    f.store.set<SidebarStoreField::QuickNote>(QStringLiteral("line\n").repeated(12));
    settle();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("line\n").repeated(12));
    EXPECT_GT(part(M::notes, QStringLiteral("quickNoteFrame"))->height(), 60);
}

TEST_F(DashboardCardTest, RecentActivityListsTheNewestFirstWithoutAnEmptySentence)
{
    show(M::recentActivity, test::makeModuleView<RecentActivityModuleView>);
    EXPECT_EQ(subtitle(M::recentActivity), QStringLiteral("<none>"));
    auto *list = part<ResizableSidebarModuleContent>(M::recentActivity, QStringLiteral("recentActivityList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->metrics().height, 180);
    EXPECT_EQ(list->metrics().minHeight, 120);
    EXPECT_EQ(list->metrics().maxHeight, 420);
    // Reads the visible rows afresh at each call, so it serves both before and after the store
    // changes.
    auto titles = [&] {
        QStringList result;
        for (SymbolEntryRow *r : body(M::recentActivity)->findChildren<SymbolEntryRow *>(QStringLiteral("activityRow")))
            if (r->isVisibleTo(list))
                result.append(r->titleLine()->runs().first().text);
        return result;
    };
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Build"), QStringLiteral("Reminder"), QStringLiteral("Planning")}));
    // Stricter than in the timeline test: here the widget must not exist, not even hidden.
    EXPECT_FALSE(part(M::recentActivity, QStringLiteral("emptyText")));

    // addTaskFromPendingTitle() takes its title from the store, so that is set first. Adding the
    // task also logs an activity with the title as its detail.
    f.store.set<SidebarStoreField::PendingTaskTitle>(QStringLiteral("Ship it"));
    f.store.addTaskFromPendingTitle();
    settle();
    EXPECT_EQ(titles().first(), QStringLiteral("Added task"));
    auto *row = part<SymbolEntryRow>(M::recentActivity, QStringLiteral("activityRow"));
    EXPECT_EQ(row->iconName(), QStringLiteral("plus.circle.fill"));
    EXPECT_EQ(row->detail()->text(), QStringLiteral("Ship it"));
}

TEST(SidebarFooter, TheSettingsButtonRunsItsActionAndShowsGearAndWord)
{
    const auto theme = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("footer"))));
    int opened = 0;
    // The unique_ptr owns the returned widget. The action writes to `opened`, so it must not run
    // after this test ends.
    std::unique_ptr<QWidget> footer(makeSidebarFooter(*theme, [&opened] { ++opened; }));
    auto *button = footer->findChild<SidebarSettingsButton *>(QStringLiteral("settingsButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Settings"));
    button->click();
    EXPECT_EQ(opened, 1);
    // Without a Settings window the button does nothing.
    std::unique_ptr<QWidget> inert(makeSidebarFooter(*theme, {}));
    // The action is empty here, so the click must return without trying to run it.
    inert->findChild<SidebarSettingsButton *>()->click();
}

} // namespace
} // namespace qm
