/*
 * Feeds a store with tmux polls, desktop window updates, idle times and agent contexts, and checks
 * what a move of the focus sets off. In the application store a move closes the open history span
 * and starts another, switches the checklist to the new project and announces the new context
 * once. Data held for the project left behind must not appear under the new one or enter its span.
 * The order of calls matters throughout, since each update is judged against the state the
 * previous ones left. The last test shows the headless store, which copies results but does none
 * of this focus work.
 */
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = SidebarStoreField;

// Holds one fixture per test, which owns the store, the history, the clock and the idle time.
// Project names such as "a" stand for folders below the fixture's folder.
class FocusChangeTest : public ::testing::Test {
protected:
    QString project(const QString &name) const { return fixture.folder + u'/' + name; }

    // One next action per project, so the published list tells which project is shown.
    void writeChecklists(const QStringList &projects)
    {
        // The tests that use this call it before they ask the fixture for a store, so the file is
        // there when the store is built.
        PersistedProjectChecklistConfiguration file;
        for (const QString &name : projects) {
            file.itemsByProjectPath.insert(project(name), {{QUuid::createUuid(), QStringLiteral("next in ") + name,
                                                            false, Date(), Date()}});
        }
        test::writeFile(fixture.path(QStringLiteral("project-checklist.json")), file.encoded());
    }

    // Gives an empty string when no item is shown, so a store without a project can be told from
    // one that shows the wrong project.
    QString shownChecklist(const SidebarStore &store) const
    {
        return store.projectChecklistItems().isEmpty() ? QString() : store.projectChecklistItems().first().title;
    }

    // The pane's folder and the project root are the same here; a test that needs them to differ
    // builds its poll itself.
    TmuxPollResult pollIn(const QString &paneID, const QString &name)
    {
        return test::panePoll(test::pane(paneID, project(name)), project(name));
    }

    // A reference to the live list, oldest span first, so every call sees the spans as they are at
    // that moment.
    const FrontTrimmedList<FocusSpan> &spans() { return fixture.history->spans(); }

    test::StoreFixture fixture;
};

TEST_F(FocusChangeTest, ANewPaneIsRecordedShownAndAnnouncedOncePerIdentity)
{
    writeChecklists({"a", "b"});
    SidebarStore &store = fixture.application();
    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    // Taken after construction, so that events the store recorded while starting do not disturb
    // the count.
    const qsizetype events = store.state().timelineEvents.size();

    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("a")));
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(store.cachedActiveFocusComputation()->identity, "tmux|%1");
    EXPECT_EQ(shownChecklist(store), "next in a");
    ASSERT_EQ(store.state().timelineEvents.size(), events + 1) << "the first pane is a focus change";
    // The newest event comes first in the list. Its detail reads session, window and pane, then
    // the project: main:1.0 / a.
    EXPECT_EQ(store.state().timelineEvents.first().detail, "main:1.0 / a");
    ASSERT_EQ(spans().size(), 1);
    // The reason is the poll's detection source; the last poll of this test has none and yields
    // "unknown".
    EXPECT_EQ(spans()[0].enteredBecause, "hook");
    EXPECT_EQ(spans()[0].startSnapshot->focusIdentifier, "%1");
    EXPECT_EQ(spans()[0].startSnapshot->projectPath, project("a"));

    // The same pane again, with a new status text: a change, but the same focus.
    TmuxPollResult again = pollIn(QStringLiteral("%1"), QStringLiteral("a"));
    again.statusText = QStringLiteral("Following %1 again");
    store.applyTmuxPollResult(again);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(spans().size(), 1);

    // Gives the first span a length of thirty seconds before the next one replaces it.
    fixture.advance(30);
    TmuxPollResult other = pollIn(QStringLiteral("%2"), QStringLiteral("b"));
    other.detectionSource.reset();
    store.applyTmuxPollResult(other);
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(shownChecklist(store), "next in b");
    ASSERT_EQ(spans().size(), 2);
    // One poll both closes the old span and opens the new one, so no gap is left between the two
    // panes.
    EXPECT_EQ(spans()[0].endedBecause, "focus_changed");
    EXPECT_EQ(spans()[1].enteredBecause, "unknown");
}

