/*
 * Pins down how a single focus is picked from a store state in which several applications may
 * claim it at once, and which identifier, project path and display name follow from that pick. A
 * frontmost flag gives an application its claim, in the order Codex, Claude Desktop, T3 Code, and
 * tmux takes what is left. The tests build plain state and window context values and hand them to
 * free functions, so no store, clock or history takes part. The last test covers the derivations
 * of the window contexts themselves, on which the identifiers expected in the first one rest.
 */
#include "store/focus_arbitration.h"
#include "store/focus_snapshots.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A lookup that finds no project, because the identities compared here must not depend on a
// project id.
std::optional<QString> noProjectID(const std::optional<QString> &)
{
    return std::nullopt;
}

// Path and name must be given even when absent, while the thread has a default; passing
// std::nullopt for it makes the identifier fall back to window 12.
CodexWindowContext codexWindow(std::optional<QString> path, std::optional<QString> name,
                               std::optional<QString> thread = QStringLiteral("019a"))
{
    CodexWindowContext context;
    context.windowID = 12;
    context.threadID = std::move(thread);
    context.projectPath = std::move(path);
    context.projectName = std::move(name);
    return context;
}

TEST(FocusArbitration, CodexBeforeClaudeDesktopBeforeT3CodeBeforeTmux)
{
    ClaudeDesktopWindowContext claude;
    claude.sessionID = QStringLiteral("local_1");
    // A worktree path: the project is the part before /.claude/worktrees, so /work/claude is
    // expected.
    claude.cwd = QStringLiteral("/work/claude/.claude/worktrees/quiet-fox");
    T3CodeWindowContext t3;
    t3.threadID = QStringLiteral("th1");
    t3.projectPath = QStringLiteral("/work/t3");

    SidebarStoreState all;
    // The pane sits in a subfolder of the project root, which shows that the root outranks the
    // pane's own path.
    all.tmuxFocusedPane = test::pane(QStringLiteral("%7"), QStringLiteral("/work/tmux/src"));
    all.tmuxProjectRootPath = QStringLiteral("/work/tmux");
    all.isCodexFrontmost = all.isClaudeDesktopFrontmost = all.isT3CodeFrontmost = true;
    // The name disagrees with the path on purpose: "codex" is expected, so the last path component
    // wins over the given name.
    all.codexFocusedWindow = codexWindow(QStringLiteral("/work/codex"), QStringLiteral("Other"));
    all.claudeDesktopFocusedWindow = claude;
    all.t3CodeFocusedWindow = t3;

    struct Case {
        const char *what;
        SidebarStoreState state;
        std::optional<FocusSourceKind> source;
        std::optional<QString> identifier;
        std::optional<QString> path;
        QString name;
        // Source and identifier joined by a bar; without an identifier the path takes its place,
        // and "none" means there is no focus to record.
        QString identity;
    };
    std::vector<Case> cases;
    cases.push_back({"all frontmost", all, FocusSourceKind::codex, "codex-thread-019a", "/work/codex", "codex",
                     "codex|codex-thread-019a"});
    SidebarStoreState state = all;
    // From here the flags are cleared one after another on the same state, so each case hands the
    // focus to the next in line.
    state.isCodexFrontmost = false;
    cases.push_back({"claude", state, FocusSourceKind::claudeDesktop, "claude-desktop-session-local_1", "/work/claude",
                     "claude", "claudeDesktop|claude-desktop-session-local_1"});
    state.isClaudeDesktopFrontmost = false;
    cases.push_back({"t3", state, FocusSourceKind::t3Code, "t3code-thread-th1", "/work/t3", "t3", "t3Code|t3code-thread-th1"});
    state.isT3CodeFrontmost = false;
    cases.push_back({"tmux", state, FocusSourceKind::tmux, "%7", "/work/tmux", "tmux", "tmux|%7"});
    state = all;
    // Codex keeps its claim without a window: the source stays codex although the others have full
    // contexts, but path and identity are gone.
    state.codexFocusedWindow.reset();
    cases.push_back({"codex without a window", state, FocusSourceKind::codex, std::nullopt, std::nullopt, "Codex", "none"});
    // An empty path is not an absent one: it is returned as it is and leaves nothing after the
    // bar, while the name falls back to the trimmed "Demo".
    state.codexFocusedWindow = codexWindow(QString(), QStringLiteral("  Demo "), std::nullopt);
    cases.push_back({"codex with an empty path", state, FocusSourceKind::codex, "codex-window-12|", QString(), "Demo",
                     "codex|codex-window-12|"});
    state = SidebarStoreState();
    state.isClaudeDesktopFrontmost = true;
    state.claudeDesktopFocusedWindow = ClaudeDesktopWindowContext{};
    // A blank folder counts as none, so the identifier ends in the word "window" and the name is
    // the application's.
    state.claudeDesktopFocusedWindow->cwd = QStringLiteral("  ");
    cases.push_back({"claude without paths", state, FocusSourceKind::claudeDesktop,
                     "claude-desktop-window|window", std::nullopt, "Claude Desktop",
                     "claudeDesktop|claude-desktop-window|window"});
    state = SidebarStoreState();
    state.tmuxGitRootPath = QStringLiteral("/r");
    cases.push_back({"git root only", state, FocusSourceKind::tmux, std::nullopt, "/r", "r", "tmux|/r"});
    state = SidebarStoreState();
    state.tmuxFocusedPane = test::pane(QStringLiteral("%2"), QStringLiteral("/x/y"));
    cases.push_back({"pane without roots", state, FocusSourceKind::tmux, "%2", "/x/y", "y", "tmux|%2"});
    cases.push_back({"nothing", SidebarStoreState(), std::nullopt, std::nullopt, std::nullopt, "No Project", "none"});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(activeFocusSource(c.state), c.source);
        EXPECT_EQ(activeFocusIdentifier(c.state), c.identifier);
        EXPECT_EQ(currentProjectPath(c.state), c.path);
        EXPECT_EQ(currentProjectName(c.state), c.name);
        EXPECT_EQ(computeActiveFocusState(c.state, noProjectID).identity, c.identity);
        // The probe gets no lookup, yet has to agree with the full computation in every case.
        EXPECT_EQ(currentActiveFocusIdentityProbe(c.state), c.identity);
    }
}

