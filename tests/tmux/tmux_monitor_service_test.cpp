/*
 * Runs a TmuxMonitorService against a sidebar store and checks what its polls and refreshes leave
 * there. Commands go to a real tmux server and real git repositories, or through a
 * ScriptedCommandRunner that answers, counts and holds them. Results arrive through the Qt event
 * loop, so a test starts the monitor or asks for a refresh and then spins processEventsUntil until
 * the store or monitorState() shows the outcome. The hook-context file and the focus trace are
 * state on disk: the first feeds pane changes in, the second tells afterwards why a poll ran or
 * was skipped.
 */
#include "tmux/tmux_monitor_service.h"

#include "base/process_quit.h"
#include "store/project_data_readiness.h"
#include "store/tmux_project_state.h"
#include "support/store_test_support.h"

#include "probes/focus_trace.h"
#include "support/event_loop_wait.h"
#include "support/git_test_repository.h"
#include "support/process_of_its_own.h"
#include "support/scripted_command_runner.h"
#include "support/test_environment.h"
#include "support/tmux_test_server.h"
#include "support/wait_until.h"
#include "tmux/hook_context.h"
#include "tmux/tmux_integration_manager.h"
#include "tmux/tmux_monitor_hook_poll.h"
#include "writable/writable_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include <cstdio>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Profile = TmuxMonitorService::PollingProfile;
using test::ScriptedCommandRunner;

const test::GitTestAuthor configuredUser{QStringLiteral("Test User"), QStringLiteral("test@example.com")};

// Gives milliseconds, in the order in which the monitor's direct children were added, so a
// comparison with a list also fixes the order in which the timers are created. Stopped timers are
// left out: an empty list means nothing is scheduled.
QList<int> timerIntervals(const TmuxMonitorService &monitor)
{
    QList<int> intervals;
    for (const QTimer *timer : monitor.findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive())
            intervals.append(timer->interval());
    }
    return intervals;
}

// Resolves symbolic links, because the store is expected to hold resolved paths while a temporary
// folder may be reached through a link. A path that does not exist yields an empty string, so the
// folder has to be created first.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Takes the first candidate path, which requires the list not to be empty. Tests write records
// here and compare the file's modification time.
QString hookContextPath()
{
    return HookContext::hookContextPaths().first();
}

// The trace lines without their time stamps.
QStringList traceMessages()
{
    QStringList messages;
    // Drops the empty piece after the last line break. section(' ', 1) keeps what follows the
    // first space, so "<stamp> poll skip" becomes "poll skip".
    for (const QString &line : QString::fromUtf8(test::readFile(FocusTrace::focusTracePath())).split(u'\n', Qt::SkipEmptyParts))
        messages.append(line.section(u' ', 1));
    return messages;
}

// Matching a prefix leaves the tail of a trace line open, where values such as an age or a running
// command differ from run to run.
bool containsLineStartingWith(const QStringList &lines, const QString &prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(prefix); });
}

// A second pane in `folder`, beside the session's first one; its id.
QString splitPane(test::TmuxTestServer &server, const QString &folder)
{
    // In tmux's target syntax a trailing colon names the session and leaves the window to be its
    // current one.
    return server.splitWindow(folder, server.sessionName() + u':');
}

// Selects `paneID` and waits until the hook has rewritten the hook-context file. The
// session needs an attached client: without one the hook's client tty is empty and
// the shell drops it, which shifts every later field of the record.
void selectPaneThroughTheHook(const test::TmuxTestServer &server, const QString &paneID)
{
    // Taken before the selection. The pane ID alone could not prove a rewrite when the file
    // already names this pane, so the wait also asks for a different modification time.
    const std::optional<Date> before = fileModificationDate(hookContextPath());
    // The ASSERT macros need a function that returns void. A failure ends this helper, not the
    // test that called it.
    ASSERT_TRUE(server.tmux({"select-pane", "-t", paneID}).succeeded());
    ASSERT_TRUE(test::waitUntil([&] {
        // A read may catch the file missing or half written. Text that is absent or does not parse
        // counts as "not yet", and the wait tries again.
        const auto text = HookContext::readHookContextText(hookContextPath());
        const auto record = text ? HookContext::parseHookContextPayload(*text) : std::nullopt;
        return record && record->paneID == paneID && fileModificationDate(hookContextPath()) != before;
    })) << "the hook did not write " << paneID.toStdString();
}

// Runs one git refresh and waits until it and the file-tree walk it asked for are done.
bool refreshGitAndWait(TmuxMonitorService &monitor)
{
    // The wait relies on the flag being raised before refreshGitData() returns; otherwise the
    // condition would hold at once and the caller would read the old store. Likewise the file-tree
    // flag has to be up before the git flag falls.
    monitor.refreshGitData();
    return test::processEventsUntil(
        [&] { return !monitor.monitorState().isRefreshingGit && !monitor.monitorState().isRefreshingFileTree; });
}

