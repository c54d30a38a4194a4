/*
 * Drives a real HistoryWindowController and its window, and checks what the user would see and how
 * often the history is read. The window gets its data from two places. Entries come from the
 * fixture's `history` list through the model's query, which counts each read, while a separate
 * store supplies the change signal and takes the retention policy. Most tests follow one pattern:
 * note `history.queries`, do one thing, then compare the count. Tests that wait for a timer or a
 * queued update run the event loop themselves, since nothing else does.
 */
#include "history_window_test_support.h"

#include "history/focus_history_store.h"
#include "support/test_files.h"
#include "ui/focus_rings.h"
#include "ui/history/history_timeline_column.h"
#include "ui/history/history_timeline_header.h"
#include "ui/history/history_search_field.h"
#include "ui/history/history_window.h"
#include "ui/history/history_window_controller.h"
#include "ui/history/history_window_frame.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/single_line_label.h"
#include "ui/settings/history_retention_card.h"
#include "ui/settings/settings_view_model.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Holds the store and the window's settings for longer than the controllers made in a test body.
// Those controllers are locals, so they are gone before the store whose raw pointer they were
// given.
class HistoryWindowControllerTest : public test::HistoryUiTest {
protected:
    HistoryWindowControllerTest()
    {
        // Each test gets a folder of its own, and the legacy path is a name inside it that is not
        // created here, so the store finds no files from another test.
        const QString folder = test::makeTempFolder(QStringLiteral("focus-history"));
        FocusHistoryStore::Configuration c;
        c.folderPath = folder;
        c.legacyFolderPath = folder + QStringLiteral("/legacy");
        c.recording = FocusHistoryStore::Recording::readsOnly;
        // The defaults the window reads, as in the application, where both use the standard ones.
        c.userDefaults = *modelDependencies().userDefaults;
        m_store = std::make_unique<FocusHistoryStore>(std::move(c));
        // Filled before the test body runs, so the first showing already has entries to list. A
        // test may still change the list, and the next query sees the change.
        history.entries = test::sampleHistory(now);
    }

    // Can be called again within a test: a second controller gets the same store and the same
    // `defaults`, which is how a new run of the application is imitated. The caller owns the
    // result.
    std::unique_ptr<HistoryWindowController> makeController()
    {
        HistoryWindowController::Dependencies d;
        d.history = m_store.get();
        d.model = modelDependencies();
        d.theme = &theme();
        d.userDefaults = defaults;
        return std::make_unique<HistoryWindowController>(std::move(d));
    }

    // Emits the store's signal without changing any entry, so a test sees the window's reaction to
    // the signal alone.
    void announceHistoryChange() { emit m_store->focusHistoryDidChange(); }
    FocusHistoryStore &store() { return *m_store; }

    // A different file from the Quillmarsh.conf that modelDependencies() hands to the model. The
    // window's frame is looked for here under the key QuillmarshHistoryWindow.
    UserDefaults defaults{QDir::homePath() + QStringLiteral("/.config/Quillmarsh/window.conf")};

private:
    std::unique_ptr<FocusHistoryStore> m_store;
};

QRect primaryArea()
{
    // The available geometry leaves out space reserved by docks and panels, so expected positions
    // are computed from it and not from the full screen size.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(HistoryWindowControllerTest, ShowsOneWindowTitledHistoryCentredAtItsFirstSize)
{
    // Holds only if no earlier test in the process left a shared controller behind. That is why
    // the tests that set one clear it on their last line.
    EXPECT_EQ(HistoryWindowController::shared(), nullptr) << "nothing opens before start-up made one";
    auto controller = makeController();
    HistoryWindowController::setShared(controller.get());
    // The window is made by the first showHistory(), not by the constructor.
    EXPECT_EQ(controller->window(), nullptr);

    HistoryWindowController::shared()->showHistory();
    HistoryWindow *window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"History");
    EXPECT_EQ(window->objectName(), u"QuillmarshHistoryWindow");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(960, 660));
    EXPECT_EQ(window->geometry().center(), primaryArea().center());
    EXPECT_EQ(window->minimumSize(), QSize(820, 560));
    // Below the minimum in both directions, so Qt raises both: 500x300 becomes 820x560.
    window->resize(500, 300);
    EXPECT_EQ(window->size(), QSize(820, 560));

    // Leaves the centre on purpose: if the second showHistory() centred the window again, the
    // geometry would differ from `moved`.
    window->move(window->pos() + QPoint(7, 9));
    const QRect moved = window->geometry();
    controller->showHistory();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->geometry(), moved) << "a second call neither makes another window nor moves this one";
    // Counting the top-level widgets finds a second window even if the controller still returned
    // the first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](const QWidget *w) { return w->objectName() == u"QuillmarshHistoryWindow"; }),
              1);
    // The shared pointer does not own the controller, which is destroyed when this test returns,
    // so it is cleared first.
    HistoryWindowController::setShared(nullptr);
}