TEST(FocusArbitration, PathMatching)
{
    // Matching goes by whole path components: /a/bc starts with the text /a/b but does not lie
    // inside it.
    EXPECT_EQ(deepestContainingPath("/a/bc", {"/a/b"}), std::nullopt);
    EXPECT_EQ(deepestContainingPath("/a/b/c", {"/a", "/a/b"}), "/a/b");
    EXPECT_EQ(deepestContainingPath("/a/b", {"/a/b", "/a"}), "/a/b");
    // The path is normalised before it is compared, so /p/q/../r becomes /p/r.
    EXPECT_EQ(matchedGlobalProjectPath("/p/q/../r", {"/p/r"}), "/p/r");
    // No project contains /p, so projects below it are considered and the longer path wins, five
    // characters against four.
    EXPECT_EQ(matchedGlobalProjectPath("/p", {"/p/x", "/p/yy"}), "/p/yy");
    EXPECT_EQ(matchedGlobalProjectPath("/p", {"/p/xx", "/p/yy"}), "/p/xx");
    // A containing project is preferred, the deepest one first, and the trailing slash does not
    // matter.
    EXPECT_EQ(matchedGlobalProjectPath("/p/x/deep/", {"/p", "/p/x"}), "/p/x");
    EXPECT_EQ(matchedGlobalProjectPath("/q", {"/p"}), std::nullopt);
}

TEST(FocusSnapshots, DesktopAndTmuxSnapshotsCarryTheirOwnFields)
{
    SidebarStoreState state;
    state.tmuxFocusedPane = test::pane(QStringLiteral("%7"), QStringLiteral("/work/app"), QStringLiteral("main"),
                                       QStringLiteral("2"), QStringLiteral("1"));
    for (int i = 0; i < 10; ++i)
        state.agentTodoItems.append({QStringLiteral("todo %1").arg(i),
                                     i < 3 ? AgentTodoStatus::completed : AgentTodoStatus::pending,
                                     AgentSessionSource::claudeCode});
    // Builds the id out of the path, so the snapshot's projectID reveals which path was looked up.
    const auto lookup = [](const std::optional<QString> &path) {
        return path ? std::optional(QStringLiteral("id-of-") + *path) : std::nullopt;
    };

    const ActiveFocusComputation tmux = computeActiveFocusState(state, lookup);
    ASSERT_TRUE(tmux.snapshot);
    EXPECT_EQ(tmux.snapshot->focusTitle, "main:2.1");
    EXPECT_EQ(tmux.snapshot->projectPath, "/work/app");
    EXPECT_EQ(tmux.snapshot->projectID, "id-of-/work/app");
    EXPECT_EQ(tmux.snapshot->agentTodoCount, 10);
    EXPECT_EQ(tmux.snapshot->openTodoTitles->size(), 7);
    EXPECT_EQ(tmux.snapshot->openTodoTitles->first(), "todo 3");
    EXPECT_FALSE(tmux.snapshot->appBundleID);
    EXPECT_TRUE(tmux.snapshot->goalActivities) << "lists are always present in a built snapshot";

    state.isClaudeDesktopFrontmost = true;
    state.claudeDesktopFocusedWindow = ClaudeDesktopWindowContext{};
    state.claudeDesktopFocusedWindow->originCwd = QStringLiteral("/work/base");
    state.claudeDesktopFocusedWindow->title = QStringLiteral("Fix login");
    const ActiveFocusComputation claude = computeActiveFocusState(state, lookup);
    ASSERT_TRUE(claude.snapshot);
    EXPECT_EQ(claude.snapshot->focusSource, FocusSourceKind::claudeDesktop);
    EXPECT_EQ(claude.snapshot->appBundleID, "com.anthropic.claudefordesktop");
    EXPECT_EQ(claude.snapshot->focusTitle, "Fix login");
    EXPECT_EQ(claude.snapshot->currentPath, "/work/base");
    // Pane %7 is still held by the state, but its fields must not leak into a desktop snapshot.
    EXPECT_FALSE(claude.snapshot->paneID);
    EXPECT_FALSE(claude.snapshot->sessionName);
    EXPECT_FALSE(claude.snapshot->currentCommand);
    EXPECT_EQ(claude.snapshot->agentTodoCount, 10);
}

