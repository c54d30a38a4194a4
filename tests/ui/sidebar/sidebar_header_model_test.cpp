/*
 * Checks what the sidebar header shows for whatever has the focus: a desktop agent window, a tmux
 * pane or nothing. The tests fill a SidebarHeaderInputs, hand it with one fixed theme to
 * sidebarHeaderContent, and compare the title, icon, colours, lines and path that come back.
 * Several reuse one inputs object and change it step by step, so a later expectation rests on what
 * the earlier steps left set. The text helpers of SidebarHeaderText are also called directly,
 * where a rule is easier to see without the whole header.
 */
#include "ui/sidebar/sidebar_header_model.h"

#include "ui/kit/agent_colors.h"
#include "ui/theme/theme_catalog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = SidebarHeaderLine::Kind;
using Focus = SidebarHeaderFocus;
namespace T = SidebarHeaderText;

// Expected colours are read from this theme's text1, text2 and text3, so a changed palette moves
// both sides of the comparison together. The agents' icon colours are literals and do not follow
// it.
const ThemeDefinition &theme()
{
    return ThemeCatalog::codexLight();
}

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

TmuxPaneContext paneAt(const QString &path, DetectedBinary binary = DetectedBinary::unknown,
                       const QString &command = QStringLiteral("zsh"))
{
    // The strings are given by position and share one type, so two swapped ones would still
    // compile. The first three make the label "main:2.1" that the title tests expect.
    return {QStringLiteral("main"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("%3"), path, command,
            binary};
}

// Keeps the order of the lines but drops their kind and colour; tests that care about those read
// content.lines themselves.
QStringList texts(const SidebarHeaderContent &content)
{
    QStringList lines;
    for (const SidebarHeaderLine &line : content.lines)
        lines.append(line.text);
    return lines;
}

TEST(SidebarHeaderModel, JoinedAndCapitalized)
{
    // Each part is trimmed first, then absent and blank ones are dropped, so four parts leave two
    // and a single separator.
    EXPECT_EQ(T::joined({QStringLiteral(" a "), std::nullopt, QStringLiteral("  "), QStringLiteral("b")}),
              QStringLiteral("a · b"));
    EXPECT_EQ(T::joined({}), QString());
    EXPECT_EQ(T::capitalized(QStringLiteral("high")), QStringLiteral("High"));
    // The rest of a word is lowered as well, not only its first letter raised.
    EXPECT_EQ(T::capitalized(QStringLiteral("EXTRA high")), QStringLiteral("Extra High"));
    // A hyphen starts a new word just as a space does.
    EXPECT_EQ(T::capitalized(QStringLiteral("x-high")), QStringLiteral("X-High"));
}

TEST(SidebarHeaderModel, ClaudeDesktopWindowAndItsWaitingState)
{
    SidebarHeaderInputs inputs;
    inputs.isClaudeDesktopFrontmost = true;
    inputs.claudeDesktopResolverStatusText = QStringLiteral("Waiting for Claude Desktop foreground");
    inputs.tmuxFocusedPane = paneAt(QStringLiteral("/src/api")); // the desktop app wins
    // The desktop app is in front but no focused window is set yet, so the resolver's text is the
    // one line shown.
    SidebarHeaderContent waiting = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(waiting.focus, Focus::claudeWaiting);
    EXPECT_EQ(waiting.title, QStringLiteral("Claude Code"));
    EXPECT_EQ(waiting.titleStyle, SidebarHeaderTitleStyle::line);
    EXPECT_TRUE(waiting.help.isEmpty());
    EXPECT_EQ(texts(waiting), QStringList{"Waiting for Claude Desktop foreground"});
    EXPECT_FALSE(waiting.path);

    ClaudeDesktopWindowContext context;
    context.title = QStringLiteral("Fix the login flow");
    // A folder inside a worktree counts as its project: with "/.claude/worktrees/feature" cut off,
    // "/work/app" is the path and its last part, "app", the title.
    context.cwd = QStringLiteral("/work/app/.claude/worktrees/feature");
    context.model = QStringLiteral("opus");
    context.permissionMode = QStringLiteral("");
    context.worktreeName = QStringLiteral("feature");
    inputs.claudeDesktopFocusedWindow = context;
    const SidebarHeaderContent claude = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(claude.focus, Focus::claude);
    EXPECT_EQ(claude.icon, QStringLiteral("sparkles"));
    EXPECT_EQ(claude.iconColor, QColor("#C46849"));
    EXPECT_EQ(claude.title, QStringLiteral("app"));
    EXPECT_EQ(claude.titleStyle, SidebarHeaderTitleStyle::window);
    // The window's own title goes to the help text, because the header's title is the project.
    EXPECT_EQ(claude.help, QStringLiteral("Fix the login flow"));
    EXPECT_EQ(texts(claude), QStringList{"Claude Desktop · opus · feature"});
    EXPECT_EQ(claude.path, QStringLiteral("/work/app"));
    EXPECT_FALSE(claude.pathCopyable);
}

TEST(SidebarHeaderModel, CodexLinesAndTheResolverLineOnlyWhileTrusted)
{
    SidebarHeaderInputs inputs;
    inputs.isCodexFrontmost = true;
    CodexWindowContext context;
    context.projectPath = QStringLiteral("/work/api");
    context.model = QStringLiteral("gpt-5");
    context.reasoningEffort = QStringLiteral("high");
    context.branch = QStringLiteral(" feature/login ");
    inputs.codexFocusedWindow = context;
    inputs.codexAccessibilityTrusted = true;

    // A row changes only the resolver text and the trust flag. The window stays the same, so the
    // first two lines repeat and the third alone varies.
    struct Case {
        QString resolver;
        bool trusted;
        QStringList lines;
    };
    // The resolver's line needs trust, some text after trimming, and a text that is not one of the
    // two waiting messages. The third row is the first one without trust, and loses the line for
    // that reason alone.
    const Case cases[] = {
        {"Resolved thread 4", true, {"Codex App · gpt-5 · High", "feature/login", "Resolved thread 4"}},
        {"  Resolved thread 4 ", true, {"Codex App · gpt-5 · High", "feature/login", "Resolved thread 4"}},
        {"Resolved thread 4", false, {"Codex App · gpt-5 · High", "feature/login"}},
        {"Waiting for Codex foreground", true, {"Codex App · gpt-5 · High", "feature/login"}},
        {"Waiting for Codex desktop...", true, {"Codex App · gpt-5 · High", "feature/login"}},
        {"   ", true, {"Codex App · gpt-5 · High", "feature/login"}},
    };
    for (const Case &c : cases) {
        inputs.codexResolverStatusText = c.resolver;
        inputs.codexAccessibilityTrusted = c.trusted;
        const SidebarHeaderContent content = sidebarHeaderContent(inputs, theme());
        EXPECT_EQ(texts(content), c.lines) << c.resolver.toStdString() << c.trusted;
    }
    // Inputs still hold the last row here, a blank resolver text with trust, so there are two
    // lines and lines[1] is the branch.
    const SidebarHeaderContent content = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(content.title, QStringLiteral("api"));
    EXPECT_EQ(content.icon, QStringLiteral("macwindow"));
    EXPECT_EQ(content.titleColor, codexBlue());
    EXPECT_EQ(content.lines[1].color, faded(theme().text3, 0.82));
    EXPECT_EQ(content.path, QStringLiteral("/work/api"));

    // Without model and effort; the project name stands in for a missing path.
    CodexWindowContext bare;
    bare.projectName = QStringLiteral("api");
    inputs.codexFocusedWindow = bare;
    inputs.codexResolverStatusText.clear();
    const SidebarHeaderContent named = sidebarHeaderContent(inputs, theme());
    // Model, effort and branch are all unset: no separator trails the name and no blank second
    // line appears.
    EXPECT_EQ(texts(named), QStringList{"Codex App"});
    EXPECT_EQ(named.path, QStringLiteral("api"));
    // A window is set here, though all its fields are at their defaults; that differs from the
    // waiting state, where none is set.
    inputs.codexFocusedWindow = CodexWindowContext{};
    EXPECT_FALSE(sidebarHeaderContent(inputs, theme()).path) << "neither path nor name: no path line";
}

// With no focused window the filter of the previous test does not apply: "Waiting for Codex
// desktop...", dropped there, is the whole content here.
TEST(SidebarHeaderModel, CodexWaitingShowsTheResolverTextUnfilteredOrThePermissionText)
{
    SidebarHeaderInputs inputs;
    inputs.isCodexFrontmost = true;
    inputs.codexResolverStatusText = QStringLiteral("Waiting for Codex desktop...");
    inputs.codexAccessibilityTrusted = true;
    SidebarHeaderContent content = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(content.focus, Focus::codexWaiting);
    EXPECT_EQ(content.title, QStringLiteral("Codex"));
    EXPECT_EQ(texts(content), QStringList{"Waiting for Codex desktop..."});
    // The resolver text stays set, which shows that the permission text replaces it rather than
    // filling a gap.
    inputs.codexAccessibilityTrusted = false;
    content = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(texts(content), QStringList{"Accessibility permission required"});
    EXPECT_EQ(content.lines[0].kind, Kind::status);
    EXPECT_EQ(content.lines[0].color, codexBlue());
}

TEST(SidebarHeaderModel, T3CodeSummaryAndWaiting)
{
    SidebarHeaderInputs inputs;
    inputs.isT3CodeFrontmost = true;
    inputs.t3CodeResolverStatusText = QStringLiteral("Waiting for T3 Code desktop...");
    EXPECT_EQ(texts(sidebarHeaderContent(inputs, theme())), QStringList{"Waiting for T3 Code desktop..."});
    T3CodeWindowContext context;
    context.projectPath = QStringLiteral("/work/site");
    context.model = QStringLiteral("sonnet");
    // Mode and status are shown as they come: "full-access" keeps its small letters, while Codex's
    // effort "high" is capitalized.
    context.runtimeMode = QStringLiteral("full-access");
    context.sessionStatus = QStringLiteral("running");
    inputs.t3CodeFocusedWindow = context;
    const SidebarHeaderContent content = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(content.icon, QStringLiteral("bolt.horizontal.circle.fill"));
    EXPECT_EQ(content.iconColor, QColor("#E26D2D"));
    EXPECT_EQ(texts(content), QStringList{"T3 Code · sonnet · full-access · running"});
    EXPECT_EQ(content.path, QStringLiteral("/work/site"));
}

TEST(SidebarHeaderModel, PaneTitleHelpAndLines)
{
    const TmuxPaneContext pane = paneAt(QStringLiteral("/src/api"), DetectedBinary::claudeCode,
                                        QStringLiteral("claude --resume"));
    // A blank project name counts as none, and the last folder of the pane's path takes its place.
    // With no path either, the session, window and pane numbers make the title.
    EXPECT_EQ(T::headerPrimaryTitle(pane, QStringLiteral("  ")), QStringLiteral("api"));
    EXPECT_EQ(T::headerPrimaryTitle(pane, QStringLiteral(" Payments ")), QStringLiteral("Payments"));
    EXPECT_EQ(T::headerPrimaryTitle(paneAt(QString()), QString()), QStringLiteral("main:2.1"));
    // One line each for the title, the tmux location, the first word of the command and the path.
    // "claude --resume" is cut to "claude".
    EXPECT_EQ(T::headerTitleHelp(pane, QStringLiteral("api")), QStringLiteral("api\nmain:2.1\nclaude\n/src/api"));
    // A value that repeats an earlier one is listed once; an empty command is left out.
    EXPECT_EQ(T::headerTitleHelp(paneAt(QStringLiteral("/src/main:2.1"), DetectedBinary::unknown, QString()),
                                 QStringLiteral("main:2.1")),
              QStringLiteral("main:2.1\n/src/main:2.1"));

    SidebarHeaderInputs inputs;
    inputs.tmuxFocusedPane = pane;
    inputs.currentProjectName = QStringLiteral("api");
    // The branch text carries a status in brackets; the header's line shows only "main".
    inputs.tmuxGitBranch = QStringLiteral("main [ahead 2]");
    AgentCLIConfig config;
    config.source = AgentSessionSource::claudeCode;
    config.details = {{QStringLiteral("Model"), QStringLiteral("opus"), std::nullopt},
                      {QStringLiteral("Effort"), QStringLiteral("high"), std::nullopt}};
    // The configuration's source matches the pane's agent, so its details are used: the model as
    // written, the effort capitalized.
    inputs.agentCLIConfig = config;
    const SidebarHeaderContent content = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(content.focus, Focus::pane);
    EXPECT_EQ(content.icon, QStringLiteral("terminal.fill"));
    EXPECT_EQ(content.iconColor, QColor("#C46849"));
    EXPECT_EQ(content.titleColor, theme().text1);
    EXPECT_EQ(content.titleStyle, SidebarHeaderTitleStyle::line);
    // The parentheses around the list keep the preprocessor from taking the comma inside its
    // braces as one between macro arguments.
    EXPECT_EQ(texts(content), (QStringList{"Claude Code · opus · High", "main"}));
    EXPECT_EQ(content.path, QStringLiteral("/src/api"));
    EXPECT_TRUE(content.pathCopyable);
}

TEST(SidebarHeaderModel, PaneModelComesFromItsOwnAgentsConfigElseItsTranscript)
{
    SidebarHeaderInputs inputs;
    AgentTranscriptSummary openCode;
    openCode.source = AgentSessionSource::openCode;
    openCode.model = QStringLiteral("kimi");
    inputs.openCodeTranscriptSummary = openCode;
    AgentCLIConfig claudeConfig;
    claudeConfig.source = AgentSessionSource::claudeCode;
    claudeConfig.details = {{QStringLiteral("Model"), QStringLiteral("opus"), std::nullopt}};
    inputs.agentCLIConfig = claudeConfig; // another agent's configuration is not read

    // Inputs are captured by reference and the pane is passed directly, so no focused pane has to
    // be set for these checks.
    const auto summary = [&](DetectedBinary binary, const QString &command = QStringLiteral("zsh")) {
        return T::headerMetadataPrimaryLine(paneAt(QStringLiteral("/src"), binary, command), inputs);
    };
    EXPECT_EQ(summary(DetectedBinary::openCode), QStringLiteral("OpenCode · kimi"));
    // The configuration belongs to Claude Code and the transcript to OpenCode, so neither gives
    // this pane a model and the agent's name stands alone.
    EXPECT_EQ(summary(DetectedBinary::codex), QStringLiteral("Codex CLI"));
    EXPECT_EQ(summary(DetectedBinary::geminiCLI), QStringLiteral("Gemini CLI"));
    EXPECT_EQ(summary(DetectedBinary::t3Code), QStringLiteral("T3 Code"));
    // An unrecognised program is named by the first word of its command; a shell such as zsh
    // becomes "Terminal", and so does an empty command below.
    EXPECT_EQ(summary(DetectedBinary::unknown, QStringLiteral("vite --port 3000")), QStringLiteral("vite"));
    EXPECT_EQ(summary(DetectedBinary::unknown, QStringLiteral("zsh")), QStringLiteral("Terminal"));

    inputs.tmuxFocusedPane = paneAt(QStringLiteral("/src"), DetectedBinary::unknown, QString());
    const SidebarHeaderContent unknown = sidebarHeaderContent(inputs, theme());
    EXPECT_EQ(unknown.icon, QStringLiteral("terminal.fill"));
    EXPECT_EQ(unknown.iconColor, theme().text2);
    EXPECT_EQ(texts(unknown), QStringList{"Terminal"});
    inputs.tmuxFocusedPane = paneAt(QStringLiteral("/src"), DetectedBinary::openCode);
    EXPECT_EQ(sidebarHeaderContent(inputs, theme()).icon, QStringLiteral("chevron.left.forwardslash.chevron.right"));
}

TEST(SidebarHeaderModel, NoFocusShowsNoTmuxPaneAndNoLines)
{
    // Default inputs have no app in front and no pane, which is the last case left for the header.
    const SidebarHeaderContent content = sidebarHeaderContent(SidebarHeaderInputs{}, theme());
    EXPECT_EQ(content.focus, Focus::none);
    EXPECT_EQ(content.title, QStringLiteral("No tmux pane"));
    EXPECT_EQ(content.titleStyle, SidebarHeaderTitleStyle::placeholder);
    EXPECT_EQ(content.titleColor, theme().text3);
    EXPECT_EQ(content.icon, QStringLiteral("terminal"));
    EXPECT_TRUE(content.lines.isEmpty());
    EXPECT_FALSE(content.path);
}

TEST(SidebarHeaderModel, PathLabelAndHelp)
{
    // The flag tells whether the full path is shown now. Without it, the label keeps the last two
    // folders: "/Users/dev/work/app" becomes "work/app".
    EXPECT_EQ(T::pathLabel(QStringLiteral("/Users/dev/work/app"), false), QStringLiteral("work/app"));
    EXPECT_EQ(T::pathLabel(QStringLiteral("/Users/dev/work/app"), true), QStringLiteral("/Users/dev/work/app"));
    // The help names the state a click leads to, so it is the opposite of the one passed in.
    EXPECT_EQ(T::pathHelp(false), QStringLiteral("Show full path"));
    EXPECT_EQ(T::pathHelp(true), QStringLiteral("Show compact path"));
}

} // namespace
} // namespace qm
