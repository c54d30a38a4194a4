/*
 * Drives CodexFocusService through fakes for the workspace, the pointer, the windows and
 * accessibility, on a clock that moves only when a test says so. A change of the front
 * application, a click, a notification or the poll starts a read, whose result comes back through
 * the event loop and reaches RecordingSink, which writes it to a shared SinkRecord. The tests then
 * compare the order of the hand-overs, the status texts and the number of refreshes. A read must
 * be settled before its effects are checked, so the fixture's helpers move the clock or the front
 * application and then wait.
 */
#include "desktop/codex/codex_focus_service.h"

#include "desktop/codex/codex_database.h"
#include "models/codex_focus_diagnostic_snapshot.h"
#include "platform/application_aliases.h"
#include "support/codex_test_threads.h"
#include "support/event_loop_wait.h"
#include "support/fake_application_accessibility.h"
#include "support/fake_application_workspace.h"
#include "support/fake_desktop_pointer.h"
#include "support/fake_desktop_windows.h"
#include "support/manual_scheduler.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::runningApplication;

// Links the fake tree, the desktop window and the running application; the three must agree for a
// read to find its window.
constexpr qint64 codexProcess = 7;

// One call of updateDesktopState; the comparison covers all three members, so an expected entry
// also fixes the reason.
struct HandOver {
    bool frontmost = false;
    std::optional<CodexWindowContext> context;
    QString reason;
    bool operator==(const HandOver &) const = default;
};

struct Status {
    bool trusted = false;
    QString text;
    bool operator==(const Status &) const = default;
};

// What the service handed to the store; answers as the store would.
struct SinkRecord {
    QList<HandOver> handOvers;
    QList<Status> statuses;
    std::optional<CodexWindowContext> focusedWindow;
    bool frontmost = false;
    // Set by a test before it starts the service, which asks for it through the sink.
    bool demoMode = false;

    QStringList reasons() const
    {
        QStringList reasons;
        for (const HandOver &handOver : handOvers)
            reasons.append(handOver.reason);
        return reasons;
    }
    QStringList texts() const
    {
        QStringList texts;
        for (const Status &status : statuses)
            texts.append(status.text);
        return texts;
    }
};

// The service owns the sink, so the test cannot keep hold of it; the record is shared between the
// two and outlives the sink.
class RecordingSink : public CodexFocusSink {
public:
    explicit RecordingSink(std::shared_ptr<SinkRecord> record) : m_record(std::move(record)) {}
    void updateDesktopState(bool frontmost, const std::optional<CodexWindowContext> &context,
                            const QString &reason) override
    {
        // The call is logged first and then mirrored into the state that focusedWindow() and
        // isFrontmost() return, so the service sees its own last hand-over. An empty context
        // clears the focused window.
        m_record->handOvers.append({frontmost, context, reason});
        m_record->frontmost = frontmost;
        m_record->focusedWindow = context;
    }
    // Status texts are only logged: they change neither the focused window nor the front state.
    void updateDiagnostics(bool trusted, const QString &text) override { m_record->statuses.append({trusted, text}); }
    std::optional<CodexWindowContext> focusedWindow() const override { return m_record->focusedWindow; }
    bool isFrontmost() const override { return m_record->frontmost; }
    bool isDemoModeEnabled() const override { return m_record->demoMode; }

private:
    std::shared_ptr<SinkRecord> m_record;
};

QByteArray windowFixture()
{
    return test::readFile(test::fixturePath(QStringLiteral("codex/window.json")));
}

// A wide window whose header names a project no thread or folder knows.
QByteArray unresolvedWindow(int windowNumber)
{
    // The number is a parameter so that a test can present the same window again (4211) or a
    // different one (99).
    return QStringLiteral(R"({"role": "AXApplication", "focusedWindow": "w", "children": [
        {"id": "w", "role": "AXWindow", "frame": [0, 0, 1400, 900], "windowNumber": %1, "children": [
            {"role": "AXStaticText", "value": "Polish the README", "frame": [300, 16, 180, 22]},
            {"role": "AXButton", "title": "nowhere", "frame": [490, 14, 80, 26]}]}]})")
        .arg(windowNumber)
        .toUtf8();
}

// The attribute is read successfully but holds no window, so the read ends as a failure with the
// text "success".
const QByteArray windowlessApplication = R"({"role": "AXApplication", "focusedWindow": null})";