TEST_F(HistoryWindowControllerTest, ANewRunOpensAtTheSavedFrame)
{
    const QRect saved(40, 30, 900, 600);
    {
        // The scope ends the first run: its controller is destroyed before the file is read and
        // the second one is made.
        auto controller = makeController();
        controller->showHistory();
        controller->window()->setGeometry(saved);
        controller->window()->close();
    }
    // Pushes pending values out to the file, which the next check reads directly.
    defaults.sync();
    // What a new process reads: the file, not this process's cache of it.
    EXPECT_TRUE(test::readFile(defaults.filePath()).contains("QuillmarshHistoryWindow=@Rect(40 30 900 600)"));

    // The saved 900x600 is above the 820x560 minimum and differs from the 960x660 of a first
    // opening, so only the stored frame can give this geometry.
    auto controller = makeController();
    controller->showHistory();
    EXPECT_EQ(controller->window()->geometry(), saved);
}

TEST_F(HistoryWindowControllerTest, AFrameOnNoScreenIsCentredOnThePrimaryScreenAtItsSavedSize)
{
    // These screens are made up and passed in, so the cases give the same answer on any machine.
    const QRect primary(0, 0, 1920, 1080);
    const QList<QRect> screens{primary, QRect(1920, 0, 1280, 1024)};
    const QSize minimum(820, 560);
    struct Case {
        const char *name;
        QRect saved;
        QRect expected;
    };
    // A frame that touches some screen keeps its place: the one at 3000,900 still overlaps the
    // second screen, which reaches to x 3200 and y 1024. A frame on no screen is centred on the
    // primary one, at (1920 - 1000) / 2 = 460 and (1080 - 700) / 2 = 190. A size too large for the
    // primary screen is cut to 1920x1080, and one too small is raised to the minimum with its
    // corner kept.
    const Case cases[] = {
        {"on the primary screen", QRect(100, 80, 1000, 700), QRect(100, 80, 1000, 700)},
        {"partly on the second screen", QRect(3000, 900, 1000, 700), QRect(3000, 900, 1000, 700)},
        {"on a removed screen", QRect(-2500, 100, 1000, 700), QRect(460, 190, 1000, 700)},
        {"larger than the primary screen, on a removed one", QRect(5000, 0, 2400, 1300), QRect(0, 0, 1920, 1080)},
        {"below the minimum", QRect(100, 100, 400, 300), QRect(100, 100, 820, 560)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryWindowFrame::restored(c.saved, screens, primary, minimum), c.expected) << c.name;

    // The same rule through the real window, with a stored frame far from any screen. The expected
    // size depends on the machine's screen: with 800x800 available, 900x600 is first cut to
    // 800x600 and then raised to 820x600, because the minimum is applied last.
    defaults.setValue(QStringLiteral("QuillmarshHistoryWindow"), QRect(20000, 20000, 900, 600));
    auto controller = makeController();
    controller->showHistory();
    EXPECT_EQ(controller->window()->size(), QSize(900, 600).boundedTo(primaryArea().size()).expandedTo(minimum));
    EXPECT_EQ(controller->window()->geometry().center(), primaryArea().center());
}

TEST_F(HistoryWindowControllerTest, ReopeningKeepsTheFiltersAndSelectionAndShowsNewHistory)
{
    auto controller = makeController();
    controller->showHistory();
    // This reference is used again after the window is closed, which works only as long as closing
    // hides the window and keeps its view and model.
    HistoryWindowModel &model = controller->window()->view()->model();
    model.setSelectedDateRange(HistoryDateRangePreset::last7Days);
    model.setSearchQuery(QStringLiteral("quillmarsh"));
    model.setTimelineMode(HistoryTimelineMode::actions);
    ASSERT_FALSE(model.actionEvents().isEmpty());
    // Takes the last action, away from the front of the list where the new one will appear, so a
    // selection that jumped to the first row would be noticed.
    const QString action = model.actionEvents().last().id;
    model.setSelectedActionID(action);
    controller->window()->close();
    EXPECT_FALSE(controller->window()->isVisible());

    // Starts 120 s and ends 60 s before `now`, with its tool call at 90 s, inside the span. Path
    // and detail both contain "quillmarsh", so the entry passes the search that is still set. It
    // goes to the front because the list is newest first.
    HistoryTimelineEntry recorded = test::sampleSpan(99, now, 2, 1, QStringLiteral("/home/dev/work/quillmarsh-new"));
    recorded.toolCallDelta = 1;
    recorded.toolActivities = {{QStringLiteral("new"), now.addingSeconds(-90), QStringLiteral("Write"),
                                QStringLiteral("quillmarsh notes"), QStringLiteral("succeeded")}};
    history.entries.prepend(recorded);
    const int queries = history.queries;
    controller->showHistory();
    EXPECT_EQ(history.queries, queries + 1) << "showing the window again reads the history once";
    EXPECT_EQ(model.selectedDateRange(), HistoryDateRangePreset::last7Days);
    EXPECT_EQ(model.searchQuery(), u"quillmarsh");
    EXPECT_EQ(model.timelineMode(), HistoryTimelineMode::actions);
    EXPECT_EQ(model.selectedActionID(), action);
    EXPECT_EQ(model.actionEvents().first().parentEntryID, recorded.id) << "history recorded while it was closed";

    controller->showHistory();
    EXPECT_EQ(history.queries, queries + 1) << "an open window is only brought forward";
}

TEST_F(HistoryWindowControllerTest, ABurstOfHistoryChangesReloadsOnceAfterItsLastChange)
{
    auto controller = makeController();
    controller->showHistory();
    HistoryWindowView *view = controller->window()->view();
    const int queries = history.queries;
    // Five changes 0.1 s apart. The event loop does not run in between, so no pending
    // reload can fire early however slow the machine is: each change restarts the wait.
    // The clock starts before the last change, so a pause of the test between the two
    // cannot shorten what it measures.
    QElapsedTimer sinceLast;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            QThread::msleep(100);
        // Restarted in each round, so after the loop it measures from just before the fifth
        // change.
        sinceLast.start();
        announceHistoryChange();
        EXPECT_TRUE(view->isHistoryReloadPending());
    }
    EXPECT_EQ(history.queries, queries);
    // The 30 s are only an upper limit for a slow machine; the wait ends with the first new query.
    ASSERT_TRUE(test::processEventsUntil([&] { return history.queries > queries; }, 30000));
    EXPECT_GE(sinceLast.elapsed(), HistoryWindowView::historyReloadDelayMs); // a precise timer never runs early
    EXPECT_EQ(history.queries, queries + 1);
    EXPECT_FALSE(view->isHistoryReloadPending()) << "exactly one reload";
}