class TmuxMonitorServiceTest : public ::testing::Test {
protected:
    // False while no pane is focused, so it can be waited on before the first poll has finished.
    bool paneIs(const QString &paneID) const
    {
        const auto &pane = fixture.store->tmuxProject().tmuxFocusedPane;
        return pane && pane->paneID == paneID;
    }

    // GoogleTest builds a new fixture object for each test. A monitor declared in a test body is
    // destroyed before this member, so the store it refers to outlives it.
    test::StoreFixture fixture;
};

TEST_F(TmuxMonitorServiceTest, StartWaitsForTmuxOffTheMainThreadAndStopDropsAStartStillWaiting)
{
    SidebarStore &store = fixture.application();
    ScriptedCommandRunner runner;
    const auto tmuxVersion = ScriptedCommandRunner::startsWith({"tmux", "-V"});
    // Holding `tmux -V` freezes a start between the question and the answer, the one moment at
    // which a second start or a stop can overtake it.
    runner.hold(tmuxVersion);
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());

    // Two starts in a row: start() returns while tmux is asked; the second start
    // supersedes the first and asks tmux again once the first answer is in. One poll,
    // one set of timers.
    monitor.start();
    monitor.start();
    // start() alone does not make the monitor run: isRunning() turns true once the version answer
    // has been delivered through the event loop.
    EXPECT_FALSE(monitor.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return runner.heldCount() == 1; }));
    EXPECT_EQ(store.tmuxProject().tmuxStatusText, "Waiting for tmux focus...");
    runner.release();
    ASSERT_TRUE(test::processEventsUntil([&] { return monitor.isRunning(); }));
    EXPECT_EQ(runner.count(tmuxVersion), 2);
    // Four timers, not eight: had both starts gone through, two sets would be active. The profile
    // counts in seconds and the timers in milliseconds.
    EXPECT_EQ(timerIntervals(monitor), (QList<int>{700, 20000, 15000, 20000}));
    // No tmux server runs: the first poll finds no pane.
    ASSERT_TRUE(test::processEventsUntil([&] { return store.tmuxProject().tmuxStatusText == "No active tmux clients."; }));

    // A stop while tmux is asked leaves the monitor stopped when the answer comes.
    runner.hold(tmuxVersion);
    monitor.start();
    // Starting a running monitor takes its timers down at once, before tmux has answered, so no
    // poll of the old run fires in between.
    EXPECT_TRUE(timerIntervals(monitor).isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return runner.heldCount() == 1; }));
    // The stop has to come before the release, so that the answer arrives for a start that was
    // already given up.
    monitor.stop();
    runner.release();
    // There is no event to wait for, since the point is that nothing happens. The loop gets 300 ms
    // to deliver the late answer.
    test::processEventsFor(300);
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_TRUE(timerIntervals(monitor).isEmpty());
    // Stopping a stopped monitor is allowed and changes nothing.
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());

    // The headless profile polls more slowly, the panes at 2 s instead of 0.7 s. The first monitor
    // is stopped by now, so the two do not both write to the store.
    TmuxMonitorService service(store, Profile::headlessService(), runner.runner());
    service.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return service.isRunning(); }));
    EXPECT_EQ(timerIntervals(service), (QList<int>{2000, 180000, 120000, 120000}));
}

// Once the process quits, neither a timer nor a hook change nor a module change begins a
// poll or a refresh: the quit would wait for their commands.
TEST_F(TmuxMonitorServiceTest, OnceTheProcessQuitsNoPollOrRefreshBegins)
{
    // ProcessQuit::begin() affects the whole process and is not undone here. Run in the shared
    // process, it would leave later tests with monitors that refuse to poll.
    test::expectInProcessOfItsOwn([this] {
        SidebarStore &store = fixture.application();
        ScriptedCommandRunner runner;
        // The scripted version lets the start succeed on a machine without tmux. Returning nullopt
        // hands a command over to be run for real.
        runner.setAnswer([](const QStringList &arguments) -> std::optional<CommandResult> {
            if (arguments == QStringList{"tmux", "-V"})
                return CommandResult{0, QStringLiteral("tmux 3.3a\n"), QString()};
            return std::nullopt;
        });
        // Only what the test asks for runs.
        TmuxMonitorService monitor(store, {3600, 3600, 3600, 3600, 3600, true, true}, runner.runner());
        monitor.start();
        // The start brings a first poll of its own. Going on while it runs would leave isPolling
        // set and make the check after the quit fail for the wrong reason.
        ASSERT_TRUE(test::processEventsUntil([&] { return monitor.isRunning() && !monitor.monitorState().isPolling; }));
        const QString project = test::makeTempFolder(QStringLiteral("project"));
        // Gives the refreshes a project to work on. Without one they might have nothing to do
        // anyway, and lowered flags would prove nothing about the quit.
        store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), project), project));
        ASSERT_EQ(store.currentProjectPath(), project);

        ProcessQuit::begin();
        monitor.pollOnce();
        monitor.pollForHookChange();
        monitor.refreshGitData();
        monitor.refreshSessionPanes();
        monitor.pollHeavyData();
        monitor.handleModuleConfigurationChange();
        // The flags are read without running the event loop in between, which works because a poll
        // or refresh that begins raises its flag before the call returns.
        const TmuxMonitorState &state = monitor.monitorState();
        EXPECT_FALSE(state.isPolling);
        EXPECT_FALSE(state.isRefreshingGit);
        EXPECT_FALSE(state.isRefreshingSessions);
        EXPECT_FALSE(state.isHeavyPolling);
        EXPECT_FALSE(state.isRefreshingFileTree);
        monitor.stop();
    });
}