// Holds the fakes and one service over them, with Codex's window ready to be read but nothing
// started. A test changes the fakes if it needs to, calls start() and then brings an application
// to the front.
class CodexFocusServiceTest : public ::testing::Test {
protected:
    CodexFocusServiceTest()
    {
        threads.add(QStringLiteral("t-tests"), QStringLiteral("Add tests"), QStringLiteral("/work/myapp"));
        threads.add(QStringLiteral("t-login"), QStringLiteral("Fix login form"), QStringLiteral("/work/myapp"));
        accessibility->setTree(codexProcess, windowFixture());
        // The workspace fake refers to the windows of the fixture, so a test can change the list
        // later and the service sees the change.
        workspace.windows = &windows;
        windows.windows = {DesktopWindow{4211, codexProcess, QRect(0, 0, 800, 600), true, true}};

        // Workspace and pointer are passed as plain pointers and stay owned by the fixture, so the
        // service must end before them. Accessibility, database and scheduler are shared.
        CodexFocusService::Dependencies d;
        d.workspace = &workspace;
        d.accessibility = accessibility;
        d.pointer = &pointer;
        d.database = std::make_shared<const CodexDatabase>(threads.path());
        d.scheduler = scheduler;
        d.globalStatePath = folder + QStringLiteral("/global-state.json");
        d.homeDirectory = folder + QStringLiteral("/home");
        d.diagnosticsFolder = diagnostics();
        service = std::make_unique<CodexFocusService>(std::make_unique<RecordingSink>(record), std::move(d));
    }

    ~CodexFocusServiceTest() override
    {
        // A read may still be held when a test ends. New reads are let through first, then 100
        // permits free those already waiting; otherwise ending the service could wait for a read
        // that never finishes.
        accessibility->held = false;
        accessibility->release.release(100);
        service.reset();
    }

    QString diagnostics() const { return folder + QStringLiteral("/diagnostics"); }

    // Runs the event loop until no read is under way.
    void settle()
    {
        // A failed assertion leaves settle() but not the test that called it.
        ASSERT_TRUE(test::processEventsUntil([&] { return !service->isReading(); }));
    }
    void advanceTo(double time)
    {
        // Times are absolute seconds on the manual clock. Timers that come due start their reads
        // here, and settle() then delivers the results.
        scheduler->advanceTo(time);
        settle();
    }
    // Starts the service with nothing in front and forgets what that told the store.
    void start()
    {
        service->start();
        settle();
        record->handOvers.clear();
        record->statuses.clear();
    }
    void bringCodexToFront(qint64 pid = codexProcess)
    {
        // Also waits for the first read; a test that needs to act while that read is under way
        // calls the workspace itself.
        workspace.bringToFront(runningApplication(CodexFocusService::applicationID, pid));
        settle();
    }

    QString folder = test::makeTempFolder(QStringLiteral("codex-service"));
    test::CodexTestThreads threads{folder + QStringLiteral("/codex")};
    std::shared_ptr<SinkRecord> record = std::make_shared<SinkRecord>();
    test::FakeApplicationWorkspace workspace;
    test::FakeDesktopWindows windows;
    test::FakeDesktopPointer pointer;
    std::shared_ptr<test::FakeApplicationAccessibility> accessibility =
        std::make_shared<test::FakeApplicationAccessibility>();
    std::shared_ptr<test::ManualScheduler> scheduler = std::make_shared<test::ManualScheduler>();
    // Declared last, so it is destroyed before the fakes it uses.
    std::unique_ptr<CodexFocusService> service;
};