TEST_F(FocusChangeTest, ACdIntoAnotherRepositoryKeepsThePaneButFollowsTheProject)
{
    writeChecklists({"a", "b"});
    SidebarStore &store = fixture.application();
    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("a")));
    ASSERT_EQ(shownChecklist(store), "next in a");

    // The pane id is unchanged, so a comparison of identities alone would miss this move; the
    // project has to be compared as well.
    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("b")));
    EXPECT_EQ(store.cachedActiveFocusComputation()->identity, "tmux|%1") << "the identity stays the pane";
    EXPECT_EQ(shownChecklist(store), "next in b") << "an edit now must land on the new project";
    EXPECT_EQ(announced.size(), 2) << "the agent context must follow the new project too";

    // A move within the same repository is no project change.
    TmuxPollResult deeper = test::panePoll(test::pane(QStringLiteral("%1"), project("b") + QStringLiteral("/src")),
                                           project("b"));
    // Only the pane's folder differs from the last poll; the root is still project b.
    store.applyTmuxPollResult(deeper);
    EXPECT_EQ(announced.size(), 2);
}

TEST_F(FocusChangeTest, AFrontmostDesktopApplicationOutranksTheTmuxPane)
{
    SidebarStore &store = fixture.application();
    ClaudeDesktopWindowContext claude;
    claude.sessionID = QStringLiteral("local_1");
    claude.originCwd = project("c");
    // The last argument becomes the reason of the span this update opens.
    store.updateClaudeDesktopState(true, claude, QStringLiteral("claude_desktop_foreground"));
    ASSERT_EQ(spans().size(), 1);
    EXPECT_EQ(spans()[0].enteredBecause, "claude_desktop_foreground");
    EXPECT_EQ(store.state().timelineEvents.first().title, "Claude desktop focus changed");

    // The pane arrives while Claude Desktop is in front: the focus stays there.
    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("a")));
    EXPECT_EQ(spans().size(), 1);
    // Claude Desktop leaves the front: the pane takes the focus.
    store.updateClaudeDesktopState(false, std::nullopt, QStringLiteral("claude_desktop_backgrounded"));
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(spans()[1].enteredBecause, "claude_desktop_backgrounded");
    EXPECT_EQ(spans()[1].startSnapshot->focusSource, FocusSourceKind::tmux);

    // And back, by a pane switch while Claude Desktop is frontmost without a window.
    store.updateClaudeDesktopState(true, std::nullopt, QStringLiteral("claude_desktop_foreground"));
    // The first of these two updates has no window and the second has one. The third span carries
    // the reason of the second, which proves that it was opened there.
    store.updateClaudeDesktopState(true, claude, QStringLiteral("claude_desktop_poll"));
    EXPECT_EQ(spans().size(), 3) << "a focus without a window context is no focus: nothing opened for it";
    EXPECT_EQ(spans()[2].enteredBecause, "claude_desktop_poll");
    // The store takes the new pane in, but as long as Claude Desktop is in front a pane switch is
    // no change of focus.
    store.applyTmuxPollResult(pollIn(QStringLiteral("%2"), QStringLiteral("b")));
    EXPECT_EQ(spans().size(), 3);
    EXPECT_EQ(store.activeFocusSource(), FocusSourceKind::claudeDesktop);
}

TEST_F(FocusChangeTest, WhileIdleAMoveIsNotRecordedButModulesAndAgentsFollow)
{
    writeChecklists({"a", "b"});
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("a")));
    // 2000 seconds without input count as idle, and the 3 seconds further down as active again.
    fixture.idle.seconds = 2000;
    store.pollUserActivityState();
    ASSERT_TRUE(store.state().isUserIdle);
    // Kept for comparison: a move during idle time must leave the summary as it was.
    const std::optional<SinceLastFocusSummary> summary = store.state().sinceLastFocusSummary;

    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    store.applyTmuxPollResult(pollIn(QStringLiteral("%2"), QStringLiteral("b")));
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(shownChecklist(store), "next in b");
    // Still the span of pane %1, closed when the user went idle; the move to %2 neither reopened
    // it nor added another.
    EXPECT_EQ(spans().size(), 1);
    EXPECT_FALSE(spans()[0].isOpen());
    EXPECT_EQ(store.state().sinceLastFocusSummary, summary);

    // The first input opens a span for whatever has the focus then.
    fixture.idle.seconds = 3;
    store.pollUserActivityState();
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(spans()[1].enteredBecause, "user_active");
    // The span belongs to the pane focused at the return, not to %1, which had the focus when the
    // idle time began.
    EXPECT_EQ(spans()[1].startSnapshot->focusIdentifier, "%2");
}

