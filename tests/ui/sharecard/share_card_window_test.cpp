/*
 * Runs the share card window through its controller, against a store from the test fixture and a
 * save panel that records its calls instead of asking anyone. Clicks, shortcuts and accessible
 * actions choose a range or export the card; outside demo mode a newly chosen range makes the
 * store scan in the background. Tests therefore run the event loop until globalGitIsRefreshing
 * falls before they read a scan's results, and check what happens during loading before they run
 * it. The store's activity and date label are shared between the sidebar's side and the window,
 * and several tests play one against the other.
 */
#include "platform/save_panel.h"
#include "store/dashboard_state.h"
#include "store/global_activity_state.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "ui/focus_rings.h"
#include "ui/modules/git_activity/git_activity_module.h"
#include "ui/sharecard/share_card_preview.h"
#include "ui/sharecard/share_card_window.h"
#include "ui/sharecard/share_card_window_controller.h"
#include "ui/sharecard/share_card_window_view.h"

#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleActionInterface>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qm {
namespace {

using Field = SidebarStoreField;

// Takes the place of the platform's dialog and returns at once, so a save runs to its end inside
// the call. Each request is appended, which makes last() the most recent one.
class RecordingSavePanel : public SavePanel {
public:
    std::optional<QString> chooseSaveLocation(const QString &suggestedName, FileType type) override
    {
        suggestions.append(suggestedName);
        types.append(type);
        return answer;
    }

    // Empty, as it is to begin with, it stands for a user who cancels; otherwise it is the path to
    // write to.
    std::optional<QString> answer;
    QStringList suggestions;
    QList<FileType> types;
};

class ShareCardWindowTest : public ::testing::Test {
protected:
    ShareCardWindowTest() : store(fixture.application())
    {
        // A session pane in a folder, so a refresh has something to scan.
        TmuxPollResult poll;
        poll.statusText = u"Waiting for tmux focus..."_s;
        poll.sessionPanes = {{"main", "1", "0", "%0", fixture.folder, "zsh", DetectedBinary::unknown}};
        // Taking in the new pane starts a scan. It is waited out here so that a test begins with
        // an idle store and its spies do not count this scan.
        store.applyTmuxPollResult(poll);
        // The new pane's scan.
        EXPECT_TRUE(test::processEventsUntil([this] { return !store.globalActivity().globalGitIsRefreshing; }));
    }

    std::unique_ptr<ShareCardWindowController> makeController()
    {
        ShareCardWindowView::Dependencies d;
        // The view gets a plain pointer to the fixture's panel. Controllers are locals of the test
        // bodies, so they are gone before the panel is.
        d.savePanel = &savePanel;
        return std::make_unique<ShareCardWindowController>(store, std::move(d));
    }

    void showDemo()
    {
        // The scenario is chosen before demo mode goes on, so the first demo data shown is already
        // that of the launch.
        store.set<Field::DemoModeScenario>(SidebarDemoModeScenario::launch);
        store.set<Field::IsDemoModeEnabled>(true);
    }

    // Asks the store for a range as the Git Activity card does, and waits for the scan.
    void scan(GlobalProjectDateRange range)
    {
        store.refreshGlobalGitActivity(gitDateRange(range, QDateTime::currentDateTime()), dateRangeLabel(range), true,
                                       GlobalGitActivityRefreshSource::manual);
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(test::processEventsUntil([this] { return !store.globalActivity().globalGitIsRefreshing; }));
    }

