/*
 * Drives the focus services of two desktop applications over a fake desktop and checks what they
 * hand to their sink, in which order and for which reason. The typed fixture joins a scripted
 * workspace, a recording sink and a reader that can be held back. Reads run on the global thread
 * pool and their results come back through the event loop, so tests pump events before they judge
 * a read, while focus changes are judged at once. Further tests use the real session store and
 * database, and one pins the profile texts.
 */
#include "desktop/claudedesktop/claude_desktop_focus_service.h"
#include "desktop/t3code/t3_code_focus_service.h"

#include "base/sqlite_database.h"
#include "platform/application_aliases.h"
#include "support/event_loop_wait.h"
#include "support/fake_application_workspace.h"
#include "support/test_files.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace qm {
namespace {

using test::runningApplication;

// One updateDesktopState call kept whole, so that a test compares the flag, the context and the
// reason with a single ==.
template <typename Context>
struct HandOver {
    bool frontmost = false;
    std::optional<Context> context;
    QString reason;
    bool operator==(const HandOver &) const = default;
};

// What a service handed to the store, in order.
template <typename Context>
struct SinkRecord {
    QList<HandOver<Context>> handOvers;
    QStringList statusTexts;
    // The context of the latest hand-over. The service reads it back through the sink's
    // focusedWindow(), so a test can also set it as what was stored earlier.
    std::optional<Context> focusedWindow;
    // A test sets this before start() to have the sink report demo mode.
    bool demoMode = false;

    QStringList reasons() const
    {
        QStringList reasons;
        for (const HandOver<Context> &handOver : handOvers)
            reasons.append(handOver.reason);
        return reasons;
    }
};

// The service owns the sink, so the sink writes into a shared record that the test keeps and can
// still read after the service is gone.
template <typename Context>
class RecordingSink : public DesktopFocusSink<Context> {
public:
    explicit RecordingSink(std::shared_ptr<SinkRecord<Context>> record) : m_record(std::move(record)) {}

    void updateDesktopState(bool frontmost, const std::optional<Context> &context, const QString &reason) override
    {
        m_record->handOvers.append({frontmost, context, reason});
        // Also set when the context is empty: a hand-over that clears the focus clears the stored
        // window.
        m_record->focusedWindow = context;
    }
    void setResolverStatusText(const QString &text) override { m_record->statusTexts.append(text); }
    std::optional<Context> focusedWindow() const override { return m_record->focusedWindow; }
    bool isDemoModeEnabled() const override { return m_record->demoMode; }

private:
    std::shared_ptr<SinkRecord<Context>> m_record;
};

// A reader the test controls: it answers `context` as it stood when the read began,
// and a read that begins while `held` waits until released (on its worker thread).
template <typename Context>
struct ControlledReader {
    // Guards context, which a test may replace while a worker thread is reading it.
    std::mutex mutex;
    std::optional<Context> context;
    // Reads that have taken their answer and may still be waiting; the next counter rises only
    // when a read is about to return. A held read is one counted here but not there.
    std::atomic<int> started = 0;
    std::atomic<int> reads = 0;
    std::atomic<bool> held = false;
    // Starts without permits, and each held read takes one. Permits given in advance are kept, so
    // a read that reaches the semaphore later passes straight through.
    QSemaphore release;