TEST_F(TmuxMonitorServiceTest, WithoutTmuxEveryPollSaysSoAndDropsTheProjectAndThePin)
{
    SidebarStore &store = fixture.application();
    // The store is filled with a pane, a project, a branch and a pin first, so the nullopt checks
    // further down show a clearing and not fields that were empty all along.
    TmuxPollResult earlier = test::panePoll(test::pane("%1", "/work/app"), QStringLiteral("/work/app"));
    earlier.gitBranch = QStringLiteral("main");
    store.applyTmuxPollResult(earlier);
    store.set<SidebarStoreField::TmuxPinnedPaneID>(QStringLiteral("%1"));

    ScriptedCommandRunner runner;
    runner.setAnswer([](const QStringList &arguments) -> std::optional<CommandResult> {
        // Fails whatever begins with tmux, the version query included; other commands still run.
        if (arguments.value(0) == u"tmux")
            return CommandResult{-1, {}, QStringLiteral("tmux: not found")};
        return std::nullopt;
    });
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());
    monitor.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return monitor.isRunning(); }));
    const TmuxProjectState &state = store.tmuxProject();
    // A missing tmux does not keep the monitor from running. The status and the cleared fields are
    // in place as soon as isRunning() is true, hence no further wait.
    EXPECT_EQ(state.tmuxStatusText, "tmux not available.");
    EXPECT_EQ(state.tmuxPinnedPaneID, std::nullopt);
    EXPECT_EQ(state.tmuxFocusedPane, std::nullopt);
    EXPECT_EQ(state.tmuxProjectRootPath, std::nullopt);
    EXPECT_EQ(state.tmuxGitBranch, std::nullopt);
    EXPECT_TRUE(state.tmuxSessionPanes.isEmpty());

    // Later polls say the same without asking tmux again.
    test::processEventsFor(900);
    // The 900 ms just spent exceed the 700 ms pane interval of this profile, so the pane timer has
    // been due again. The count stays at 1, the version query made by the start.
    EXPECT_EQ(runner.count(ScriptedCommandRunner::startsWith({"tmux"})), 1);
    EXPECT_EQ(state.tmuxStatusText, "tmux not available.");
}