TEST_F(CodexFocusServiceTest, ComingToTheFrontShowsCodexAtOnceThenWhatItsWindowShows)
{
    service->start();
    // The first report comes from start() itself, before the event loop has run, and so before the
    // trust is known.
    EXPECT_EQ(record->statuses.first(), (Status{false, QStringLiteral("Waiting for Codex foreground")}));
    EXPECT_EQ(record->handOvers, QList<HandOver>{(HandOver{false, std::nullopt, QStringLiteral("codex_backgrounded")})});
    settle();
    // Once known, the trust goes along with the text.
    EXPECT_EQ(record->statuses.last(), (Status{true, QStringLiteral("Waiting for Codex foreground")}));
    record->handOvers.clear();
    record->statuses.clear();
    bringCodexToFront();

    // The first hand-over says only that Codex is in front, so the store need not wait for the
    // read; the second brings the context.
    ASSERT_EQ(record->handOvers.size(), 2);
    EXPECT_EQ(record->handOvers[0], (HandOver{true, std::nullopt, QStringLiteral("codex_foreground")}));
    EXPECT_EQ(record->handOvers[1].reason, QStringLiteral("codex_foreground"));
    ASSERT_TRUE(record->handOvers[1].context);
    EXPECT_EQ(record->handOvers[1].context->threadID, QStringLiteral("t-login"));
    EXPECT_EQ(record->handOvers[1].context->windowID, 4211u);
    EXPECT_EQ(record->statuses,
              (QList<Status>{{true, QStringLiteral("Codex detected; reading focused window")},
                             {true, QStringLiteral("Codex window readable \u00B7 selected row")}}));
    // The application was found by its process identifier; the bus name comes from the
    // accessibility fake.
    EXPECT_EQ(service->observedApplication(), (AccessibilityApplication{QStringLiteral(":1.7"), codexProcess}));
    EXPECT_EQ(accessibility->observed, service->observedApplication());
    EXPECT_TRUE(service->hasFallbackTimer());
    // The pointer's location (none here) and the desktop's window go along.
    EXPECT_EQ(accessibility->lastContext.windowNumber, 4211u);
}

TEST_F(CodexFocusServiceTest, PollsAndNotificationsAreThrottledClicksAreNot)
{
    // The clock stays at 0 until a test moves it, so the polls come due at 2.0 and 4.0.
    start();
    bringCodexToFront(); // a refresh at 0
    ASSERT_EQ(service->refreshCount(), 1);
    const auto interactiveFile = diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::interactiveFileName;
    const auto generalFile = diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::fileName;

    // A click at 1.82, read at 1.90; the poll at 2.0 comes 0.1 s later and does nothing.
    advanceTo(1.82);
    pointer.click(QPoint(500, 500));
    advanceTo(1.9);
    EXPECT_EQ(service->refreshCount(), 2);
    // Comparing the file's bytes shows that the skipped poll did not write either, which the count
    // alone would not tell.
    const QByteArray afterClick = test::readFile(generalFile);
    advanceTo(2.0);
    EXPECT_EQ(service->refreshCount(), 2);
    EXPECT_EQ(test::readFile(generalFile), afterClick);

    // A click read at 3.70: the poll at 4.0 comes 0.3 s later and runs.
    advanceTo(3.62);
    pointer.click(QPoint(500, 500));
    advanceTo(4.0);
    // Two more than before: the click read at 3.70 and the poll at 4.0. A poll is thus held back
    // 0.1 s after a refresh but not 0.3 s after one.
    EXPECT_EQ(service->refreshCount(), 4);
    EXPECT_EQ(record->handOvers.last().reason, QStringLiteral("codex_poll"));
    EXPECT_TRUE(test::readFile(interactiveFile).contains("codex_click"));

    // A notification 0.5 s after the poll does nothing; a click then does.
    advanceTo(4.42);
    // Read 0.08 s later, at 4.50. The same distance from the last refresh would not stop a click.
    accessibility->notify();
    advanceTo(4.5);
    EXPECT_EQ(service->refreshCount(), 4);
    pointer.click(QPoint(500, 500));
    advanceTo(4.58);
    EXPECT_EQ(service->refreshCount(), 5);
}

TEST_F(CodexFocusServiceTest, AClickFollowedByANotificationIsOneRefreshForTheNotificationAtTheClick)
{
    start();
    bringCodexToFront();
    advanceTo(1.0);
    // On the "Add tests" row of the sidebar.
    pointer.click(QPoint(50, 168));
    // Falls within the 0.08 s before the click's read, so the two are merged: the count grows by
    // one, the reason is the later one's and the position is the click's.
    advanceTo(1.05);
    accessibility->notify();
    advanceTo(1.2);
    EXPECT_EQ(service->refreshCount(), 2);
    EXPECT_EQ(record->handOvers.last().reason, QStringLiteral("codex_ax"));
    // The fixture's selected row belongs to t-login, so this thread can come only from the
    // pointer's position.
    EXPECT_EQ(record->handOvers.last().context->threadID, QStringLiteral("t-tests"));
    EXPECT_EQ(record->statuses.last().text, QStringLiteral("Codex window readable \u00B7 pointer row"));
}