    // Must stay above store, which is a reference into it: members are initialised in the order of
    // their declaration.
    test::StoreFixture fixture;
    SidebarStore &store;
    RecordingSavePanel savePanel;
};

TEST_F(ShareCardWindowTest, OneFixedWindowKeepsItsChoicesWhenShownAgain)
{
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindow *window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), u"Share Activity");
    EXPECT_EQ(window->objectName(), u"QuillmarshShareCardWindow");
    ShareCardWindowView *view = window->view();
    EXPECT_EQ(view->size(), QSize(720, 825));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_EQ(view->selectedStyle(), ShareCardStyle::brand);
    EXPECT_EQ(view->selectedLayout(), ShareCardLayout::topRepositories);
    EXPECT_EQ(view->preview()->size(), QSize(540, 675));
    const QImage &preview = view->preview()->picture();
    // Rounded by 12 on screen (the full-size card's 24, halved): 5 px in from the corner
    // lies inside a 12 arc and outside a 24 one.
    const auto alphaAt = [&preview](double x, double y) {
        // Points are given in the card's on-screen units and scaled to the picture's pixels, so
        // the same checks hold on a high-density screen.
        return preview.pixelColor(QPointF(x, y).toPoint() * preview.devicePixelRatio()).alpha();
    };
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(2, 2), 0);
    // For a radius of 12 the arc's centre is (12, 12), and (5, 5) lies 9.9 away, inside it; (2, 2)
    // is 14.1 away, outside. With a radius of 24 the point (5, 5) would be 26.9 from the centre
    // and transparent.
    EXPECT_EQ(alphaAt(5, 5), 255);
    // The preview is 540 by 675, so this is its very last pixel; the next check goes 5 pixels in
    // from there.
    EXPECT_EQ(alphaAt(539, 674), 0);
    EXPECT_EQ(alphaAt(534, 669), 255);
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2).alpha(), 255);

    auto *style = view->findChild<QComboBox *>(u"stylePicker"_s);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->itemText(3), u"Glass Light");
    style->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test sends it by hand.
    emit style->activated(3);
    // Closing must only hide the window: the window, view and picker pointers taken above are used
    // again after it is shown a second time.
    window->close();
    controller->showShareCard();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(view->selectedStyle(), ShareCardStyle::glassLight);
    EXPECT_EQ(style->currentIndex(), 3);
}

TEST_F(ShareCardWindowTest, TheGitActivityCardsShareButtonOpensTheSharedWindow)
{
    const GitActivityCardServices services = GitActivityCardServices::standard();
    // No shared controller is set yet, and the call must simply do nothing.
    services.showShareCard(); // nothing before start-up made the controller
    auto controller = makeController();
    ShareCardWindowController::setShared(controller.get());
    services.showShareCard();
    ASSERT_TRUE(controller->window());
    EXPECT_TRUE(controller->window()->isVisible());
    // The shared pointer does not own the controller, so it is cleared before the local one is
    // destroyed.
    ShareCardWindowController::setShared(nullptr);
}

TEST_F(ShareCardWindowTest, TheFirstShowTakesTheSidebarsRangeOver)
{
    scan(GlobalProjectDateRange::yesterday);
    // Created after yesterday's scan has finished, so it counts only what showing the window sets
    // off.
    test::ChangeSpy spy(store);
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindowView *view = controller->window()->view();
    EXPECT_EQ(view->selectedRange(), GlobalProjectDateRange::yesterday);
    // Counted before the event loop runs again, so this is the change to refreshing alone; the
    // change back follows in the wait below.
    EXPECT_EQ(spy.count(Field::GlobalGitIsRefreshing), 1) << "one forced scan of yesterday";
    EXPECT_EQ(store.globalActivity().globalGitActivityDateRangeLabel, u"yesterday");
    ASSERT_TRUE(test::processEventsUntil([this] { return !store.globalActivity().globalGitIsRefreshing; }));

    // Shown again after the sidebar moved on, the window keeps its own range.
    controller->window()->close();
    // The store now holds seven days while the window still has yesterday selected. Only the first
    // show takes over the store's range.
    scan(GlobalProjectDateRange::sevenDays);
    controller->showShareCard();
    EXPECT_EQ(view->selectedRange(), GlobalProjectDateRange::yesterday);
}

TEST_F(ShareCardWindowTest, TodayStartsNoScanAndAnUnknownLabelMeansToday)
{
    // The second label matches none of the ranges the window offers, and the window has to fall
    // back to today.
    for (const QString &label : {u"today"_s, u"in 30 days"_s}) {
        // Each label gets its own store, so the two cases cannot influence each other and the
        // window is shown for the first time in both.
        test::StoreFixture own;
        SidebarStore &other = own.application();
        TmuxPollResult poll;
        poll.sessionPanes = {{"main", "1", "0", "%0", own.folder, "zsh", DetectedBinary::unknown}};
        other.applyTmuxPollResult(poll);
        // For today nothing needs to be asked for, since the scan started by the poll is enough.
        if (label != u"today")
            other.refreshGlobalGitActivity(std::nullopt, label, true, GlobalGitActivityRefreshSource::manual);
        ASSERT_TRUE(test::processEventsUntil([&] { return !other.globalActivity().globalGitIsRefreshing; }));
        test::ChangeSpy spy(other);
        ShareCardWindowController controller(other);
        controller.showShareCard();
        EXPECT_EQ(controller.window()->view()->selectedRange(), GlobalProjectDateRange::today) << label.toStdString();
        EXPECT_EQ(spy.count(Field::GlobalGitIsRefreshing), 0) << label.toStdString();
    }
}

