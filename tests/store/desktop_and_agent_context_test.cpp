/*
 * Drives a store with window updates of Codex, T3 Code and Claude Desktop and with agent
 * transcript snapshots, and checks what each may change. A frontmost application pushes out the
 * one before it, while an update that brings nothing new stays silent. Codex windows are also
 * remembered after the focus has moved on. Agent snapshots add timeline events but leave the focus
 * and its history alone. The tests read the results from the store's state, its change signals and
 * the focus spans, and they move the fixture's clock by hand to tell old times from new ones.
 */
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = SidebarStoreField;

// Holds the store fixture and two builders whose results differ only in the arguments given, so a
// test controls exactly what changes between two updates.
class DesktopUpdateTest : public ::testing::Test {
protected:
    // Two contexts with the same thread compare equal, which the tests use for a repeated update.
    // Another thread stands for another window focus in the same project.
    static CodexWindowContext codex(const QString &thread)
    {
        CodexWindowContext context;
        context.windowID = 3;
        context.threadID = thread;
        context.projectPath = QStringLiteral("/work/api");
        return context;
    }

    // Source and session ID are what tells one session from another here; the file path merely
    // follows the session ID.
    static AgentTranscriptSummary summary(AgentSessionSource source, const QString &session)
    {
        AgentTranscriptSummary s;
        s.source = source;
        s.sessionID = session;
        s.filePath = QStringLiteral("/tmp/") + session;
        return s;
    }

    test::StoreFixture fixture;
};

// No application is ever reported as backgrounded here: each update alone has to clear the window,
// the flag and the status text of the one before.
TEST_F(DesktopUpdateTest, OneApplicationFrontmostAndRepeatsChangeNothing)
{
    SidebarStore &store = fixture.application();
    T3CodeWindowContext t3;
    t3.threadID = QStringLiteral("th1");
    store.updateT3CodeState(true, t3, QStringLiteral("t3code_foreground"));
    ClaudeDesktopWindowContext claude;
    claude.title = QStringLiteral("Fix login");
    store.updateClaudeDesktopState(true, claude, QStringLiteral("claude_desktop_foreground"));
    EXPECT_FALSE(store.state().isT3CodeFrontmost);
    EXPECT_FALSE(store.state().t3CodeFocusedWindow);
    // The text falls back to the waiting message, so no status of the replaced application stays
    // visible.
    EXPECT_EQ(store.state().t3CodeFocusStatusText, "Waiting for T3 Code focus...");
    EXPECT_EQ(store.state().claudeDesktopFocusStatusText, "Focused Fix login");

    store.updateCodexState(true, codex(QStringLiteral("t1")), QStringLiteral("codex_click"));
    EXPECT_FALSE(store.state().isClaudeDesktopFrontmost);
    EXPECT_FALSE(store.state().claudeDesktopFocusedWindow);
    EXPECT_EQ(store.state().claudeDesktopFocusStatusText, "Waiting for Claude Desktop focus...");
    // The name is the last part of the window's project path, /work/api.
    EXPECT_EQ(store.currentProjectName(), "api");

    test::ChangeSpy spy(store);
    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    fixture.advance(10);
    // The same window arrives ten seconds later and with another reason. Neither the time nor the
    // reason counts as a change, so nothing is announced.
    store.updateCodexState(true, codex(QStringLiteral("t1")), QStringLiteral("codex_poll"));
    EXPECT_EQ(spy.total(), 0) << "not even the tiles are rebuilt";
    EXPECT_EQ(announced.size(), 0);
}