TEST_F(CodexFocusServiceTest, AnUnreadableWindowIsRetriedAfterClicksAndForegroundChangesOnly)
{
    // Set before start(), so the very first read already fails.
    accessibility->setTree(codexProcess, windowlessApplication);
    start();
    bringCodexToFront();
    EXPECT_EQ(record->statuses.last().text, QStringLiteral("Codex focused window unavailable (success)"));
    // The store keeps what it showed.
    EXPECT_EQ(record->reasons(), QStringList{QStringLiteral("codex_foreground")});

    QList<double> starts;
    // Whether to try again is known only once a read has ended, so the loop goes from one due time
    // to the next instead of jumping ahead. It stops short of the poll at 2.0.
    while (scheduler->nextDueTime() && *scheduler->nextDueTime() < 1.9) {
        const int before = service->refreshCount();
        advanceTo(*scheduler->nextDueTime());
        if (service->refreshCount() > before)
            starts.append(scheduler->now());
    }
    QList<double> gaps;
    // The first gap is measured from 0, when Codex came to the front; rounding to hundredths
    // removes the floating-point noise.
    for (qsizetype i = 0; i < starts.size(); ++i)
        gaps.append(std::round((starts[i] - (i ? starts[i - 1] : 0)) * 100) / 100);
    // The waits grow by 0.05 s up to 0.25 s and end after eight tries, the last at 1.50; a ninth
    // would have come at 1.75.
    EXPECT_EQ(gaps, (QList<double>{0.05, 0.10, 0.15, 0.20, 0.25, 0.25, 0.25, 0.25}));

    // A poll and a notification that fail are not retried.
    advanceTo(2.0);
    // One read at the front, eight retries and the poll make 10.
    EXPECT_EQ(service->refreshCount(), 10);
    EXPECT_EQ(scheduler->pendingCount(), 1) << "only the next poll";
    advanceTo(2.9);
    accessibility->notify();
    advanceTo(3.0);
    EXPECT_EQ(service->refreshCount(), 11);
    EXPECT_EQ(scheduler->pendingCount(), 1);
}

TEST_F(CodexFocusServiceTest, RetriesEndWhenCodexIsNoLongerInFront)
{
    accessibility->setTree(codexProcess, windowlessApplication);
    start();
    bringCodexToFront();
    // Our own window comes to the front while Codex runs: observation goes on, retries stop.
    workspace.bringToFront(runningApplication(quillmarshApplicationID, 1));
    // Past all the times a retry could have come due, but before a poll at 2.0 could add to the
    // count.
    advanceTo(1.9);
    EXPECT_EQ(service->refreshCount(), 1);
    EXPECT_TRUE(service->observedApplication());
}

TEST_F(CodexFocusServiceTest, AnUnresolvedWindowIsNotRetriedAndKeepsTheContextOfTheSameWindow)
{
    start();
    bringCodexToFront();
    // Kept for comparison, because the sink replaces its focused window with each hand-over.
    const std::optional<CodexWindowContext> resolved = record->focusedWindow;
    ASSERT_TRUE(resolved);

    // The same number as the resolved window, so the earlier context still describes what is in
    // front.
    accessibility->setTree(codexProcess, unresolvedWindow(4211));
    pointer.click(QPoint(500, 500));
    advanceTo(0.1);
    EXPECT_EQ(record->statuses.last().text, QStringLiteral("Codex window readable; metadata unresolved"));
    EXPECT_EQ(record->focusedWindow, resolved);
    EXPECT_EQ(scheduler->pendingCount(), 1) << "no retry, only the poll";

    // With another number the old context would describe the wrong window, so it is cleared.
    accessibility->setTree(codexProcess, unresolvedWindow(99));
    pointer.click(QPoint(500, 500));
    advanceTo(0.2);
    EXPECT_EQ(record->handOvers.last(), (HandOver{true, std::nullopt, QStringLiteral("codex_click")}));
}