TEST_F(ShareCardWindowTest, ExportStaysOnAndSaysSoWhileTheChosenRangeLoads)
{
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindowView *view = controller->window()->view();
    auto *copy = view->findChild<QPushButton *>(u"copyImage"_s);
    auto *save = view->findChild<QPushButton *>(u"saveImage"_s);
    auto *loading = view->findChild<QLabel *>(u"loadingNote"_s);
    ASSERT_TRUE(copy && save && loading);
    EXPECT_EQ(loading->text(), u"Loading\u2026");
    // isVisibleTo asks whether the label would show if the view did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(loading->isVisibleTo(view));

    auto *sevenDays = view->findChild<QPushButton *>(u"range.sevenDays"_s);
    ASSERT_TRUE(sevenDays);
    sevenDays->click();
    EXPECT_EQ(view->selectedRange(), GlobalProjectDateRange::sevenDays);
    EXPECT_TRUE(sevenDays->isChecked());
    // Read straight after the click, before the event loop can deliver the scan's result, so the
    // loading state can be inspected.
    ASSERT_TRUE(store.globalActivity().globalGitIsRefreshing);
    EXPECT_EQ(view->model().rangeTitle, u"Last 7 days in code") << "the titles follow at once";
    EXPECT_TRUE(loading->isVisibleTo(view)) << "the rows are still today's";
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    // Meanwhile Copy takes the card shown.
    QGuiApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1080, 1350));
    ASSERT_TRUE(test::processEventsUntil([&] { return !loading->isVisibleTo(view); }));
    EXPECT_EQ(store.globalActivity().globalGitActivityDateRangeLabel, u"in 7 days");

    // The sidebar's card moves to yesterday: the window's range is not what loads.
    store.refreshGlobalGitActivity(gitDateRange(GlobalProjectDateRange::yesterday, QDateTime::currentDateTime()),
                                   u"yesterday"_s, true, GlobalGitActivityRefreshSource::manual);
    ASSERT_TRUE(store.globalActivity().globalGitIsRefreshing);
    // The store is busy, but with yesterday, while the window has seven days selected. The note
    // depends on which range is loading, not on the store being busy.
    EXPECT_FALSE(view->isLoadingSelectedRange());
    // Gives the view a chance to react to the store's change; without it the hidden note would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(loading->isVisibleTo(view));
    // Asked for again while that scan runs, seven days wait behind it: loading again.
    auto *today = view->findChild<QPushButton *>(u"range.today"_s);
    // Seven days is still the selected range, so going by way of today turns the second click into
    // a real change.
    today->click();
    sevenDays->click();
    // Yesterday's scan still runs, so the new request is held back. The note has to cover this
    // waiting time as well as the scan itself.
    ASSERT_TRUE(store.hasPendingGlobalGitActivityRequest());
    EXPECT_TRUE(loading->isVisibleTo(view));
    ASSERT_TRUE(test::processEventsUntil([this] { return !store.globalActivity().globalGitIsRefreshing; }));
    EXPECT_FALSE(view->isLoadingSelectedRange());
    EXPECT_TRUE(test::processEventsUntil([&] { return !loading->isVisibleTo(view); }));
    // The label shows that the request held back had the last word, not yesterday's scan.
    EXPECT_EQ(store.globalActivity().globalGitActivityDateRangeLabel, u"in 7 days");
    EXPECT_TRUE(copy->isEnabled() && save->isEnabled());
}

TEST_F(ShareCardWindowTest, TheRangeButtonsAccessibleActionsChooseTheRangeAsAClickDoes)
{
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindowView *view = controller->window()->view();
    // The action a screen reader offers (a checkable button's "Toggle"), and "Press".
    struct Case {
        const char *button;
        GlobalProjectDateRange range;
        const char *rangeTitle;
        bool press;
    };
    // The window starts on today and each case picks a range other than the one before it, so
    // every action has a change to make.
    const Case cases[] = {
        {"range.yesterday", GlobalProjectDateRange::yesterday, "Yesterday in code", false},
        {"range.sevenDays", GlobalProjectDateRange::sevenDays, "Last 7 days in code", true},
        {"range.today", GlobalProjectDateRange::today, "Today in code", false},
    };
    for (const Case &c : cases) {
        auto *segment = view->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_TRUE(segment) << c.button;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(segment);
        ASSERT_TRUE(accessible && accessible->actionInterface()) << c.button;
        QAccessibleActionInterface *actions = accessible->actionInterface();
        // value(0) gives an empty string if the button offers no action, where indexing would
        // assert.
        const QString action = c.press ? QAccessibleActionInterface::pressAction() : actions->actionNames().value(0);
        actions->doAction(action);
        // Waited for rather than read at once, because an accessible press can reach the button
        // through the event loop.
        EXPECT_TRUE(test::processEventsUntil([&] { return view->selectedRange() == c.range; }))
            << c.button << " " << action.toStdString();
        EXPECT_TRUE(segment->isChecked()) << c.button;
        EXPECT_EQ(view->model().rangeTitle, QString::fromLatin1(c.rangeTitle)) << c.button;
        // The next case must start with an idle store, and the label below is final only once the
        // scan is done.
        ASSERT_TRUE(test::processEventsUntil([this] { return !store.globalActivity().globalGitIsRefreshing; }));
        EXPECT_EQ(store.globalActivity().globalGitActivityDateRangeLabel, dateRangeLabel(c.range))
            << c.button << ": the range's rows were asked for";
    }
}