TEST_F(TmuxMonitorServiceTest, FollowsTheFocusedPaneThroughTheHookFile)
{
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    const test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    repo.commitFile("notes.txt", "one\n", "Start", configuredUser);
    // Left uncommitted, so the repository has one commit in its history and one modified file in
    // its status.
    repo.write("notes.txt", "one\ntwo\n");
    const QString plain = test::makeTempFolder(QStringLiteral("plain"));
    test::TmuxTestServer server(plain);
    const QString plainPane = server.firstPaneID();
    // The first pane keeps index 0 and the split one gets index 1, which makes the repository
    // main:0.1 and the plain folder main:0.0 in the status texts below.
    const QString repoPane = splitPane(server, repo.path());
    const QString tty = server.attachClient(server.sessionName());
    ASSERT_FALSE(tty.isEmpty());
    // The hook has to be installed before a pane is selected, or the selection would leave no
    // record for the monitor to read.
    ASSERT_EQ(TmuxIntegrationManager::installOrMigrate().message, "Tmux integration installed.");
    selectPaneThroughTheHook(server, repoPane);

    SidebarStore &store = fixture.application();
    TmuxMonitorService monitor(store, Profile::application());
    monitor.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs(repoPane); }));
    const TmuxProjectState &state = store.tmuxProject();
    const QString repoName = QFileInfo(canonical(repo.path())).fileName();
    EXPECT_EQ(state.tmuxDetectionSource, "hook-after-select-pane");
    // Made of session:window.pane, the client's tty, the detection source and the name of the
    // repository folder. Pane 1 of window 0 in session main gives "main:0.1".
    EXPECT_EQ(state.tmuxStatusText, "Focused main:0.1 @ " + tty + " [hook-after-select-pane] / " + repoName);
    EXPECT_EQ(state.tmuxProjectRootPath, canonical(repo.path()));
    EXPECT_EQ(state.tmuxFocusedPane->currentPath, canonical(repo.path()));

    // The new pane brings its git data, its file tree and the session panes at once.
    ASSERT_TRUE(test::processEventsUntil([&] {
        // Git data, file tree and session panes come from separate refreshes that end in no fixed
        // order, so the wait covers all three before details are compared. The 2 counts the first
        // pane and the split one.
        return !state.tmuxGitStatusEntries.isEmpty() && !state.tmuxFileTree.isEmpty() && state.tmuxSessionPanes.size() == 2;
    }));
    EXPECT_EQ(state.tmuxGitBranch, "main");
    EXPECT_EQ(state.tmuxGitStatusEntries.first().fileName, "notes.txt");
    EXPECT_EQ(state.tmuxGitHistory.size(), 1);
    EXPECT_EQ(state.tmuxGitRootPath, canonical(repo.path()));

    // The next selection reaches the store as soon as the hook has rewritten the file.
    Date changedAt;
    QObject::connect(&store, &SidebarStore::changed, &monitor, [&](const SidebarStoreFields &fields) {
        // The store reports many kinds of change; this filter keeps the stamp to changes of the
        // focused pane. The lambda runs while the wait below spins the event loop.
        if (fields.contains(SidebarStoreField::TmuxFocusedPane))
            changedAt = Date::now();
    });
    selectPaneThroughTheHook(server, plainPane);
    const Date writtenAt = *fileModificationDate(hookContextPath());
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs(plainPane); }));
    // The watcher's few milliseconds and the poll's own tmux and git commands: reported,
    // not judged (a loaded machine stretches them).
    const double latency = changedAt.secondsSince(writtenAt);
    RecordProperty("hookToStoreSeconds", QString::number(latency, 'f', 3).toStdString());
    // Leaving the repository must empty the git fields. Otherwise the shop's branch and modified
    // file would be shown under a pane that has no repository.
    EXPECT_EQ(state.tmuxStatusText, "Focused main:0.0 @ " + tty + " [hook-after-select-pane] / no git repo");
    EXPECT_EQ(state.tmuxProjectRootPath, canonical(plain));
    EXPECT_EQ(state.tmuxGitBranch, std::nullopt);
    EXPECT_TRUE(state.tmuxGitStatusEntries.isEmpty());

    // The next polls find the hook file unchanged and skip it: while it is fresh, or
    // (when a loaded machine took longer than that) once they have checked it.
    EXPECT_TRUE(test::processEventsUntil([&] {
        // The prefix stops at the hyphen because both skip reasons, for a fresh file and for one
        // already checked, begin this way.
        return containsLineStartingWith(traceMessages(), "poll skip reason=hook-unchanged-");
    }));
    const QStringList messages = traceMessages();
    // The comparison stops at "command=", since what follows depends on the program the pane
    // happens to run.
    EXPECT_TRUE(containsLineStartingWith(messages, "hook result event=after-select-pane tty=" + tty + " pane=" + plainPane
                                                       + " session=main window=0 index=0 path=" + canonical(plain)
                                                       + " command="))
        << messages.join(u'\n').toStdString();
    // Takes the earliest skip line. The number after "age=" varies, so the text before it and the
    // end of the line are checked separately.
    const auto skip = std::find_if(messages.begin(), messages.end(), [](const QString &line) {
        return line.startsWith(u"poll skip reason=hook-unchanged-");
    });
    ASSERT_NE(skip, messages.end());
    EXPECT_TRUE(skip->contains(" hook=" + hookContextPath() + " age=")) << skip->toStdString();
    // A hyphen in the trace means that there is no value, here no pinned pane.
    EXPECT_TRUE(skip->endsWith(u" pinned=-")) << skip->toStdString();
}

// What the managed hook writes when `paneID` in `folder` takes the focus.
QByteArray hookRecord(const QString &paneID, const QString &folder)
{
    // The tag is followed by eight fields with a NUL before each and one at the end: nine strings,
    // nine NULs. A path cannot contain a NUL, so a folder name may hold spaces or line breaks
    // without shifting the fields.
    QByteArray record("quillmarsh-v2");
    for (const QString &field : {QStringLiteral("after-select-window"), QStringLiteral("/dev/pts/7"), paneID,
                                 QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), folder,
                                 QStringLiteral("zsh")}) {
        // The character overload appends the NUL byte itself; the string literal "\0" would count
        // as an empty string and append nothing.
        record.append('\0');
        record.append(field.toUtf8());
    }
    return record.append('\0');
}