TEST_F(CodexFocusServiceTest, ClicksCountInCodexWindowsOnlyAndNeverInOurs)
{
    start();
    // Codex is running but not in front, so a click counts only if it lands on Codex's own window.
    workspace.launch(runningApplication(CodexFocusService::applicationID, codexProcess));
    workspace.bringToFront(runningApplication(quillmarshApplicationID, 1));
    // Our panel has to carry the identifier of the running test process to be recognised as ours.
    const qint64 ownProcess = QCoreApplication::applicationPid();
    // Listed from front to back, and the first window that holds the point decides. The last field
    // is false for the minimised window, which is passed over; the field before it is false for
    // the panel and the menu, whose clicks do not count.
    windows.windows = {
        DesktopWindow{1, ownProcess, QRect(0, 0, 200, 800), false, true},      // our panel
        DesktopWindow{2, 55, QRect(600, 0, 300, 300), true, true},             // another application
        DesktopWindow{3, codexProcess, QRect(300, 650, 100, 100), false, true}, // a Codex menu
        DesktopWindow{5, 55, QRect(0, 0, 800, 600), true, false},              // minimised over Codex
        DesktopWindow{4211, codexProcess, QRect(0, 0, 1000, 800), true, true},
    };
    const struct {
        QPoint at;
        bool refreshes;
    } cases[] = {
        {QPoint(400, 300), true},   // Codex's window, under a minimised one
        {QPoint(700, 100), false},  // a window over Codex
        {QPoint(320, 660), false},  // Codex's menu
        {QPoint(100, 100), false},  // our panel
        {QPoint(1200, 900), false}, // the desktop
    };
    double now = 0;
    for (const auto &c : cases) {
        const int before = service->refreshCount();
        pointer.click(c.at);
        // Half a second covers the 0.08 s between a click and its read, so a counted click shows
        // up within its own round.
        advanceTo(now += 0.5);
        EXPECT_EQ(service->refreshCount() - before, c.refreshes ? 1 : 0) << c.at.x() << ',' << c.at.y();
    }
    EXPECT_TRUE(test::readFile(diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::interactiveFileName)
                    .contains("codex_click"));

    // With Codex in front, anywhere but on our own windows.
    bringCodexToFront();
    const int before = service->refreshCount();
    pointer.click(QPoint(1200, 900));
    advanceTo(now += 0.5);
    pointer.click(QPoint(100, 100));
    advanceTo(now += 0.5);
    // The click on the desktop counts now that Codex is in front; the one on our panel still does
    // not.
    EXPECT_EQ(service->refreshCount() - before, 1);
}

TEST_F(CodexFocusServiceTest, LeavingTheFrontClearsTheFocusWithItsReason)
{
    start();
    bringCodexToFront();
    const qsizetype handOvers = record->handOvers.size();
    workspace.bringToFront(runningApplication(quillmarshApplicationID, 1));
    EXPECT_EQ(record->handOvers.size(), handOvers) << "our own window in front changes nothing while Codex runs";

    // An application that is neither Codex nor ours ends the observation, and the timer, the
    // observer and pending work go with it.
    workspace.bringToFront(runningApplication(QStringLiteral("kitty"), 3));
    EXPECT_EQ(record->handOvers.last(), (HandOver{false, std::nullopt, QStringLiteral("codex_backgrounded")}));
    EXPECT_EQ(record->statuses.last().text, QStringLiteral("Waiting for Codex foreground"));
    EXPECT_FALSE(service->observedApplication());
    EXPECT_FALSE(service->hasFallbackTimer());
    EXPECT_FALSE(accessibility->observed);
    EXPECT_EQ(scheduler->pendingCount(), 0);

    bringCodexToFront();
    const qsizetype beforeQuit = record->handOvers.size();
    workspace.terminate(runningApplication(CodexFocusService::applicationID, codexProcess));
    // The first hand-over after the quit; value() gives an empty string if there is none, so the
    // check fails instead of reading past the end.
    EXPECT_EQ(record->reasons().value(beforeQuit), QStringLiteral("codex_terminated"));

    workspace.bringToFront(runningApplication(quillmarshApplicationID, 1));
    // With no Codex process left, our own window in front no longer keeps the old state, unlike
    // above.
    EXPECT_EQ(record->reasons().last(), QStringLiteral("codex_not_running"));
}

TEST_F(CodexFocusServiceTest, ANewCodexProcessIsObservedInPlaceOfTheOld)
{
    start();
    bringCodexToFront();
    // The new process needs its own tree before it comes to the front, or its first read would
    // find nothing.
    accessibility->setTree(8, windowFixture());
    workspace.bringToFront(runningApplication(CodexFocusService::applicationID, 8));
    settle();
    EXPECT_EQ(service->observedApplication()->processIdentifier, 8);
    EXPECT_EQ(accessibility->observed->processIdentifier, 8);
    EXPECT_EQ(record->reasons().last(), QStringLiteral("codex_foreground"));
    EXPECT_TRUE(record->focusedWindow);
}