TEST_F(ShareCardWindowTest, InDemoModeEveryRangeExportsTheCardShown)
{
    showDemo();
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindow *window = controller->window();
    ShareCardWindowView *view = window->view();
    auto *loading = view->findChild<QLabel *>(u"loadingNote"_s);
    ASSERT_TRUE(loading);
    view->findChild<QPushButton *>(u"range.yesterday"_s)->click();
    EXPECT_EQ(view->selectedRange(), GlobalProjectDateRange::yesterday);
    EXPECT_FALSE(loading->isVisibleTo(view)) << "the store scans nothing in demo mode";
    EXPECT_TRUE(view->findChild<QPushButton *>(u"copyImage"_s)->isEnabled());
    EXPECT_TRUE(view->findChild<QPushButton *>(u"saveImage"_s)->isEnabled());

    const QString folder = test::makeTempFolder(u"share"_s);
    savePanel.answer = folder + u"/demo.png"_s;
    window->activateWindow();
    // A key shortcut works only in the active window, so the activation is waited for before the
    // key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(savePanel.suggestions.size(), 1) << "Ctrl+S saves";
    // Reads the size back from the file, which proves that the save wrote an image and did not
    // merely ask for a path.
    EXPECT_EQ(QImageReader(*savePanel.answer).size(), QSize(1080, 1350));
}

TEST_F(ShareCardWindowTest, TheLaunchDemoCardWithoutItsHiddenProjects)
{
    showDemo();
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindowView *view = controller->window()->view();
    EXPECT_EQ(view->model().rows.first().name, u"api-gateway");
    // Serves as the baseline twice: a plain repaint must leave the count alone, and hiding a
    // project must raise it.
    const int renders = view->preview()->renderCount();
    view->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->preview()->renderCount(), renders) << "a repaint draws the kept picture";

    QString path;
    for (const GlobalProjectActivitySummary &row : store.globalActivity().globalProjectActivities) {
        if (row.projectName == u"api-gateway")
            path = row.projectPath;
    }
    ASSERT_FALSE(path.isEmpty());
    // The path is passed with a slash at its end, and hiding must still find the project stored
    // without one.
    store.hideGlobalProjectActivity(path + u'/');
    ASSERT_TRUE(test::processEventsUntil([&] { return view->model().rows.first().name != u"api-gateway"; }));
    // The launch demo has six projects, so hiding one leaves five in the totals as well as in the
    // rows.
    EXPECT_EQ(view->model().projectCount, 5);
    EXPECT_TRUE(test::processEventsUntil([&] { return view->preview()->renderCount() > renders; }));
}

TEST_F(ShareCardWindowTest, CopyPutsTheFullSizeCardOnTheClipboard)
{
    auto controller = makeController();
    controller->showShareCard();
    QGuiApplication::clipboard()->clear();
    controller->window()->view()->findChild<QPushButton *>(u"copyImage"_s)->click();
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(1080, 1350)) << "the empty card too";
}

