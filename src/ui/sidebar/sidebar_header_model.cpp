/*
 * Decides what the header says, without touching a widget. SidebarHeaderInputs::from() copies the
 * needed state out of the store, chooseFocus() picks one source from it, and
 * sidebarHeaderContent() fills in title, colours, lines and path for that source with the text
 * functions at the end. The content depends on the inputs and the theme passed in, so a caller can
 * compare two results to see whether anything must be redrawn.
 */
#include "ui/sidebar/sidebar_header_model.h"

#include "base/last_path_component.h"
#include "base/sidebar_display_texts.h"
#include "models/detected_binary.h"
#include "store/agent_context_state.h"
#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/agent_colors.h"
#include "ui/modules/git_status/git_status_model.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme_definition.h"

#include <QtCore/QStringList>

namespace qm {

namespace {

const QColor kClaude(0xC4, 0x68, 0x49);
const QColor kT3(0xE2, 0x6D, 0x2D);

// Folds missing, empty and blank text into nullopt, so callers have one case to test; " main "
// comes back as "main".
std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// Builds tmux's own target form, session:window.pane: session "work", window 1 and pane 0 give
// "work:1.0".
QString paneAddress(const TmuxPaneContext &pane)
{
    return pane.sessionName + u':' + pane.windowIndex + u'.' + pane.paneIndex;
}

// Gemini CLI, T3 Code and unknown commands have no session source here, so
// headerMetadataPrimaryLine() takes no model or effort from the CLI configuration for them.
std::optional<AgentSessionSource> sessionSource(DetectedBinary binary)
{
    switch (binary) {
    case DetectedBinary::claudeCode: return AgentSessionSource::claudeCode;
    case DetectedBinary::codex: return AgentSessionSource::codex;
    case DetectedBinary::openCode: return AgentSessionSource::openCode;
    default: return std::nullopt;
    }
}

// The label must match exactly, including case, and the first of several equal labels wins.
std::optional<QString> detailValue(const AgentCLIConfig &config, QStringView label)
{
    for (const AgentConfigDetailEntry &detail : config.details) {
        if (detail.label == label)
            return detail.value;
    }
    return std::nullopt;
}

// Claude Code and Codex panes share the terminal symbol with unknown commands; their colour is
// chosen separately.
QString paneIcon(DetectedBinary binary)
{
    switch (binary) {
    case DetectedBinary::openCode: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case DetectedBinary::geminiCLI: return QStringLiteral("sparkles");
    case DetectedBinary::t3Code: return QStringLiteral("bolt.horizontal.circle.fill");
    default: return QStringLiteral("terminal.fill");
    }
}

// A desktop window's path line: its project path, else its project name.
std::optional<QString> desktopPath(const std::optional<QString> &path, const std::optional<QString> &name)
{
    // Trimming serves the blank test alone; the path itself is returned unchanged.
    if (path && !path->trimmed().isEmpty())
        return *path;
    if (name && !name->trimmed().isEmpty())
        return *name;
    return std::nullopt;
}

SidebarHeaderLine line(SidebarHeaderLine::Kind kind, const QString &text, const QColor &colour)
{
    return SidebarHeaderLine{kind, text, colour};
}

// The order of the tests is the order of precedence: Claude, Codex, T3 Code, then the tmux pane.
// An app in front without a known window gives its waiting state and does not fall through to the
// pane. The claude, codex, t3 and pane results are returned only when the matching optional holds
// a value, which sidebarHeaderContent() relies on when it dereferences them.
SidebarHeaderFocus chooseFocus(const SidebarHeaderInputs &inputs)
{
    using F = SidebarHeaderFocus;
    if (inputs.isClaudeDesktopFrontmost)
        return inputs.claudeDesktopFocusedWindow ? F::claude : F::claudeWaiting;
    if (inputs.isCodexFrontmost)
        return inputs.codexFocusedWindow ? F::codex : F::codexWaiting;
    if (inputs.isT3CodeFrontmost)
        return inputs.t3CodeFocusedWindow ? F::t3 : F::t3Waiting;
    return inputs.tmuxFocusedPane ? F::pane : F::none;
}

// Shared by the resolved and the waiting state of the desktop apps. A waiting title uses the line
// style and drops its help text, as it names the app and not a window.
void fillDesktopTitle(SidebarHeaderContent &content, const QString &icon, const QColor &colour, const QString &title,
                      bool resolved, const QString &help)
{
    content.icon = icon;
    content.iconColor = colour;
    content.titleColor = colour;
    content.title = title;
    content.titleStyle = resolved ? SidebarHeaderTitleStyle::window : SidebarHeaderTitleStyle::line;
    content.help = resolved ? help : QString();
}

} // namespace

// Takes a snapshot, so the content can be worked out without the store. An input added here also
// needs its store field among those the focus view observes, or its changes will not refresh the
// header.
SidebarHeaderInputs SidebarHeaderInputs::from(const SidebarStore &store)
{
    const DesktopFocusState &desktop = store.desktopFocus();
    const TmuxProjectState &tmux = store.tmuxProject();
    const AgentContextState &agents = store.agentContext();
    SidebarHeaderInputs inputs;
    inputs.isClaudeDesktopFrontmost = desktop.isClaudeDesktopFrontmost;
    inputs.claudeDesktopFocusedWindow = desktop.claudeDesktopFocusedWindow;
    inputs.claudeDesktopResolverStatusText = desktop.claudeDesktopResolverStatusText;
    inputs.isCodexFrontmost = desktop.isCodexFrontmost;
    inputs.codexFocusedWindow = desktop.codexFocusedWindow;
    inputs.codexResolverStatusText = desktop.codexResolverStatusText;
    inputs.codexAccessibilityTrusted = desktop.codexAccessibilityTrusted;
    inputs.isT3CodeFrontmost = desktop.isT3CodeFrontmost;
    inputs.t3CodeFocusedWindow = desktop.t3CodeFocusedWindow;
    inputs.t3CodeResolverStatusText = desktop.t3CodeResolverStatusText;
    inputs.tmuxFocusedPane = tmux.tmuxFocusedPane;
    inputs.currentProjectName = store.currentProjectName();
    inputs.tmuxGitBranch = tmux.tmuxGitBranch;
    inputs.agentCLIConfig = agents.agentCLIConfig;
    inputs.claudeTranscriptSummary = agents.claudeTranscriptSummary;
    inputs.openCodeTranscriptSummary = agents.openCodeTranscriptSummary;
    return inputs;
}

// Each case fills in the same content structure, and what a case leaves alone keeps its default. A
// new focus needs a case here as well as a place in chooseFocus().
SidebarHeaderContent sidebarHeaderContent(const SidebarHeaderInputs &inputs, const ThemeDefinition &theme)
{
    using F = SidebarHeaderFocus;
    using Kind = SidebarHeaderLine::Kind;
    namespace T = SidebarHeaderText;
    const QColor branchColour = withOpacity(theme.text3, 0.82);
    SidebarHeaderContent content;
    content.focus = chooseFocus(inputs);
    switch (content.focus) {
    case F::claude: {
        const ClaudeDesktopWindowContext &context = *inputs.claudeDesktopFocusedWindow;
        fillDesktopTitle(content, QStringLiteral("sparkles"), kClaude, context.projectDisplayName(), true,
                         context.displayTitle());
        content.lines.append(line(Kind::summary, T::claudeDesktopHeaderPrimaryMetadataLine(context), kClaude));
        // Taken as the context gives it, without the fallback to the project name that Codex and
        // T3 Code get from desktopPath().
        content.path = context.projectPath();
        break;
    }
    case F::claudeWaiting:
        fillDesktopTitle(content, QStringLiteral("sparkles"), kClaude, QStringLiteral("Claude Code"), false, {});
        content.lines.append(line(Kind::status, inputs.claudeDesktopResolverStatusText, kClaude));
        break;
    case F::codex: {
        const CodexWindowContext &context = *inputs.codexFocusedWindow;
        fillDesktopTitle(content, QStringLiteral("macwindow"), codexBlue(), context.projectDisplayName(), true,
                         context.projectDisplayName());
        content.lines.append(line(Kind::summary, T::codexHeaderPrimaryMetadataLine(context), codexBlue()));
        if (const auto branch = T::codexHeaderBranchLine(context))
            content.lines.append(line(Kind::branch, *branch, branchColour));
        // The resolver's text is left out without the accessibility permission, even if one is
        // set.
        if (inputs.codexAccessibilityTrusted) {
            if (const auto resolver = T::codexHeaderResolverLine(inputs.codexResolverStatusText))
                content.lines.append(line(Kind::resolver, *resolver, withOpacity(theme.text3, 0.72)));
        }
        content.path = desktopPath(context.projectPath, context.projectName);
        break;
    }
    case F::codexWaiting:
        fillDesktopTitle(content, QStringLiteral("macwindow"), codexBlue(), QStringLiteral("Codex"), false, {});
        // A missing permission takes the place of the resolver's status, since it tells the user
        // what has to be done first.
        content.lines.append(line(Kind::status,
                                  inputs.codexAccessibilityTrusted ? inputs.codexResolverStatusText
                                                                   : QStringLiteral("Accessibility permission required"),
                                  codexBlue()));
        break;
    case F::t3: {
        const T3CodeWindowContext &context = *inputs.t3CodeFocusedWindow;
        fillDesktopTitle(content, QStringLiteral("bolt.horizontal.circle.fill"), kT3, context.projectDisplayName(),
                         true, context.projectDisplayName());
        content.lines.append(line(Kind::summary, T::t3CodeHeaderPrimaryMetadataLine(context), kT3));
        content.path = desktopPath(context.projectPath, context.projectName);
        break;
    }
    case F::t3Waiting:
        fillDesktopTitle(content, QStringLiteral("bolt.horizontal.circle.fill"), kT3, QStringLiteral("T3 Code"), false,
                         {});
        content.lines.append(line(Kind::status, inputs.t3CodeResolverStatusText, kT3));
        break;
    case F::pane: {
        const TmuxPaneContext &pane = *inputs.tmuxFocusedPane;
        const QColor paneColour = agentBrandColor(pane.detectedBinary, theme);
        content.icon = paneIcon(pane.detectedBinary);
        content.iconColor = paneColour;
        content.title = T::headerPrimaryTitle(pane, inputs.currentProjectName);
        content.titleColor = theme.text1;
        content.titleStyle = SidebarHeaderTitleStyle::line;
        content.help = T::headerTitleHelp(pane, inputs.currentProjectName);
        content.lines.append(line(Kind::summary, T::headerMetadataPrimaryLine(pane, inputs), paneColour));
        if (const auto branch = T::headerMetadataBranchLine(inputs.tmuxGitBranch))
            content.lines.append(line(Kind::branch, *branch, branchColour));
        content.path = pane.currentPath;
        // Set for panes alone. For Codex and T3 Code the path line may hold a project name instead
        // of a path, which would be no use as a copied path.
        content.pathCopyable = true;
        break;
    }
    // Adds no lines and sets no path, so the title row is all that remains.
    case F::none:
        content.icon = QStringLiteral("terminal");
        content.iconColor = theme.text3;
        content.title = QStringLiteral("No tmux pane");
        content.titleColor = theme.text3;
        content.titleStyle = SidebarHeaderTitleStyle::placeholder;
        break;
    }
    return content;
}

namespace SidebarHeaderText {

// Drops missing and blank parts before joining, so no separator is left hanging: "Codex App", a
// missing model and "High" give "Codex App · High".
QString joined(const QList<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        if (const auto text = trimmedNonEmpty(part))
            kept.append(*text);
    }
    return kept.join(QStringLiteral(" · "));
}

// Lowers everything first, then raises the first character of each run of letters and digits:
// "HIGH" becomes "High" and "extra-high" becomes "Extra-High". A digit also counts as the start of
// a word, so "2x" stays "2x".
QString capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

// Falls back from the project name to the pane's folder and then to its tmux address. With a blank
// name, the path "/home/me/app" gives "app".
QString headerPrimaryTitle(const TmuxPaneContext &pane, const QString &currentProjectName)
{
    if (const QString name = currentProjectName.trimmed(); !name.isEmpty())
        return name;
    if (const QString folder = lastPathComponent(pane.currentPath); !folder.isEmpty())
        return folder;
    return paneAddress(pane);
}

QString headerTitleHelp(const TmuxPaneContext &pane, const QString &currentProjectName)
{
    // The title may itself have fallen back to the address. The same text would then come twice,
    // which the contains() test below prevents while keeping the first place of each line.
    QList<QString> candidates{headerPrimaryTitle(pane, currentProjectName), paneAddress(pane)};
    if (!pane.currentCommand.isEmpty())
        candidates.append(DetectedBinaryDetection::normalizedCommandLabel(pane.currentCommand));
    candidates.append(pane.currentPath);
    QStringList lines;
    for (const QString &candidate : candidates) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !lines.contains(trimmed))
            lines.append(trimmed);
    }
    return lines.join(u'\n');
}