TEST(DesktopWindowContexts, DerivedValues)
{
    ClaudeDesktopWindowContext claude;
    claude.cwd = QStringLiteral("/Users/me/app/.claude/worktrees/quiet-fox");
    EXPECT_EQ(claude.projectPath(), "/Users/me/app");
    EXPECT_EQ(claude.projectDisplayName(), "app");
    EXPECT_EQ(claude.focusIdentifier(), "claude-desktop-window|/Users/me/app");
    // Nothing precedes the worktree marker, so cutting there would leave an empty project; the
    // whole path is kept instead.
    claude.cwd = QStringLiteral("/.claude/worktrees/a");
    EXPECT_EQ(claude.projectPath(), "/.claude/worktrees/a");
    // With nested worktrees the first marker decides, which leads to the outermost project.
    claude.cwd = QStringLiteral("/a/.claude/worktrees/b/.claude/worktrees/c");
    EXPECT_EQ(claude.projectPath(), "/a");
    claude = ClaudeDesktopWindowContext{};
    claude.title = QStringLiteral("  ");
    EXPECT_EQ(claude.displayTitle(), "Claude Code");
    EXPECT_EQ(claude.focusIdentifier(), "claude-desktop-window|");
    // A blank session id is passed over for the CLI one; the doubled "cli" is the prefix followed
    // by the value "cli-9".
    claude.sessionID = QStringLiteral(" ");
    claude.cliSessionID = QStringLiteral("cli-9");
    EXPECT_EQ(claude.focusIdentifier(), "claude-desktop-cli-cli-9");
    claude = ClaudeDesktopWindowContext{};
    // A bar separates the parts of an identifier, so one inside a value is replaced by a slash;
    // display titles keep it.
    claude.originCwd = QStringLiteral("/work/a|b");
    EXPECT_EQ(claude.focusIdentifier(), "claude-desktop-window|/work/a/b");

    CodexWindowContext codex;
    codex.windowID = 4211;
    codex.chatTitle = QStringLiteral("a|b");
    EXPECT_EQ(codex.focusIdentifier(), "codex-window-4211|a/b");
    EXPECT_EQ(codex.displayTitle(), "a|b");
    EXPECT_EQ(codex.projectDisplayName(), "Codex");
    codex.threadID = QStringLiteral(" 019a-77 ");
    EXPECT_EQ(codex.focusIdentifier(), "codex-thread-019a-77");
    // An empty path gives way to the name. It is trimmed for the project name but not for the
    // title, where it also replaces the chat title.
    codex.projectPath = QString();
    codex.projectName = QStringLiteral("  api ");
    EXPECT_EQ(codex.projectDisplayName(), "api");
    EXPECT_EQ(codex.displayTitle(), "  api ");
    CodexWindowContext bare;
    bare.windowID = 12;
    EXPECT_EQ(bare.focusIdentifier(), "codex-window-12|window");
    // Absent fields are left out of the JSON rather than written as null.
    EXPECT_EQ(bare.toJson(), QJsonObject({{"windowID", 12}}));
    EXPECT_EQ(CodexWindowContext::fromJson(codex.toJson()), codex);
    // The window id is required: without it nothing is parsed.
    EXPECT_FALSE(CodexWindowContext::fromJson(QJsonObject{{"threadID", "x"}}));

    // Each field set below outranks the one before it in the identifier: path, then project id,
    // then thread id.
    T3CodeWindowContext t3;
    EXPECT_EQ(t3.focusIdentifier(), "t3code-window|window");
    EXPECT_EQ(t3.displayTitle(), "T3 Code");
    t3.projectPath = QStringLiteral("/work/a|b");
    EXPECT_EQ(t3.focusIdentifier(), "t3code-window|/work/a/b");
    t3.projectID = QStringLiteral("p9");
    EXPECT_EQ(t3.focusIdentifier(), "t3code-project-p9");
    t3.threadID = QStringLiteral(" th1 ");
    EXPECT_EQ(t3.focusIdentifier(), "t3code-thread-th1");
    t3.projectPath = QStringLiteral("/work/app/");
    t3.threadTitle = QStringLiteral("Fix");
    EXPECT_EQ(t3.displayTitle(), "app");
}

} // namespace
} // namespace qm