    std::optional<Context> read()
    {
        // Copied before the wait, so a held read returns the old context even when the test has
        // replaced it meanwhile. The test of the older read depends on this.
        std::optional<Context> answer;
        {
            std::lock_guard lock(mutex);
            answer = context;
        }
        // Sampled once, and before started rises. A test that has seen started == 1 can therefore
        // clear held and still know that this first read is blocked while later ones are not.
        const bool waits = held;
        ++started;
        if (waits)
            release.acquire();
        ++reads;
        return answer;
    }
};

// The pointer is unused and only picks the overload by type: a typed test passes a null pointer
// cast to its context type and gets the sample that fits.
ClaudeDesktopWindowContext sampleContext(ClaudeDesktopWindowContext *)
{
    ClaudeDesktopWindowContext context;
    context.sessionID = QStringLiteral("local_abc");
    context.cwd = QStringLiteral("/work/app");
    return context;
}

T3CodeWindowContext sampleContext(T3CodeWindowContext *)
{
    T3CodeWindowContext context;
    context.threadID = QStringLiteral("thread-1");
    context.projectPath = QStringLiteral("/work/app");
    return context;
}

// Differs from the sample in the id alone, which is enough for the two contexts to compare
// unequal.
ClaudeDesktopWindowContext laterContext(ClaudeDesktopWindowContext *)
{
    ClaudeDesktopWindowContext context = sampleContext(static_cast<ClaudeDesktopWindowContext *>(nullptr));
    context.sessionID = QStringLiteral("local_def");
    return context;
}

T3CodeWindowContext laterContext(T3CodeWindowContext *)
{
    T3CodeWindowContext context = sampleContext(static_cast<T3CodeWindowContext *>(nullptr));
    context.threadID = QStringLiteral("thread-2");
    return context;
}

// Ties a service to its context type and its profile. The general template has no body, so adding
// a service to the list without a specialisation stops the build.
template <typename Service>
struct ServiceTraits;

template <>
struct ServiceTraits<ClaudeDesktopFocusService> {
    using Context = ClaudeDesktopWindowContext;
    static DesktopFocusProfile profile() { return ClaudeDesktopFocusService::defaultProfile(); }
};

template <>
struct ServiceTraits<T3CodeFocusService> {
    using Context = T3CodeWindowContext;
    static DesktopFocusProfile profile() { return T3CodeFocusService::defaultProfile(); }
};

// One service over a fake desktop, with a recording sink and a controlled reader. The
// profile is the application's own, with a short poll.
template <typename Service>
class DesktopFocusServiceTest : public ::testing::Test {
protected:
    using Context = typename ServiceTraits<Service>::Context;

    // The members below are initialised before this body runs, so the profile, the record and the
    // reader already exist here.
    DesktopFocusServiceTest()
    {
        // Short enough for several ticks within a test; the profiles themselves poll every one or
        // four seconds.
        profile.refreshInterval = std::chrono::milliseconds(40);
        // The shared template is built directly, with the concrete service lending only its
        // context type and profile. The lambda holds its own pointer to the reader, so a read
        // still running on a worker keeps the reader alive.
        service = std::make_unique<DesktopFocusService<Context>>(
            std::make_unique<RecordingSink<Context>>(record), workspace, profile,
            [reader = reader] { return reader->read(); });
        reader->context = sampleContext(static_cast<Context *>(nullptr));
    }