QString headerSecondaryTitle(const TmuxPaneContext &pane)
{
    switch (pane.detectedBinary) {
    case DetectedBinary::claudeCode: return QStringLiteral("Claude Code");
    case DetectedBinary::codex: return QStringLiteral("Codex CLI");
    case DetectedBinary::openCode: return QStringLiteral("OpenCode");
    case DetectedBinary::geminiCLI: return QStringLiteral("Gemini CLI");
    case DetectedBinary::t3Code: return QStringLiteral("T3 Code");
    // unknown leaves the switch for the command's label. Every kind is listed without a default,
    // so compilers that check enum switches can point out a new one.
    case DetectedBinary::unknown: break;
    }
    return DetectedBinaryDetection::normalizedCommandLabel(pane.currentCommand);
}

QString headerMetadataPrimaryLine(const TmuxPaneContext &pane, const SidebarHeaderInputs &inputs)
{
    std::optional<QString> model;
    std::optional<QString> effort;
    const std::optional<AgentSessionSource> source = sessionSource(pane.detectedBinary);
    // The configuration may belong to a different agent than the one in the pane; without the
    // source test its model would be shown under the wrong name.
    if (source && inputs.agentCLIConfig && inputs.agentCLIConfig->source == *source) {
        model = detailValue(*inputs.agentCLIConfig, u"Model");
        if (const auto value = detailValue(*inputs.agentCLIConfig, u"Effort"))
            effort = capitalized(*value);
    }
    // The transcript steps in when the configuration gave no model, and just for the matching
    // agent. Effort has no such fallback, so it is simply absent then.
    if (!model && pane.detectedBinary == DetectedBinary::claudeCode && inputs.claudeTranscriptSummary)
        model = inputs.claudeTranscriptSummary->model;
    if (!model && pane.detectedBinary == DetectedBinary::openCode && inputs.openCodeTranscriptSummary)
        model = inputs.openCodeTranscriptSummary->model;
    // A Claude Code pane with model "opus" and effort "high" reads "Claude Code · opus · High"; a
    // Gemini pane shows its name alone.
    return joined({headerSecondaryTitle(pane), model, effort});
}