TEST_F(HistoryWindowControllerTest, AWindowClosedBeforeThePendingReloadDoesNotReload)
{
    auto controller = makeController();
    controller->showHistory();
    HistoryWindowView *view = controller->window()->view();
    const int queries = history.queries;
    announceHistoryChange();
    ASSERT_TRUE(view->isHistoryReloadPending());
    QThread::msleep(200); // without the event loop: the reload cannot fire meanwhile
    controller->window()->close();
    // Checked before any event is processed, so it is the closing itself that drops the pending
    // reload. The processEvents() after it would deliver a timer that had been left running.
    EXPECT_FALSE(view->isHistoryReloadPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(history.queries, queries);
    // A change that arrives while the window is closed schedules nothing, because the next showing
    // reads the history anyway.
    announceHistoryChange();
    EXPECT_FALSE(view->isHistoryReloadPending()) << "a closed window waits for its showing";
}

// A longer policy drops nothing, so the history announces no change; the header follows
// the choice all the same, without reading the history again.
TEST_F(HistoryWindowControllerTest, TheHeaderFollowsEveryRetentionPolicyChosenInSettings)
{
    auto controller = makeController();
    HistoryWindowController::setShared(controller.get());
    SettingsViewModel settings(SettingsServices{}, SettingsPage::history);
    // Chosen before the window exists, so the label's first text must come from the policy already
    // in force.
    HistoryRetentionCard::choose(FocusHistoryRetentionPolicy::sevenDays, settings, store(), now);
    controller->showHistory();
    HistoryWindowView *view = controller->window()->view();
    auto *retention = view->findChild<SingleLineLabel *>(QStringLiteral("HistoryRetentionLabel"));
    ASSERT_NE(retention, nullptr);
    // Spells the label out once; the loop below then builds its expected texts from
    // displayTitle().
    ASSERT_TRUE(test::processEventsUntil([&] { return retention->text() == u"Retention 7 Days"; }));
    const int queries = history.queries;

    // The steps go from 7 to 90 days, to forever and back to 30 days, so the label has to follow a
    // shorter policy as well as longer ones.
    for (const auto policy : {FocusHistoryRetentionPolicy::ninetyDays, FocusHistoryRetentionPolicy::forever,
                              FocusHistoryRetentionPolicy::thirtyDays}) {
        HistoryRetentionCard::choose(policy, settings, store(), now);
        const QString expected = "Retention " + displayTitle(policy);
        EXPECT_TRUE(test::processEventsUntil([&] { return retention->text() == expected; }))
            << expected.toStdString() << " shown: " << retention->text().toStdString();
    }
    EXPECT_EQ(history.queries, queries);
    EXPECT_FALSE(view->isHistoryReloadPending());
    HistoryWindowController::setShared(nullptr);
}

TEST_F(HistoryWindowControllerTest, RangeSourcesAndRefreshReadTheHistoryAtOnceAndTypingNever)
{
    auto controller = makeController();
    controller->showHistory();
    HistoryWindowView *view = controller->window()->view();
    HistoryWindowModel &model = view->model();
    // A running total: `++queries` stands where exactly one more read is expected and plain
    // `queries` where none is. No events are processed between an action and its check, so the
    // read must happen inside the call.
    int queries = history.queries;

    model.setSelectedDateRange(HistoryDateRangePreset::allTime);
    EXPECT_EQ(history.queries, ++queries);
    model.setSelectedDateRange(HistoryDateRangePreset::allTime);
    EXPECT_EQ(history.queries, queries) << "the same range reloads nothing";
    model.toggleSource(FocusSourceKind::codex);
    EXPECT_EQ(history.queries, ++queries);
    controller->window()->refreshButton()->click();
    EXPECT_EQ(history.queries, ++queries);

    // Types into the real line edit, so the keys take the user's whole path from the field to the
    // model's query.
    QLineEdit *search = view->timelineColumn()->header()->searchField()->lineEdit();
    QTest::keyClicks(search, QStringLiteral("parser"));
    EXPECT_EQ(model.searchQuery(), u"parser");
    model.setTimelineMode(HistoryTimelineMode::actions);
    model.setSelectedEventFilter(HistoryEventFilter::tools);
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(model.searchQuery(), u"parse");
    EXPECT_EQ(history.queries, queries) << "typing, the mode and the event filter only filter what is loaded";
}

TEST_F(HistoryWindowControllerTest, AClickGivesNoButtonTheFocusAndTheSearchFieldKeepsIt)
{
    auto controller = makeController();
    controller->showHistory();
    HistoryWindow *window = controller->window();
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(test::controlsTakingFocusOnClick(window), QStringList());
    EXPECT_EQ(test::textFieldsWithoutFocus(window), QStringList());
    // Without a line edit in the window, the check of the text fields would pass with nothing to
    // look at.
    EXPECT_FALSE(window->findChildren<QLineEdit *>().isEmpty());
}

} // namespace
} // namespace qm