TEST_F(CodexFocusServiceTest, WithoutAccessibilityNothingIsObserved)
{
    accessibility->trusted = false;
    start();
    bringCodexToFront();
    EXPECT_EQ(record->statuses.last(), (Status{false, QStringLiteral("Waiting for Codex application")}));
    EXPECT_TRUE(record->texts().contains(QStringLiteral("Accessibility permission missing for com.kestov.quillmarsh")));
    // Codex is still reported as in front, only without a context, since the workspace and not
    // accessibility tells which application that is.
    EXPECT_EQ(record->handOvers.last(), (HandOver{true, std::nullopt, QStringLiteral("codex_ax_unavailable")}));
    EXPECT_FALSE(service->observedApplication());
    EXPECT_FALSE(service->hasFallbackTimer());
    // The failed refresh still leaves its diagnostic file.
    EXPECT_TRUE(QFileInfo::exists(diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::fileName));
}

TEST_F(CodexFocusServiceTest, WithoutNotificationsTheWindowIsStillReadButNotPolled)
{
    // Registering for notifications fails, but single reads still work. The application stays
    // observed, yet no fallback timer is started.
    accessibility->observeError = AccessibilityError::cannotComplete;
    start();
    bringCodexToFront();
    EXPECT_TRUE(record->texts().contains(QStringLiteral("Codex detected; AX observer unavailable (cannot_complete)")));
    EXPECT_TRUE(record->focusedWindow);
    EXPECT_TRUE(service->observedApplication());
    EXPECT_FALSE(service->hasFallbackTimer());
}

TEST_F(CodexFocusServiceTest, DemoModeWritesOnlyStatusTextsAndFiles)
{
    record->demoMode = true;
    start();
    bringCodexToFront();
    // start() has emptied the record, so this covers what came after Codex moved to the front.
    EXPECT_TRUE(record->handOvers.isEmpty());
    EXPECT_EQ(record->statuses.last().text, QStringLiteral("Codex window readable \u00B7 selected row"));
    // A foreground refresh writes the interactive file as well, not just a click or a
    // notification.
    EXPECT_TRUE(QFileInfo::exists(diagnostics() + u'/' + CodexFocusDiagnosticSnapshot::interactiveFileName));
}

TEST_F(CodexFocusServiceTest, AReadThatEndsAfterCodexLeftIsDropped)
{
    start();
    accessibility->held = true;
    // Calls the workspace directly, because bringCodexToFront() would wait for the read that is
    // held here.
    workspace.bringToFront(runningApplication(CodexFocusService::applicationID, codexProcess));
    workspace.bringToFront(runningApplication(QStringLiteral("kitty"), 3));
    accessibility->release.release();
    settle();
    EXPECT_EQ(record->reasons(), (QStringList{QStringLiteral("codex_foreground"), QStringLiteral("codex_backgrounded")}));
    // The read did take place, so the missing third hand-over means that its result was dropped,
    // not that it was never started.
    EXPECT_EQ(accessibility->elementReads, 1);
    EXPECT_FALSE(service->observedApplication());
}

TEST_F(CodexFocusServiceTest, StopLeavesTheStoreAndStartLooksAgain)
{
    service->start();
    bringCodexToFront();
    const qsizetype handOvers = record->handOvers.size();
    service->stop();
    // stop() tells the store nothing, so what it showed last remains.
    EXPECT_EQ(record->handOvers.size(), handOvers);
    EXPECT_EQ(scheduler->pendingCount(), 0);
    EXPECT_FALSE(service->isObservingWorkspace());
    EXPECT_FALSE(service->isFollowingClicks());
    EXPECT_FALSE(accessibility->observed);
    // The click and the second of clock time show that neither the pointer nor a timer still
    // reaches the service.
    pointer.click(QPoint(10, 10));
    advanceTo(1);
    EXPECT_EQ(service->refreshCount(), 1);

    service->start();
    // A second start() must not register another workspace observer. The refresh count runs on
    // across stop(), from 1 to 3 after both calls.
    service->start();
    settle();
    EXPECT_EQ(workspace.observerCount(), 1);
    EXPECT_EQ(record->reasons().last(), QStringLiteral("codex_foreground"));
    EXPECT_EQ(service->refreshCount(), 3);
    EXPECT_TRUE(service->hasFallbackTimer());
}

} // namespace
} // namespace qm