std::optional<QString> headerMetadataBranchLine(const std::optional<QString> &tmuxGitBranch)
{
    // Cleaned first and tested for blank afterwards, so a name that cleaning leaves empty gives no
    // branch line.
    return trimmedNonEmpty(cleanBranchName(tmuxGitBranch));
}

QString claudeDesktopHeaderPrimaryMetadataLine(const ClaudeDesktopWindowContext &context)
{
    // The fixed first part keeps the line from being empty when the context knows none of the
    // others.
    return joined({QStringLiteral("Claude Desktop"), context.model, context.permissionMode, context.worktreeName});
}

QString codexHeaderPrimaryMetadataLine(const CodexWindowContext &context)
{
    // Raised to the same form as a pane's effort, so that both sources read alike.
    std::optional<QString> effort;
    if (context.reasoningEffort)
        effort = capitalized(*context.reasoningEffort);
    return joined({QStringLiteral("Codex App"), context.model, effort});
}

QString t3CodeHeaderPrimaryMetadataLine(const T3CodeWindowContext &context)
{
    return joined({QStringLiteral("T3 Code"), context.model, context.runtimeMode, context.sessionStatus});
}

std::optional<QString> codexHeaderBranchLine(const CodexWindowContext &context)
{
    // Trimmed but not passed through cleanBranchName(), unlike the branch of a tmux pane.
    return trimmedNonEmpty(context.branch);
}

std::optional<QString> codexHeaderResolverLine(const QString &codexResolverStatusText)
{
    const QString text = codexResolverStatusText.trimmed();
    // These two texts say nothing useful once a window is known. They are matched word for word,
    // so a change to either wording where the status is set must be repeated here, or the line
    // will appear under a resolved window.
    if (text.isEmpty() || text == QStringLiteral("Waiting for Codex desktop...")
        || text == QStringLiteral("Waiting for Codex foreground"))
        return std::nullopt;
    return text;
}

QString pathLabel(const QString &path, bool showsFullPath)
{
    // Shortens for display alone; the content keeps the full path for copying and for the
    // accessible description.
    return showsFullPath ? path : compactHeaderPath(path);
}

QString pathHelp(bool showsFullPath)
{
    // Names what a click will do, so the text is the opposite of the state shown.
    return showsFullPath ? QStringLiteral("Show compact path") : QStringLiteral("Show full path");
}

} // namespace SidebarHeaderText

} // namespace qm