TEST_F(FocusChangeTest, SpansRecordOnlyTheProjectsOwnProcesses)
{
    SidebarStore &store = fixture.application();
    // Its command runs from a folder outside the project, while the server's path lies inside
    // project a. The two also differ in their last flag.
    const DevProcessEntry elsewhere{7, QStringLiteral("python3"), QStringLiteral("python3 /srv/other/app.py --token=x"),
                                    90, 1, false};
    const DevProcessEntry server{42, QStringLiteral("node"), QStringLiteral("node ") + project("a") + "/server.js", 1, 1,
                                 true};
    TmuxPollResult first = pollIn(QStringLiteral("%1"), QStringLiteral("a"));
    first.devProcesses = QList<DevProcessEntry>{elsewhere};
    store.applyTmuxPollResult(first);
    ASSERT_EQ(spans().size(), 1);
    // The list is present but empty: processes were looked at and none belonged to the project.
    EXPECT_EQ(spans()[0].startSnapshot->processActivities, QList<FocusProcessActivity>{});
    EXPECT_EQ(store.state().tmuxDevProcesses.size(), 1) << "the Processes & Ports card still lists it";

    fixture.advance(60);
    store.applyTmuxPollResult(pollIn(QStringLiteral("%2"), QStringLiteral("b")));
    fixture.advance(60);
    TmuxPollResult back = pollIn(QStringLiteral("%1"), QStringLiteral("a"));
    back.devProcesses = QList<DevProcessEntry>{elsewhere, server};
    // On the return to project a its processes are compared with those recorded there before: none
    // then, the server now. That makes one started and none stopped, and the foreign process is in
    // neither list.
    store.applyTmuxPollResult(back);
    ASSERT_EQ(spans().size(), 3);

    // The key of a process joins its id and name, as in 42|node.
    const QList<FocusProcessActivity> started{{QStringLiteral("42|node"), server.processName, server.commandLine}};
    ASSERT_TRUE(store.state().sinceLastFocusSummary);
    EXPECT_EQ(store.state().sinceLastFocusSummary->processStarted, started);
    EXPECT_EQ(store.state().sinceLastFocusSummary->processStopped, QList<FocusProcessActivity>{});
    // A single row is asked for and the newest comes back, which is the span opened by the return
    // to project a.
    const QList<HistoryTimelineEntry> rows =
        fixture.history->timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1, fixture.clock);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].projectPath, project("a"));
    EXPECT_EQ(rows[0].processStarted, started);
    // Started less stopped: 1 - 0.
    EXPECT_EQ(rows[0].processChangeDelta, 1);
}