TEST_F(TmuxMonitorServiceTest, AHookFileChangeIsPolledAtOnceAlsoAfterTheFileWasReplacedByARename)
{
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    const QString folder = canonical(test::makeTempFolder(QStringLiteral("work")));
    const QString path = hookContextPath();
    // Written before the start, so the first poll already finds %1 and the watch begins on an
    // existing file.
    test::writeFile(path, hookRecord("%1", folder));

    // Tmux answers only `tmux -V`; the panes come from the hook file alone.
    ScriptedCommandRunner runner;
    runner.setAnswer([](const QStringList &arguments) -> std::optional<CommandResult> {
        if (arguments.mid(0, 2) == QStringList{"tmux", "-V"})
            return CommandResult{0, QStringLiteral("tmux 3.3a\n"), {}};
        if (arguments.value(0) == u"tmux")
            return CommandResult{1, {}, {}};
        return std::nullopt;
    });
    // A pane timer that never fires while the test runs.
    Profile profile = Profile::application();
    // Counted in seconds: 24 * 3600 = 86400, one day. Pane changes after the first poll can then
    // be put down to the file watch.
    profile.paneInterval = 24 * 3600;
    profile.refreshesExpensiveDataOnPaneChange = false;
    SidebarStore &store = fixture.application();
    TmuxMonitorService monitor(store, profile, runner.runner());
    monitor.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs("%1"); }));

    // Rewritten in place, as the hook does.
    test::writeFile(path, hookRecord("%2", folder));
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs("%2"); }));

    // Replaced by a rename: the new file is watched from then on, also when written in
    // place again.
    const QString replacement = path + QStringLiteral(".new");
    test::writeFile(replacement, hookRecord("%3", folder));
    // std::rename() puts a different inode at the path, so a watch tied to the old file would miss
    // later writes; the record for %4 checks that. QFile::rename() would not do here, as it
    // refuses to replace an existing file.
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs("%3"); }));
    test::writeFile(path, hookRecord("%4", folder));
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs("%4"); }));

    // Other files coming and going beside it start no poll.
    const auto hookPolls = [] {
        // Counts the polls begun because of the hook file by their trace lines, as the store
        // cannot show a poll that changed nothing.
        const QStringList messages = traceMessages();
        return std::count_if(messages.begin(), messages.end(),
                             [](const QString &line) { return line.startsWith(u"poll continue reason=hook-changed"); });
    };
    // The store may show %4 while its poll is still finishing. The count is taken once that poll
    // is over, so later lines belong to later polls.
    ASSERT_TRUE(test::processEventsUntil([&] { return !monitor.monitorState().isPolling; }));
    const auto pollsBefore = hookPolls();
    test::writeFile(QFileInfo(path).absolutePath() + QStringLiteral("/other.json"), "{}");
    // Creating and removing a neighbour changes the folder but not the hook file. A poll started
    // by the folder change alone would raise the count.
    QFile::remove(QFileInfo(path).absolutePath() + QStringLiteral("/other.json"));
    test::processEventsFor(200);
    EXPECT_EQ(hookPolls(), pollsBefore);

    // Stopped, the monitor no longer follows the file.
    monitor.stop();
    test::writeFile(path, hookRecord("%5", folder));
    test::processEventsFor(200);
    EXPECT_TRUE(paneIs("%4"));
    // Takes the record off the shared path, where a later monitor could read it as the current
    // focus.
    QFile::remove(path);
}

TEST_F(TmuxMonitorServiceTest, WithoutAHookFileAsksTheClientsAndElseTmuxsCurrentPane)
{
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    const QString folder = canonical(test::makeTempFolder(QStringLiteral("work")));
    test::TmuxTestServer server(folder);
    const QString pane = server.firstPaneID();
    SidebarStore &store = fixture.application();
    TmuxMonitorService monitor(store, Profile::application());
    monitor.start();

    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs(pane); }));
    const TmuxProjectState &state = store.tmuxProject();
    // With no client attached the client list is empty and tmux's own current pane is used. It has
    // no tty, which the status text shows as "unknown-tty" and the trace as a hyphen.
    EXPECT_EQ(state.tmuxDetectionSource, "display");
    EXPECT_EQ(state.tmuxStatusText, "Focused main:0.0 @ unknown-tty [display] / no git repo");
    QStringList messages = traceMessages();
    EXPECT_TRUE(messages.contains("clients empty preferredTTY=- preferredPane=-")) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(containsLineStartingWith(messages, "poll result source=display tty=- pane=" + pane + " path=" + folder))
        << messages.join(u'\n').toStdString();

    // Once a client is attached, its row names the pane.
    const QString tty = server.attachClient(server.sessionName());
    ASSERT_FALSE(tty.isEmpty());
    // A poll after the attachment finds the client. Its row then takes precedence over the
    // question for tmux's current pane, so the source changes while the pane stays the same.
    ASSERT_TRUE(test::processEventsUntil([&] { return state.tmuxDetectionSource == "clients-pane"; }));
    // Compared in full: for this source the text ends at the bracket, with no part about the
    // repository.
    EXPECT_EQ(state.tmuxStatusText, "Focused main:0.0 @ " + tty + " [clients-pane]");
    messages = traceMessages();
    EXPECT_TRUE(containsLineStartingWith(messages, "poll result source=clients-pane tty=" + tty + " pane=" + pane))
        << messages.join(u'\n').toStdString();
    // Relies on the newest trace line being a poll result. The value after "focus=" is left open
    // because it depends on what tmux reports for the client.
    EXPECT_TRUE(messages.last().contains(" clients=tty=" + tty + ",focus="));
}

