/*
 * Checks the JSON answer that tells what has focus: tmux, Codex or Claude Desktop.
 * compilerFocusResponse takes the store state, a time and a folder; the state supplies the active
 * source, the project and the windows, and the folder supplies up to two Codex diagnostics files.
 * The tests fill a state by hand, put files or odd objects into a temporary folder and compare the
 * resulting JSON. In the first test one state is extended step by step, so the order of its steps
 * matters.
 */
#include "api/compiler_focus_response_builder.h"

#include "models/json_coding.h"
#include "store/sidebar_store_state.h"
#include "support/test_files.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

const Date kNow = Date::fromReferenceSeconds(790000000); // 2026-01-13T12:26:40Z

// Three parts of this must not reach the answer: extra inside window, the null classifiedChatTitle
// and the unknown someFutureKey.
const QByteArray kDiagnostics = R"({
  "generatedAt" : "2026-01-13T12:20:00Z",
  "refreshReason" : "codex_click",
  "resolverStatusText" : "Resolved thread",
  "windowID" : 41,
  "window" : {"windowID" : 41, "threadID" : "t-1", "projectPath" : "/work/api", "extra" : 1},
  "titleCandidates" : ["Fix login", "api"],
  "classifiedChatTitle" : null,
  "someFutureKey" : true
})";

// The folder is where the diagnostics files are looked for, so each test controls what is found
// there.
QJsonObject focusJson(const SidebarStoreState &state, const QString &folder)
{
    return compilerFocusResponse(state, kNow, folder).toJson();
}

TEST(CompilerFocusResponse, WithoutDesktopAgentsShowsTheStoreAsItIs)
{
    const QString folder = test::makeTempFolder(QStringLiteral("diagnostics"));
    SidebarStoreState state;
    QJsonObject body = focusJson(state, folder);
    // With nothing in front and no project, activeFocusSource, activeFocusIdentifier and
    // currentProjectPath are missing, while the project name falls back to a fixed text.
    EXPECT_EQ(body.keys(),
              (QStringList{"apiVersion", "claudeDesktop", "codex", "currentProjectName", "generatedAt", "status"}));
    EXPECT_EQ(body.value(u"currentProjectName").toString(), QStringLiteral("No Project"));
    EXPECT_EQ(body.value(u"generatedAt").toString(), QStringLiteral("2026-01-13T12:26:40Z"));
    EXPECT_EQ(body.value(u"claudeDesktop").toObject(),
              (QJsonObject{{"isFrontmost", false},
                           {"focusStatusText", "Waiting for Claude Desktop focus..."},
                           {"resolverStatusText", "Waiting for Claude Desktop foreground"}}));
    EXPECT_EQ(body.value(u"codex").toObject(), (QJsonObject{{"isFrontmost", false},
                                                           {"accessibilityTrusted", false},
                                                           {"focusStatusText", "Waiting for Codex focus..."},
                                                           {"resolverStatusText", "Waiting for Codex desktop..."}}));

    // A tmux project without a focused pane: the source is tmux, with no identifier.
    state.tmuxProjectRootPath = QStringLiteral("/work/api");
    body = focusJson(state, folder);
    EXPECT_EQ(body.value(u"activeFocusSource").toString(), QStringLiteral("tmux"));
    EXPECT_FALSE(body.contains(u"activeFocusIdentifier"));
    EXPECT_EQ(body.value(u"currentProjectPath").toString(), QStringLiteral("/work/api"));

    // A frontmost Codex without a window context.
    state.isCodexFrontmost = true;
    body = focusJson(state, folder);
    EXPECT_EQ(body.value(u"activeFocusSource").toString(), QStringLiteral("codex"));
    EXPECT_FALSE(body.contains(u"activeFocusIdentifier"));
    // tmuxProjectRootPath is still set from the step before, but a frontmost Codex takes
    // precedence, and its unknown project does not fall back to the tmux one.
    EXPECT_FALSE(body.contains(u"currentProjectPath"));
}