// A desktop window on another project takes the focus while the tmux project's git
// data and processes are still held: its span starts without them, and takes the
// window's project's own once the monitor brings them; back at the pane, the same.
TEST_F(FocusChangeTest, ASpanNeverRecordsTheGitDataOrProcessesOfTheProjectLeftBehind)
{
    SidebarStore &store = fixture.application();
    // The pane stays %1 in project a whatever name is passed; only git data and processes belong
    // to the named project. That is how a poll looks when a desktop window decides which project
    // is read.
    const auto projectData = [&](const QString &name) {
        TmuxPollResult poll = pollIn(QStringLiteral("%1"), QStringLiteral("a"));
        poll.gitStatusEntries = QList<GitStatusEntry>{{name + ".cpp", GitFileStatus::modified, {}}};
        poll.gitHistory = QStringList{QStringLiteral("* 1a2b3c4 Work on ") + name};
        poll.devProcesses = QList<DevProcessEntry>{
            {42, QStringLiteral("node"), QStringLiteral("node ") + project(name) + "/server.js", 1, 1, true}};
        return poll;
    };
    // Reduces a snapshot to values that are easy to compare. Missing and empty lists come out the
    // same, so zeros mean that nothing was recorded, whichever of the two it was.
    const auto recorded = [&](const FocusSnapshot &snapshot) {
        return std::tuple(snapshot.gitStatusCount, snapshot.changedGitFiles.value_or(QStringList()),
                          snapshot.commitActivities.value_or(QList<FocusCommitActivity>()).size(),
                          snapshot.processActivities.value_or(QList<FocusProcessActivity>()).size());
    };
    using Recorded = std::tuple<qint64, QStringList, qsizetype, qsizetype>;
    store.applyTmuxPollResult(projectData(QStringLiteral("a")));
    ASSERT_EQ(spans().size(), 1);
    EXPECT_EQ(recorded(*spans()[0].startSnapshot), Recorded(1, {"a.cpp"}, 1, 1));

    CodexWindowContext codex;
    codex.windowID = 7;
    codex.threadID = QStringLiteral("t1");
    codex.projectPath = project("b");
    fixture.advance(60);
    // No poll comes with this update, so the store still holds a's file, commit and process. None
    // of them may count for b.
    store.updateCodexState(true, codex, QStringLiteral("codex_click"));
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(recorded(*spans()[1].startSnapshot), Recorded(0, {}, 0, 0));
    EXPECT_EQ(store.processesReadiness(), ProjectDataReadiness::loading) << "nor does the card show a's processes";

    // The monitor reads the window's project now.
    store.applyTmuxPollResult(projectData(QStringLiteral("b")));
    EXPECT_EQ(store.processesReadiness(), ProjectDataReadiness::ready);
    // The span is still the one the click opened: its start snapshot is filled in later, once b's
    // own data is there.
    EXPECT_EQ(recorded(*spans()[1].startSnapshot), Recorded(1, {"b.cpp"}, 1, 1));

    fixture.advance(60);
    store.updateCodexState(false, std::nullopt, QStringLiteral("codex_inactive"));
    ASSERT_EQ(spans().size(), 3);
    EXPECT_EQ(spans()[2].startSnapshot->projectPath, project("a"));
    // The same rule in the other direction: what is held now belongs to b, so the span for project
    // a starts empty.
    EXPECT_EQ(recorded(*spans()[2].startSnapshot), Recorded(0, {}, 0, 0));
}