TEST_F(TmuxMonitorServiceTest, APinnedPaneIsAskedForDirectlyAndUnpinnedWhenItCloses)
{
    const QString folder = test::makeTempFolder(QStringLiteral("work"));
    test::TmuxTestServer server(folder);
    const QString pinned = splitPane(server, folder);
    SidebarStore &store = fixture.application();
    // Set before the start, so the first poll already asks for this pane. No client is attached,
    // and the source "display-pinned" tells the direct question from the general fallback.
    store.set<SidebarStoreField::TmuxPinnedPaneID>(pinned);
    TmuxMonitorService monitor(store, Profile::application());
    monitor.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs(pinned); }));
    EXPECT_EQ(store.tmuxProject().tmuxDetectionSource, "display-pinned");

    // One of two panes is closed, so the session and its server live on: the poll learns that the
    // pane is gone, not that tmux is.
    ASSERT_TRUE(server.tmux({"kill-pane", "-t", pinned}).succeeded());
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.tmuxProject().tmuxPinnedPaneID; }));
    // The poll that drops the pin does not move on to the remaining pane. It leaves no focus at
    // all, which is read here before another poll can run.
    EXPECT_EQ(store.tmuxProject().tmuxFocusedPane, std::nullopt);
    EXPECT_EQ(store.tmuxProject().tmuxStatusText, "No active tmux clients.");
}

TEST_F(TmuxMonitorServiceTest, AHeavyResultThatArrivesAfterAPaneChangeKeepsTheNewPanesGitData)
{
    const test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    repo.commitFile("notes.txt", "one\n", "Start", configuredUser);
    repo.write("notes.txt", "one\ntwo\n");
    test::TmuxTestServer server(repo.path());
    const QString first = server.firstPaneID();
    const QString second = splitPane(server, repo.path());
    ASSERT_FALSE(server.attachClient(server.sessionName()).isEmpty());
    ASSERT_TRUE(TmuxIntegrationManager::installOrMigrate().success);
    selectPaneThroughTheHook(server, second);

    ScriptedCommandRunner runner;
    const auto devProcesses = ScriptedCommandRunner::startsWith({"ps", "-eo"});
    // A header and one process whose arguments contain the repository's path, which is what makes
    // it project related at the end.
    const QString psOutput = "  PID %CPU %MEM ARGS\n 4242  0.0  0.1 node " + canonical(repo.path()) + "/server.js\n";
    runner.setAnswer([psOutput](const QStringList &arguments) -> std::optional<CommandResult> {
        if (arguments.mid(0, 2) == QStringList{"ps", "-eo"})
            return CommandResult{0, psOutput, {}};
        // These programs fail by script, so the result does not depend on what is installed. Git
        // and tmux fall through to nullopt and run for real.
        if (QStringList{"node", "npm", "python3", "go", "ruby", "swift"}.contains(arguments.value(0)))
            return CommandResult{1, {}, {}};
        return std::nullopt;
    });
    SidebarStore &store = fixture.application();
    store.setModule(SidebarModuleID::processesAndPorts, false);
    const TmuxProjectState &state = store.tmuxProject();
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());
    monitor.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs(second) && !state.tmuxGitStatusEntries.isEmpty(); }));

    // The processes are probed for the focus history; the probe stalls while the user
    // moves to another pane of the same project.
    runner.hold(devProcesses);
    // The hold is in place before this call, so the heavy poll stops at `ps` with `second` still
    // focused.
    monitor.pollHeavyData();
    ASSERT_TRUE(test::waitUntil([&] { return runner.heldCount() == 1; }));
    selectPaneThroughTheHook(server, first);
    // The new pane's git data has to be in the store before the release. Otherwise the late result
    // would find nothing to overwrite and the test would prove nothing.
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs(first) && !state.tmuxGitStatusEntries.isEmpty(); }));
    runner.release();
    // The processes show that the late result was applied. The git checks below therefore cannot
    // pass merely because the whole result was thrown away.
    ASSERT_TRUE(test::processEventsUntil([&] { return !state.tmuxDevProcesses.isEmpty(); }));

    EXPECT_TRUE(paneIs(first));
    EXPECT_EQ(state.tmuxGitStatusEntries.size(), 1);
    EXPECT_EQ(state.tmuxGitBranch, "main");
    EXPECT_EQ(state.tmuxGitRootPath, canonical(repo.path()));
    EXPECT_EQ(state.tmuxDevProcesses.first().pid, 4242);
    EXPECT_TRUE(state.tmuxDevProcesses.first().isProjectRelated);
}