TEST(CompilerFocusResponse, CarriesTheWindowsWithTheirDerivedValues)
{
    SidebarStoreState state;
    state.isClaudeDesktopFrontmost = true;
    ClaudeDesktopWindowContext claude;
    claude.sessionID = QStringLiteral("abc");
    // No project path is given: it is derived by cutting the cwd at /.claude/worktrees, which
    // leaves /work/api, and the title api is the last folder of that.
    claude.cwd = QStringLiteral("/work/api/.claude/worktrees/fix");
    claude.createdAt = kNow.addingSeconds(-600);
    state.claudeDesktopFocusedWindow = claude;
    CodexWindowContext codex;
    codex.windowID = 7;
    codex.chatTitle = QStringLiteral("Fix login");
    // Sets the window seen last while the focused one stays unset; the answer keeps the two apart,
    // and Claude Desktop remains the active source.
    state.lastCodexFocusedWindow = codex;
    state.lastCodexFocusUpdatedAt = kNow.addingSeconds(-5);
    state.lastCodexFocusEnteredBecause = QStringLiteral("codex_poll");

    const QJsonObject body = focusJson(state, test::makeTempFolder(QStringLiteral("none")));
    EXPECT_EQ(body.value(u"activeFocusSource").toString(), QStringLiteral("claudeDesktop"));
    EXPECT_EQ(body.value(u"activeFocusIdentifier").toString(), QStringLiteral("claude-desktop-session-abc"));
    EXPECT_EQ(body.value(u"currentProjectPath").toString(), QStringLiteral("/work/api"));
    EXPECT_EQ(body.value(u"claudeDesktop").toObject().value(u"focusedWindow").toObject(),
              (QJsonObject{{"sessionID", "abc"},
                           {"cwd", "/work/api/.claude/worktrees/fix"},
                           {"projectPath", "/work/api"},
                           {"displayTitle", "api"},
                           {"focusIdentifier", "claude-desktop-session-abc"},
                           {"createdAt", "2026-01-13T12:16:40Z"}}));
    const QJsonObject codexState = body.value(u"codex").toObject();
    // The identifier joins the window number and the chat title: 7 and Fix login give
    // codex-window-7|Fix login.
    EXPECT_EQ(codexState.value(u"lastFocusedWindow").toObject(),
              (QJsonObject{{"windowID", 7},
                           {"chatTitle", "Fix login"},
                           {"displayTitle", "Fix login"},
                           {"focusIdentifier", "codex-window-7|Fix login"}}));
    EXPECT_EQ(codexState.value(u"lastFocusUpdatedAt").toString(), QStringLiteral("2026-01-13T12:26:35Z"));
    // Keys for values that were not set are left out instead of being null.
    for (const char16_t *absent : {u"focusedWindow", u"lastInteractiveFocusedWindow", u"lastInteractiveFocusUpdatedAt",
                                   u"lastInteractiveResolverStatusText", u"lastInteractiveFocusEnteredBecause"})
        EXPECT_FALSE(codexState.contains(QStringView(absent))) << QStringView(absent).toString().toStdString();
}

TEST(CompilerFocusResponse, ServesTheDiagnosticsFilesThatDecode)
{
    const QString folder = test::makeTempFolder(QStringLiteral("diagnostics"));
    test::writeFile(folder + QStringLiteral("/codex-focus-diagnostics.json"), kDiagnostics);
    QJsonObject codex = focusJson(SidebarStoreState{}, folder).value(u"codex").toObject();
    // The two diagnostics files are independent: here just one exists, and the other's key is
    // missing.
    EXPECT_FALSE(codex.contains(u"persistedInteractiveDiagnosticSnapshot"));
    EXPECT_EQ(codex.value(u"persistedDiagnosticSnapshot").toObject(),
              (QJsonObject{{"generatedAt", "2026-01-13T12:20:00Z"},
                           {"refreshReason", "codex_click"},
                           {"resolverStatusText", "Resolved thread"},
                           {"windowID", 41},
                           {"window", QJsonObject{{"windowID", 41}, {"threadID", "t-1"}, {"projectPath", "/work/api"}}},
                           {"titleCandidates", QJsonArray{"Fix login", "api"}}}))
        << "unknown keys and nulls drop out";

    // Files that do not decode are left out, each on its own.
    const QByteArray valid = R"("generatedAt": "2026-01-13T12:20:00Z", "refreshReason": "x", "resolverStatusText": "y")";
    // Each entry after the first is valid JSON with one flaw: a number for generatedAt, no
    // titleCandidates, a negative windowID, a window without its windowID, a number for
    // failureReason, a number among the titles. The text in valid has no braces, so that a case
    // can add them along with its own keys.
    const QByteArray broken[] = {
        "not json",
        R"({"generatedAt": 790000000, "refreshReason": "x", "resolverStatusText": "y", "titleCandidates": []})",
        "{" + valid + "}",
        "{" + valid + R"(, "titleCandidates": [], "windowID": -1})",
        "{" + valid + R"(, "titleCandidates": [], "window": {"threadID": "t"}})",
        "{" + valid + R"(, "titleCandidates": [], "failureReason": 3})",
        "{" + valid + R"(, "titleCandidates": [7]})",
    };
    for (const QByteArray &content : broken) {
        test::writeFile(folder + QStringLiteral("/codex-focus-interactive-diagnostics.json"), content);
        codex = focusJson(SidebarStoreState{}, folder).value(u"codex").toObject();
        EXPECT_FALSE(codex.contains(u"persistedInteractiveDiagnosticSnapshot")) << content.toStdString();
        // The file written at the start is still served, so one bad file does not cost the other.
        EXPECT_TRUE(codex.contains(u"persistedDiagnosticSnapshot"));
    }
}

// Something other than a file at a diagnostics path is skipped, not read: a FIFO would
// block the request for good and a device would never end.
TEST(CompilerFocusResponse, LeavesOutDiagnosticsThatAreNotFiles)
{
    const QString folder = test::makeTempFolder(QStringLiteral("odd-diagnostics"));
    // The FIFO has no writer, so an ordinary open for reading would wait, and the test would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/codex-focus-interactive-diagnostics.json")), 0600),
              0);
    // A link to /dev/zero gives a device at this path without the privileges that creating a
    // device node needs.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/codex-focus-diagnostics.json")));
    const QJsonObject codex = focusJson(SidebarStoreState{}, folder).value(u"codex").toObject();
    EXPECT_FALSE(codex.contains(u"persistedDiagnosticSnapshot"));
    EXPECT_FALSE(codex.contains(u"persistedInteractiveDiagnosticSnapshot"));
}

} // namespace
} // namespace qm