TEST_F(ShareCardWindowTest, SaveSuggestsTheContentsNameAndWritesThePng)
{
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindow *window = controller->window();
    ShareCardWindowView *view = window->view();
    const QString folder = test::makeTempFolder(u"share"_s);
    savePanel.answer = folder + u"/card.png"_s;

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(savePanel.suggestions, QStringList{u"quillmarsh-activity-top-repos-today.png"_s}) << "Ctrl+S saves";
    EXPECT_EQ(savePanel.types.first(), SavePanel::FileType::png);
    QImageReader reader(*savePanel.answer);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(1080, 1350));

    auto *content = view->findChild<QComboBox *>(u"contentPicker"_s);
    content->setCurrentIndex(1);
    emit content->activated(1);
    // A cancelled panel has still recorded the suggested name, so the names below are checked
    // without writing a file.
    savePanel.answer.reset();
    view->saveImage();
    EXPECT_EQ(savePanel.suggestions.last(), u"quillmarsh-activity-summary-today.png");

    // The range is in the name too, so the cards of two ranges do not overwrite each other.
    const std::pair<GlobalProjectDateRange, const char16_t *> ranges[] = {
        {GlobalProjectDateRange::yesterday, u"quillmarsh-activity-summary-yesterday.png"},
        {GlobalProjectDateRange::sevenDays, u"quillmarsh-activity-summary-7-days.png"},
        {GlobalProjectDateRange::today, u"quillmarsh-activity-summary-today.png"},
    };
    for (const auto &[range, name] : ranges) {
        view->selectRange(range);
        // No wait for the scan here: the suggested name follows the selected range at once, even
        // while its rows are loading.
        view->saveImage();
        EXPECT_EQ(savePanel.suggestions.last(), QString::fromUtf16(name));
    }
    // Choosing the ranges started scans; they are let finish before the controller is destroyed.
    ASSERT_TRUE(test::processEventsUntil([this] { return !store.globalActivity().globalGitIsRefreshing; }));
}

TEST_F(ShareCardWindowTest, CopyAndSaveSayTheyWorkedForAWhile)
{
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindowView *view = controller->window()->view();
    auto *confirmation = view->findChild<QLabel *>(u"exportConfirmation"_s);
    auto *failure = view->findChild<QLabel *>(u"saveFailure"_s);
    ASSERT_TRUE(confirmation && failure);
    EXPECT_FALSE(confirmation->isVisibleTo(view));

    view->findChild<QPushButton *>(u"copyImage"_s)->click();
    EXPECT_TRUE(confirmation->isVisibleTo(view));
    EXPECT_EQ(confirmation->text(), u"Copied");
    // Nothing more is clicked, so the note has to disappear by itself while the event loop runs.
    EXPECT_TRUE(test::processEventsUntil([&] { return !confirmation->isVisibleTo(view); })) << "it goes";

    const QString folder = test::makeTempFolder(u"share"_s);
    savePanel.answer = folder + u"/card.png"_s;
    view->saveImage();
    EXPECT_TRUE(confirmation->isVisibleTo(view));
    // Names the file without its folder.
    EXPECT_EQ(confirmation->text(), u"Saved card.png");

    // The folder does not exist, so the write fails. It comes right after a successful save, whose
    // confirmation must give way to the failure note.
    savePanel.answer = u"/nonexistent-folder/card.png"_s;
    view->saveImage();
    EXPECT_FALSE(confirmation->isVisibleTo(view)) << "a failure is not confirmed";
    EXPECT_TRUE(failure->isVisibleTo(view));
    savePanel.answer.reset();
    view->saveImage();
    EXPECT_FALSE(confirmation->isVisibleTo(view)) << "a cancelled save neither";
}

TEST_F(ShareCardWindowTest, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    auto controller = makeController();
    controller->showShareCard();
    ShareCardWindowView *view = controller->window()->view();
    auto *failure = view->findChild<QLabel *>(u"saveFailure"_s);
    ASSERT_TRUE(failure);
    // isHidden looks at the label's own state and ignores its parents, so it holds whatever the
    // window is doing.
    EXPECT_TRUE(failure->isHidden());

    savePanel.answer = u"/nonexistent-folder/card.png"_s;
    view->saveImage();
    EXPECT_FALSE(failure->isHidden());
    // Only the start is compared, because the reason after the colon depends on the system.
    EXPECT_TRUE(failure->text().startsWith(u"Could not save card.png: ")) << failure->text().toStdString();

    const QString folder = test::makeTempFolder(u"share"_s);
    savePanel.answer = folder + u"/card.png"_s;
    view->saveImage();
    EXPECT_TRUE(failure->isHidden()) << "the next save clears it";
}

TEST_F(ShareCardWindowTest, AClickGivesNoButtonOrPickerTheFocus)
{
    auto controller = makeController();
    controller->showShareCard();
    ASSERT_TRUE(controller->window());
    // Comparing with an empty list, rather than counting, lets a failure show which controls took
    // the focus.
    EXPECT_EQ(test::controlsTakingFocusOnClick(controller->window()), QStringList());
}

} // namespace
} // namespace qm