TEST_F(TmuxMonitorServiceTest, AGitRefreshAskedForWhileOneRunsRunsOnceAfterItForTheProjectCurrentThen)
{
    const test::GitTestRepository shop = test::GitTestRepository::create(QStringLiteral("shop"));
    shop.commitFile("a.txt", "a\n", "Start", configuredUser);
    const test::GitTestRepository blog = test::GitTestRepository::create(QStringLiteral("blog"));
    blog.commitFile("b.txt", "b\n", "Start", configuredUser);
    // A branch name of its own tells in the store whose data it holds: "drafts" can come from the
    // blog alone.
    blog.git({"checkout", "-q", "-b", "drafts"});
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(test::panePoll(test::pane("%1", shop.path()), shop.path()));

    ScriptedCommandRunner runner;
    // Looks at all arguments, because git is called with `-C <folder>` ahead of the subcommand.
    const auto isStatus = [](const QStringList &arguments) { return arguments.contains(u"status"); };
    runner.hold(isStatus);
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());
    // The monitor is never started, so no timer adds a refresh of its own to the calls counted
    // below.
    monitor.refreshGitData();
    ASSERT_TRUE(test::waitUntil([&] { return runner.heldCount() == 1; }));
    store.applyTmuxPollResult(test::panePoll(test::pane("%2", blog.path()), blog.path()));
    // Both requests arrive while the shop's refresh is held and share one pending flag. Queued one
    // by one, they would make three status calls instead of two.
    monitor.refreshGitData();
    monitor.refreshGitData();
    // release() ends the hold altogether and does not just free the waiting call, so the
    // follow-up's status command passes too.
    runner.release();

    const TmuxProjectState &state = store.tmuxProject();
    ASSERT_TRUE(test::processEventsUntil([&] { return state.tmuxGitBranch == "drafts"; }));
    // Gives a surplus refresh 300 ms to show up in the recorded calls.
    test::processEventsFor(300);
    QStringList statusPaths;
    for (const QStringList &call : runner.calls()) {
        // The folder is the argument after -C: in {"git", "-C", "/tmp/blog", "status"} indexOf()
        // gives 1, so value(2) is "/tmp/blog".
        if (isStatus(call))
            statusPaths.append(call.value(call.indexOf(u"-C") + 1));
    }
    // The shop's path comes from the held run, the blog's from the single follow-up.
    EXPECT_EQ(statusPaths, (QStringList{shop.path(), blog.path()}));
    EXPECT_FALSE(monitor.monitorState().isRefreshingGit);
    EXPECT_FALSE(monitor.monitorState().pendingGitRefresh);
}

TEST_F(TmuxMonitorServiceTest, GitDataReachesTheStoreOnlyWhenTheRepositoryChanged)
{
    const test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    repo.commitFile("notes.txt", "one\n", "Start", configuredUser);
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(test::panePoll(test::pane("%1", repo.path()), repo.path()));
    ScriptedCommandRunner runner;
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());
    const auto refreshed = [&] { return refreshGitAndWait(monitor); };
    // contains() compares whole arguments, so a longer option that merely has "diff" in it is not
    // counted.
    const auto diffCommands = [&] { return runner.count([](const QStringList &a) { return a.contains(u"diff"); }); };

    ASSERT_TRUE(refreshed());
    const TmuxProjectState &state = store.tmuxProject();
    EXPECT_EQ(state.tmuxGitBranch, "main");
    const int diffsAfterFirst = diffCommands();
    const std::optional<Date> updatedAt = state.tmuxLastUpdatedAt;

    // Created after the first refresh, so it counts the changes of the second one alone.
    test::ChangeSpy spy(store);
    ASSERT_TRUE(refreshed());
    // An unchanged repository ends the refresh before the diff commands. Even the update time
    // stays, as writing it would itself be a change that listeners hear of.
    EXPECT_EQ(diffCommands(), diffsAfterFirst);
    EXPECT_EQ(spy.total(), 0);
    EXPECT_EQ(state.tmuxLastUpdatedAt, updatedAt);

    repo.write("notes.txt", "one\ntwo\n");
    ASSERT_TRUE(refreshed());
    EXPECT_GT(diffCommands(), diffsAfterFirst);
    EXPECT_EQ(state.tmuxGitStatusEntries,
              (QList<GitStatusEntry>{{"notes.txt", GitFileStatus::modified, {},
                                      fileModificationDate(repo.path() + QStringLiteral("/notes.txt"))}}));
    // Going from "one" to "one, two" adds one line and removes none.
    EXPECT_EQ(state.tmuxGitDiffStats, (QList<GitDiffStatEntry>{{"notes.txt", 1, 0}}));
}