// The store keeps two records. Each update with a window renews the last one, but only an
// interactive reason such as codex_click renews the interactive one; codex_poll does not.
TEST_F(DesktopUpdateTest, CodexKeepsItsLastWindowAndItsLastInteractiveOne)
{
    SidebarStore &store = fixture.headless();
    // Sent before the window, because the text is expected to stand in the record of the last
    // Codex window further down.
    store.updateCodexDiagnostics(true, QStringLiteral("Codex window readable"));
    store.updateCodexState(true, codex(QStringLiteral("t1")), QStringLiteral("codex_click"));
    // Keeps the time of the click, since the clock moves on before the second update. The
    // interactive record must still show this earlier time.
    const Date clicked = fixture.clock;
    fixture.advance(5);
    store.updateCodexState(true, codex(QStringLiteral("t2")), QStringLiteral("codex_poll"));

    const SidebarStoreState &state = store.state();
    EXPECT_EQ(state.lastCodexFocusedWindow, codex(QStringLiteral("t2")));
    EXPECT_EQ(state.lastCodexFocusEnteredBecause, "codex_poll");
    EXPECT_EQ(state.lastCodexFocusUpdatedAt, fixture.clock);
    EXPECT_EQ(state.lastCodexResolverStatusText, "Codex window readable");
    EXPECT_EQ(state.lastInteractiveCodexFocusedWindow, codex(QStringLiteral("t1")));
    EXPECT_EQ(state.lastInteractiveCodexFocusUpdatedAt, clicked);
    EXPECT_EQ(state.lastInteractiveCodexFocusEnteredBecause, "codex_click");
    EXPECT_TRUE(state.codexAccessibilityTrusted);

    // Without a window the bookkeeping stays.
    const SidebarStoreState before = store.state();
    // Losing the window resets the status text but not the remembered window or its time.
    store.updateCodexState(false, std::nullopt, QStringLiteral("codex_backgrounded"));
    EXPECT_EQ(store.state().codexFocusStatusText, "Waiting for Codex focus...");
    EXPECT_EQ(store.state().lastCodexFocusedWindow, before.lastCodexFocusedWindow);
    EXPECT_EQ(store.state().lastCodexFocusUpdatedAt, before.lastCodexFocusUpdatedAt);
    // Codex in front without a readable window has a text of its own, different from both the
    // waiting and the focused one.
    store.updateCodexState(true, std::nullopt, QStringLiteral("codex_foreground"));
    EXPECT_EQ(store.state().codexFocusStatusText, "Codex frontmost");
}

// Codex comes to the front with no window, so the tmux pane loses the focus and nothing definite
// takes its place. Listeners hear of it once, but there is no event to show for it.
TEST_F(DesktopUpdateTest, AFrontmostApplicationWithoutAWindowChangesTheFocusWithoutATimelineEntry)
{
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(
        test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")), QStringLiteral("/work/app")));
    const qsizetype events = store.state().timelineEvents.size();
    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    store.updateCodexState(true, std::nullopt, QStringLiteral("codex_foreground"));
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(store.state().timelineEvents.size(), events);
    // Still a single span: the pane's span is closed, and none is opened for an application
    // without a window.
    ASSERT_EQ(fixture.history->spans().size(), 1);
    EXPECT_EQ(fixture.history->spans()[0].endedBecause, "focus_cleared");
}

TEST_F(DesktopUpdateTest, AgentContextNotesNewSessionsAndIsNeverAFocusChange)
{
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(
        test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")), QStringLiteral("/work/app")));
    // Created once the pane has the focus, and read only at the end, so it covers all the
    // snapshots below.
    QSignalSpy announced(&store, &SidebarStore::tmuxContextDidChange);
    const qsizetype events = store.state().timelineEvents.size();

    AgentContextSnapshot snapshot;
    snapshot.claudeSummary = summary(AgentSessionSource::claudeCode, QStringLiteral("k1"));
    snapshot.codexSummary = summary(AgentSessionSource::codex, QStringLiteral("c1"));
    snapshot.claudeStatusText = QStringLiteral("1 session");
    snapshot.updatedAt = Date::fromReferenceSeconds(800000010);
    store.applyAgentContextSnapshot(snapshot);
    ASSERT_EQ(store.state().timelineEvents.size(), events + 2);
    // Events are listed newest first, so Codex at index 0 was added after Claude although both
    // came in the same snapshot.
    EXPECT_EQ(store.state().timelineEvents[0].title, "Codex session");
    EXPECT_EQ(store.state().timelineEvents[1].title, "Claude session");
    EXPECT_EQ(store.state().timelineEvents[1].detail, "k1");
    EXPECT_EQ(store.state().agentContextLastUpdatedAt, snapshot.updatedAt);

    // The same data later changes nothing, its time included.
    AgentContextSnapshot same = snapshot;
    // Only the time differs. It is not part of the comparison, so the stored time stays at
    // 800000010 and not a single change is announced.
    same.updatedAt = Date::fromReferenceSeconds(800000020);
    test::ChangeSpy spy(store);
    store.applyAgentContextSnapshot(same);
    EXPECT_EQ(spy.total(), 0);
    EXPECT_EQ(store.state().agentContextLastUpdatedAt, snapshot.updatedAt);

    // Codex's session ends: cleared, and no event for the one that remains.
    AgentContextSnapshot withoutCodex = same;
    // Now the data differs as well, so the snapshot is taken over together with its time,
    // 800000020. Claude's session k1 is already known and adds no second event.
    withoutCodex.codexSummary.reset();
    store.applyAgentContextSnapshot(withoutCodex);
    EXPECT_FALSE(store.state().codexTranscriptSummary);
    EXPECT_EQ(store.state().timelineEvents.size(), events + 2);
    EXPECT_EQ(store.state().agentContextLastUpdatedAt, same.updatedAt);
    EXPECT_EQ(announced.size(), 0);
    EXPECT_EQ(fixture.history->spans().size(), 1);
}

} // namespace
} // namespace qm