    ~DesktopFocusServiceTest() override
    {
        // New reads must stop blocking before the waiting ones are let go. A read left at the
        // semaphore would keep waitForDone() below from ever returning.
        reader->held = false;
        reader->release.release(100);
        service.reset();
        // Waits for reads that outlive the service, so that none runs on into the next test.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Waits until `count` hand-overs were made.
    bool waitForHandOvers(qsizetype count)
    {
        // At least `count`, counted since the list was last cleared; polls may have added more by
        // the time this returns.
        return test::processEventsUntil([&] { return record->handOvers.size() >= count; });
    }

    // Must stay above the members that use it: members are initialised in the order of
    // declaration, and `application` takes its id from this profile.
    DesktopFocusProfile profile = ServiceTraits<Service>::profile();
    test::FakeApplicationWorkspace workspace;
    std::shared_ptr<SinkRecord<Context>> record = std::make_shared<SinkRecord<Context>>();
    std::shared_ptr<ControlledReader<Context>> reader = std::make_shared<ControlledReader<Context>>();
    // Comes after the workspace it was given, so it would be destroyed first even without the
    // reset in the destructor.
    std::unique_ptr<DesktopFocusService<Context>> service;

    RunningApplication application = runningApplication(profile.applicationID);
    RunningApplication terminal = runningApplication(QStringLiteral("net.kovidgoyal.kitty"), 200);
    RunningApplication ourselves = runningApplication(quillmarshApplicationID, 300);
};

using Services = ::testing::Types<ClaudeDesktopFocusService, T3CodeFocusService>;
TYPED_TEST_SUITE(DesktopFocusServiceTest, Services);

TYPED_TEST(DesktopFocusServiceTest, ComingToTheFrontHandsOverTheStoredContextThenTheReadOne)
{
    const auto stored = this->reader->context;
    // With nothing stored, the hand-over made at once carries no context, so the one in the second
    // hand-over can only come from the read.
    this->record->focusedWindow = std::nullopt;
    this->workspace.bringToFront(this->terminal);
    this->service->start();
    // Drops whatever start() handed over with the terminal in front, so that index 0 is the first
    // hand-over of the switch.
    this->record->handOvers.clear();

    this->workspace.bringToFront(this->application);
    // Two follow the switch: one from the stored window without waiting for a read, one when the
    // read ends. Both give the foreground reason; only later ticks give the poll reason.
    ASSERT_TRUE(this->waitForHandOvers(2));
    EXPECT_EQ(this->record->handOvers[0], (HandOver<typename TestFixture::Context>{true, std::nullopt,
                                                                                   this->profile.foregroundReason}));
    EXPECT_EQ(this->record->handOvers[1],
              (HandOver<typename TestFixture::Context>{true, stored, this->profile.foregroundReason}));
    EXPECT_EQ(this->record->statusTexts.last(), this->profile.readyStatusText);
    EXPECT_TRUE(this->service->isPolling());

    // Then every tick.
    ASSERT_TRUE(this->waitForHandOvers(3));
    EXPECT_EQ(this->record->handOvers[2].reason, this->profile.pollReason);
}

TYPED_TEST(DesktopFocusServiceTest, StartingWhileTheApplicationIsInFrontReadsAtOnce)
{
    this->workspace.bringToFront(this->application);
    this->service->start();
    ASSERT_TRUE(this->waitForHandOvers(2));
    // Only the first two are compared, since a tick may already have added a third.
    EXPECT_EQ(this->record->reasons().mid(0, 2),
              (QStringList{this->profile.foregroundReason, this->profile.foregroundReason}));
    // The waiting text is expected first even though the application is in front from the
    // beginning.
    EXPECT_EQ(this->record->statusTexts.first(), this->profile.waitingStatusText);
}

TYPED_TEST(DesktopFocusServiceTest, AnotherApplicationOrNoneInFrontClearsTheFocus)
{
    this->workspace.bringToFront(this->application);
    this->service->start();
    ASSERT_TRUE(this->waitForHandOvers(2));

    for (const std::optional<RunningApplication> &other : {std::optional(this->terminal), std::optional<RunningApplication>()}) {
        this->workspace.bringToFront(this->application);
        // The size is taken after the switch, so this waits for two hand-overs made later. Reading
        // is then surely under way when the focus is lost.
        ASSERT_TRUE(this->waitForHandOvers(this->record->handOvers.size() + 2));
        this->record->handOvers.clear();
        this->workspace.bringToFront(other);
        // No events are pumped in between: the focus has to be cleared within bringToFront itself,
        // and by one hand-over only.
        ASSERT_EQ(this->record->handOvers.size(), 1);
        EXPECT_EQ(this->record->handOvers[0], (HandOver<typename TestFixture::Context>{
                                                  false, std::nullopt, this->profile.backgroundedReason}));
        EXPECT_EQ(this->record->statusTexts.last(), this->profile.waitingStatusText);
        EXPECT_FALSE(this->service->isPolling());
    }
}

TYPED_TEST(DesktopFocusServiceTest, OurOwnWindowKeepsTheFocusWhileTheApplicationRuns)
{
    this->workspace.bringToFront(this->application);
    this->service->start();
    ASSERT_TRUE(this->waitForHandOvers(2));
    this->record->handOvers.clear();
    const QStringList statusTexts = this->record->statusTexts;

    this->workspace.bringToFront(this->ourselves);
    // A tick's read may still be running: it ends unheard, and is not counted below.
    QThreadPool::globalInstance()->waitForDone();
    const int reads = this->reader->reads;
    // Five ticks' worth of time at 40 ms, so a poll that went on would show in the counts below.
    test::processEventsFor(200);
    EXPECT_TRUE(this->record->handOvers.isEmpty());
    EXPECT_EQ(this->record->statusTexts, statusTexts);
    EXPECT_EQ(this->reader->reads, reads); // ticks while we are in front read nothing

    // Quitting it while our window is in front clears the focus.
    this->workspace.terminate(this->application);
    // Our window is still in front here, so the hand-over can only come from the quit itself.
    ASSERT_EQ(this->record->reasons(), QStringList{this->profile.terminatedReason});
    this->record->handOvers.clear();

    // Our window coming to the front while the application is not running.
    this->workspace.bringToFront(this->terminal);
    this->workspace.bringToFront(this->ourselves);
    // The same window in front now clears the focus, where earlier it kept it: what differs is
    // whether the application is still running.
    EXPECT_EQ(this->record->reasons(),
              (QStringList{this->profile.backgroundedReason, this->profile.notRunningReason}));
}

TYPED_TEST(DesktopFocusServiceTest, QuittingClearsTheFocusAndOtherQuitsDoNot)
{
    // Launched but never brought to the front, so the quit below is judged by which application
    // ends and not by which one has the focus.
    this->workspace.launch(this->application);
    this->workspace.bringToFront(this->terminal);
    this->service->start();
    this->record->handOvers.clear();

    this->workspace.launch(runningApplication(QStringLiteral("org.other"), 400));
    this->workspace.terminate(runningApplication(QStringLiteral("org.other"), 400));
    EXPECT_TRUE(this->record->handOvers.isEmpty());

    this->workspace.terminate(this->application);
    EXPECT_EQ(this->record->handOvers,
              (QList<HandOver<typename TestFixture::Context>>{{false, std::nullopt, this->profile.terminatedReason}}));
}

TYPED_TEST(DesktopFocusServiceTest, StartingTwiceKeepsOneObserverPerEventAndOneTimer)
{
    this->workspace.bringToFront(this->application);
    this->service->start();
    this->service->start();
    // One observer after two starts. A second one would make each event arrive twice.
    EXPECT_EQ(this->workspace.observerCount(), 1);
    EXPECT_EQ(this->service->template findChildren<QTimer *>().size(), 1);

    // Coming to the front again adds no timer either.
    this->workspace.bringToFront(runningApplication(this->profile.applicationID, 101));
    EXPECT_EQ(this->service->template findChildren<QTimer *>().size(), 1);

    // A single stop() undoes both starts and leaves neither an observer nor a timer.
    this->service->stop();
    EXPECT_EQ(this->workspace.observerCount(), 0);
    EXPECT_TRUE(this->service->template findChildren<QTimer *>().isEmpty());
}

TYPED_TEST(DesktopFocusServiceTest, DemoModeWritesNothingButStillReads)
{
    this->record->demoMode = true;
    this->workspace.bringToFront(this->application);
    this->service->start();
    // The sink stays silent in demo mode, so the reader's own count is the only sign that the
    // service works. A second read shows that it goes on after the first.
    ASSERT_TRUE(test::processEventsUntil([&] { return this->reader->reads >= 2; }));
    // Leaving the application would otherwise hand over a cleared focus; demo mode holds that back
    // too.
    this->workspace.bringToFront(this->terminal);
    EXPECT_TRUE(this->record->handOvers.isEmpty());
    EXPECT_TRUE(this->record->statusTexts.isEmpty());
}

TYPED_TEST(DesktopFocusServiceTest, AReadThatEndsAfterTheApplicationLeftIsDropped)
{
    // Set before the application comes to the front, so that a read which begins now cannot end
    // before the switch to the terminal.
    this->reader->held = true;
    this->workspace.bringToFront(this->application);
    this->service->start();
    this->workspace.bringToFront(this->terminal);
    // It does not matter whether the worker has begun by now: a waiting read finds a permit, and
    // one that begins later does not wait at all.
    this->reader->held = false;
    this->reader->release.release(10);
    ASSERT_TRUE(test::processEventsUntil([&] { return this->reader->reads >= 1; }));
    // The count rises just before read() returns, so the worker may still be passing its result
    // on. Once the pool is idle, the result has been queued.
    QThreadPool::globalInstance()->waitForDone();
    // The finished read's result is queued to the service: deliver it.
    QCoreApplication::sendPostedEvents();
    // A late read that was accepted would appear here as a third reason.
    EXPECT_EQ(this->record->reasons(),
              (QStringList{this->profile.foregroundReason, this->profile.backgroundedReason}));
}

TYPED_TEST(DesktopFocusServiceTest, AnOlderReadThatEndsAfterANewerOneIsDropped)
{
    const auto older = this->reader->context;
    const auto later = laterContext(static_cast<typename TestFixture::Context *>(nullptr));
    // The first read starts with the older files and is slow.
    this->reader->held = true;
    this->workspace.bringToFront(this->application);
    this->service->start();
    // By then the first read has copied the older context and has settled that it waits, so both
    // can be changed for the reads that follow.
    ASSERT_TRUE(test::processEventsUntil([&] { return this->reader->started == 1; }));
    this->reader->held = false;
    {
        // The lock is needed because workers read the context under the same mutex.
        std::lock_guard lock(this->reader->mutex);
        this->reader->context = later;
    }

    // A visit to our own window and back starts a second read, which ends first.
    this->workspace.bringToFront(this->ourselves);
    this->workspace.bringToFront(this->application);
    ASSERT_TRUE(test::processEventsUntil([&] { return this->record->focusedWindow == later; }));

    // One permit for the one held read; the later reads never came to the semaphore.
    this->reader->release.release();
    // Polls raise this count too, so it does not prove that the older read has ended. Draining the
    // pool and delivering the queued events does.
    ASSERT_TRUE(test::processEventsUntil([&] { return this->reader->reads >= 2; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(this->record->focusedWindow, later);
    // The whole list is searched, since a later poll could have put the newer context back over an
    // older one and the final state would not show it.
    for (const auto &handOver : std::as_const(this->record->handOvers))
        EXPECT_NE(handOver.context, older) << "the older read was handed over";
}

TYPED_TEST(DesktopFocusServiceTest, NothingReadIsAFrontmostApplicationWithoutAContext)
{
    // Needs no lock, as no read runs before start().
    this->reader->context = std::nullopt;
    this->workspace.bringToFront(this->application);
    this->service->start();
    ASSERT_TRUE(this->waitForHandOvers(2));
    // The application still counts as frontmost, with the usual reason; the missing context and
    // the status text tell that nothing was found.
    EXPECT_EQ(this->record->handOvers[1],
              (HandOver<typename TestFixture::Context>{true, std::nullopt, this->profile.foregroundReason}));
    EXPECT_EQ(this->record->statusTexts.last(), this->profile.notFoundStatusText);
}

// The services with their real readers, over a Claude Desktop folder and a T3 Code
// database of our own.
TEST(DesktopFocusServices, ClaudeDesktopHandsOverTheBestRankedSession)
{
    const QString folder = test::makeTempFolder(QStringLiteral("claude"));
    auto sessions = std::make_shared<ClaudeDesktopSessionStore>(
        ClaudeDesktopSessionStore::Locations{std::nullopt, folder, std::nullopt, std::nullopt});
    auto record = std::make_shared<SinkRecord<ClaudeDesktopWindowContext>>();
    test::FakeApplicationWorkspace workspace;
    workspace.bringToFront(runningApplication(ClaudeDesktopFocusService::applicationID));
    ClaudeDesktopFocusService service(std::make_unique<RecordingSink<ClaudeDesktopWindowContext>>(record), workspace,
                                      sessions);
    service.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return record->handOvers.size() >= 2; }));
    // The folder exists but holds no session yet, so the read gives no context while the
    // application stays in front.
    EXPECT_EQ(record->handOvers[1].context, std::nullopt);
    EXPECT_EQ(record->statusTexts.last(), QStringLiteral("Claude desktop frontmost; no Claude Code session found"));

    // Written while the service runs, so only a later poll can find it. The JSON holds no id:
    // "local_s" comes from the file's name.
    test::writeFile(folder + QStringLiteral("/claude-code-sessions/local_s.json"), R"({"cwd":"/work/app"})");
    ASSERT_TRUE(test::processEventsUntil([&] { return record->focusedWindow.has_value(); }));
    EXPECT_EQ(record->focusedWindow->sessionID, QStringLiteral("local_s"));
    EXPECT_EQ(record->handOvers.last().reason, QStringLiteral("claude_desktop_poll"));
    EXPECT_EQ(record->statusTexts.last(), QStringLiteral("Claude desktop context ready"));
    // Stops the polling, then lets a read that has already begun finish before the locals go.
    service.stop();
    QThreadPool::globalInstance()->waitForDone();
}

TEST(DesktopFocusServices, T3CodeHandsOverTheLatestThread)
{
    // Only the folder exists at first. The database is made while the service runs, and a poll has
    // to pick it up.
    const QString path = test::makeTempFolder(QStringLiteral("t3")) + QStringLiteral("/state.sqlite");
    auto record = std::make_shared<SinkRecord<T3CodeWindowContext>>();
    test::FakeApplicationWorkspace workspace;
    workspace.bringToFront(runningApplication(T3CodeFocusService::applicationID));
    T3CodeFocusService service(std::make_unique<RecordingSink<T3CodeWindowContext>>(record), workspace,
                               std::make_shared<T3CodeDatabase>(path), std::chrono::milliseconds(40));
    service.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return record->handOvers.size() >= 2; }));
    EXPECT_EQ(record->statusTexts.last(), QStringLiteral("T3 Code frontmost; no project state found"));

    {
        // The block ends the writer's own database object before the wait for the service's read
        // begins.
        SqliteDatabase db = *SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        // Only the basic columns, with no worktree, deletion or model column, so the read also has
        // to manage without the optional ones.
        ASSERT_TRUE(db.exec(QStringLiteral(
            "CREATE TABLE projection_projects (project_id TEXT, title TEXT, workspace_root TEXT, updated_at TEXT);"
            "CREATE TABLE projection_threads (thread_id TEXT, project_id TEXT, title TEXT, branch TEXT, updated_at TEXT);"
            "CREATE TABLE projection_thread_sessions (thread_id TEXT);"
            "INSERT INTO projection_projects VALUES ('p1', 'App', '/work/app', '1');"
            "INSERT INTO projection_threads VALUES ('t1', 'p1', 'Fix', 'main', '2');")));
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return record->focusedWindow.has_value(); }));
    EXPECT_EQ(record->focusedWindow->threadID, QStringLiteral("t1"));
    EXPECT_EQ(record->handOvers.last().reason, QStringLiteral("t3code_poll"));
    EXPECT_EQ(record->statusTexts.last(), QStringLiteral("T3 Code context ready"));
    service.stop();
    QThreadPool::globalInstance()->waitForDone();
}

// Spelled out as literals, because the typed tests take their texts from the profile and would
// follow a changed one without failing.
TEST(DesktopFocusProfiles, TextsAndIntervalsOfEachApplication)
{
    const DesktopFocusProfile claude = ClaudeDesktopFocusService::defaultProfile();
    EXPECT_EQ(claude.applicationID, QStringLiteral("com.anthropic.claudefordesktop"));
    EXPECT_EQ(claude.waitingStatusText, QStringLiteral("Waiting for Claude desktop foreground"));
    EXPECT_EQ(claude.notFoundStatusText, QStringLiteral("Claude desktop frontmost; no Claude Code session found"));
    EXPECT_EQ(claude.refreshInterval, std::chrono::seconds(1));
    const DesktopFocusProfile t3 = T3CodeFocusService::defaultProfile();
    EXPECT_EQ(t3.applicationID, QStringLiteral("com.t3tools.t3code"));
    EXPECT_EQ(t3.waitingStatusText, QStringLiteral("Waiting for T3 Code foreground"));
    EXPECT_EQ(t3.notFoundStatusText, QStringLiteral("T3 Code frontmost; no project state found"));
    EXPECT_EQ(t3.refreshInterval, std::chrono::seconds(4));
}

} // namespace
} // namespace qm