TEST_F(TmuxMonitorServiceTest, GitDataTheStoreLostComesBackAtTheNextRefresh)
{
    const test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    repo.commitFile("notes.txt", "one\n", "Start", configuredUser);
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(test::panePoll(test::pane("%1", repo.path()), repo.path()));
    ScriptedCommandRunner runner;
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());
    const auto refreshed = [&] { return refreshGitAndWait(monitor); };
    const TmuxProjectState &state = store.tmuxProject();
    // Asks for the readiness values besides the data, since the store tracks separately whether
    // what it holds may be shown for the current pane.
    const auto holdsTheProjectsData = [&] {
        return state.tmuxGitBranch == "main" && state.tmuxGitHistory.size() == 1 && !state.tmuxFileTree.isEmpty()
            && store.gitDataReadiness() == ProjectDataReadiness::ready
            && store.fileTreeReadiness() == ProjectDataReadiness::ready;
    };
    ASSERT_TRUE(refreshed());
    ASSERT_TRUE(holdsTheProjectsData());

    // Emptied behind the monitor's back (the setup screen), then the same pane again.
    store.clearTmuxContextForSetupState();
    store.applyTmuxPollResult(test::panePoll(test::pane("%1", repo.path()), repo.path()));
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(holdsTheProjectsData());

    // Another pane of the same project: its data is the project's again once refreshed.
    store.applyTmuxPollResult(test::panePoll(test::pane("%2", repo.path()), repo.path()));
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(holdsTheProjectsData());
}

TEST_F(TmuxMonitorServiceTest, ACommitInTheFocusedRepositoryReachesGitHistoryAtTheNextRefresh)
{
    const test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    repo.commitFile("notes.txt", "one\n", "Start", configuredUser);
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(test::panePoll(test::pane("%1", repo.path()), repo.path()));
    TmuxMonitorService monitor(store, Profile::application());
    const auto refreshed = [&] { return refreshGitAndWait(monitor); };
    ASSERT_TRUE(refreshed());
    const TmuxProjectState &state = store.tmuxProject();
    ASSERT_EQ(state.tmuxGitHistory.size(), 1);

    // Written and committed between two refreshes: status and branch read as before,
    // only HEAD moved. The project keeps the focus throughout.
    repo.commitFile("later.txt", "two\n", "Later", configuredUser);
    // What HEAD points to has to count as a change. Judged by status and branch alone, this
    // refresh would look like the one before and the history would stay at 1.
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(state.tmuxGitHistory.size(), 2);
    // The history lists the newest commit first.
    EXPECT_TRUE(state.tmuxGitHistory.first().contains(u"Later"));
    EXPECT_EQ(state.tmuxGitRootPath, canonical(repo.path()));
}

TEST_F(TmuxMonitorServiceTest, ShowingTheProcessesModuleProbesThePortsAtOnce)
{
    const QString project = canonical(test::makeTempFolder(QStringLiteral("app")));
    ScriptedCommandRunner runner;
    // Twelve tab-separated fields, the last of them empty; without the closing tab the row would
    // be one field short. It places %1 in the project folder.
    const QString client = "c\t1\t100\t$1\tmain\t%1\t1\t0\t" + project + "\tzsh\t/dev/pts/9\t\n";
    runner.setAnswer([client](const QStringList &arguments) -> std::optional<CommandResult> {
        if (arguments.mid(0, 2) == QStringList{"tmux", "-V"})
            return CommandResult{0, QStringLiteral("tmux 3.3a\n"), {}};
        if (arguments.mid(0, 2) == QStringList{"tmux", "list-clients"})
            return CommandResult{0, client, {}};
        // Has to stay below the two answers above: it also matches "tmux" and would fail the
        // version query and the client list.
        if (QStringList{"tmux", "lsof", "ps", "node", "npm", "python3", "go", "ruby", "swift"}.contains(arguments.value(0)))
            return CommandResult{1, {}, {}};
        return std::nullopt;
    });
    SidebarStore &store = fixture.application();
    store.setModule(SidebarModuleID::processesAndPorts, false);
    TmuxMonitorService monitor(store, Profile::application(), runner.runner());
    // As the owner wires them.
    QObject::connect(&store, &SidebarStore::moduleConfigurationDidChange, &monitor,
                     &TmuxMonitorService::handleModuleConfigurationChange);
    monitor.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return paneIs("%1"); }));
    const auto lsof = ScriptedCommandRunner::startsWith({"lsof"});
    // Zero with the module hidden, so the single call counted below comes from showing it.
    EXPECT_EQ(runner.count(lsof), 0);

    store.setModule(SidebarModuleID::processesAndPorts, true);
    ASSERT_TRUE(test::processEventsUntil([&] { return runner.count(lsof) == 1; }));
    // The call is counted when it is made, before its result is in. The refresh time is set
    // although lsof fails here: a probe that finds nothing still counts as done.
    ASSERT_TRUE(test::processEventsUntil([&] { return !monitor.monitorState().isHeavyPolling; }));
    EXPECT_TRUE(monitor.monitorState().lastRuntimeRefreshAt.has_value());
}

} // namespace
} // namespace qm