// The agent context monitor builds a project's tool calls and todos only after the focus
// moved there; a desktop window without a project gets none. Meanwhile the context left
// behind is neither shown under the new header nor recorded in the new span.
TEST_F(FocusChangeTest, TheAgentContextOfTheProjectLeftBehindIsNeitherShownNorRecorded)
{
    SidebarStore &store = fixture.application();
    const auto agentContext = [&](const QString &tool) {
        AgentContextSnapshot snapshot;
        ToolCallTimelineEntry call;
        call.sessionID = QStringLiteral("s1");
        call.toolName = tool;
        snapshot.toolTimeline = {call};
        snapshot.agentTodoItems = {{QStringLiteral("Finish ") + tool, AgentTodoStatus::pending}};
        snapshot.toolTimelineStatusText = QStringLiteral("1 tool call");
        snapshot.updatedAt = fixture.clock;
        return snapshot;
    };
    const auto recorded = [](const FocusSnapshot &snapshot) {
        return std::tuple(snapshot.toolCallCount, snapshot.recentToolNames.value_or(QStringList()),
                          snapshot.openTodoTitles.value_or(QStringList()));
    };
    using Recorded = std::tuple<qint64, QStringList, QStringList>;
    // What the interface shows, in contrast to the history; both have to drop the old context at
    // the same moment.
    const auto shown = [&] {
        return std::tuple(store.state().toolCallTimeline.size(), store.state().agentTodoItems.size(),
                          store.state().toolCallTimelineStatusText);
    };
    using Shown = std::tuple<qsizetype, qsizetype, QString>;

    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("a")));
    store.applyAgentContextSnapshot(agentContext(QStringLiteral("Edit")));
    ASSERT_EQ(spans().size(), 1);
    // The context arrived after the span had begun, so the later snapshot is read if there is one,
    // and the start snapshot otherwise.
    EXPECT_EQ(recorded(*spans()[0].endSnapshot.value_or(spans()[0].startSnapshot)),
              Recorded(1, {"Edit"}, {"Finish Edit"}));

    // A Codex window with no project: nothing of a's agent, now or later.
    CodexWindowContext codex;
    codex.windowID = 7;
    codex.threadID = QStringLiteral("t1");
    fixture.advance(60);
    store.updateCodexState(true, codex, QStringLiteral("codex_click"));
    ASSERT_EQ(spans().size(), 2);
    EXPECT_EQ(recorded(*spans()[1].startSnapshot), Recorded(0, {}, {}));
    EXPECT_EQ(shown(), Shown(0, 0, "Waiting for tool activity..."));
    EXPECT_EQ(recorded(*spans()[0].endSnapshot), Recorded(1, {"Edit"}, {"Finish Edit"})) << "a's span keeps its own";

    // The window opens a thread of project b; the monitor builds b's context.
    codex.windowID = 8;
    codex.threadID = QStringLiteral("t2");
    // Window, thread and project all change, so this is a new focus and not an update of the one
    // without a project.
    codex.projectPath = project("b");
    fixture.advance(60);
    store.updateCodexState(true, codex, QStringLiteral("codex_click"));
    // The context is applied after the focus has moved to b, and is therefore shown as b's.
    store.applyAgentContextSnapshot(agentContext(QStringLiteral("Bash")));
    EXPECT_EQ(shown(), Shown(1, 1, "1 tool call"));

    // Back at the pane: b's calls are not a's.
    fixture.advance(60);
    store.updateCodexState(false, std::nullopt, QStringLiteral("codex_inactive"));
    // The last span is taken by position from the end, because the number of spans is not checked
    // at this point.
    ASSERT_EQ(spans()[spans().size() - 1].startSnapshot->projectPath, project("a"));
    EXPECT_EQ(recorded(*spans()[spans().size() - 1].startSnapshot), Recorded(0, {}, {}));
    EXPECT_EQ(shown(), Shown(0, 0, "Waiting for tool activity..."));
    store.applyAgentContextSnapshot(agentContext(QStringLiteral("Edit")));
    EXPECT_EQ(shown(), Shown(1, 1, "1 tool call"));

    // A pane switch within the same project keeps what was built for it.
    store.applyTmuxPollResult(pollIn(QStringLiteral("%2"), QStringLiteral("a")));
    // The identity changed from %1 to %2 but the project did not. Dropping the context here would
    // blank the cards at every pane switch.
    EXPECT_EQ(shown(), Shown(1, 1, "1 tool call"));
}

TEST_F(FocusChangeTest, TheHeadlessStoreCopiesResultsButNeverWorksOutTheFocus)
{
    writeChecklists({"a", "b"});
    // Takes the same kinds of updates as the application store, so each difference below is due to
    // the headless mode.
    SidebarStore &store = fixture.headless();
    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    store.applyTmuxPollResult(pollIn(QStringLiteral("%1"), QStringLiteral("a")));
    CodexWindowContext codex;
    codex.windowID = 7;
    codex.threadID = QStringLiteral("t1");
    store.updateCodexState(true, codex, QStringLiteral("codex_click"));
    store.applyTmuxPollResult(pollIn(QStringLiteral("%2"), QStringLiteral("b")));

    EXPECT_EQ(announced.size(), 0);
    EXPECT_TRUE(spans().isEmpty());
    EXPECT_FALSE(store.cachedActiveFocusComputation());
    EXPECT_EQ(shownChecklist(store), QString()) << "construction found no project; nothing synced since";
    EXPECT_EQ(store.state().tmuxFocusedPane->paneID, "%2");
    // A pane change still reaches the timeline, as it can be read off the poll; the Codex update
    // leaves no such event, since that would need the focus worked out.
    EXPECT_EQ(store.state().timelineEvents.first().title, "Tmux focus changed");
    EXPECT_TRUE(std::none_of(store.state().timelineEvents.cbegin(), store.state().timelineEvents.cend(),
                             [](const TimelineEvent &event) { return event.title == "Codex focus changed"; }));
    // The plain copies do take place: window and status text are stored although no focus follows
    // from them.
    EXPECT_EQ(store.state().lastInteractiveCodexFocusedWindow, codex);
    EXPECT_EQ(store.state().codexFocusStatusText, "Focused Codex");
    EXPECT_FALSE(store.state().isUserIdle);
    EXPECT_EQ(fixture.events.observerCount(), 0);
}

} // namespace
} // namespace qm
