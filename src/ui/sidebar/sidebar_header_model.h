#pragma once

// What the header says about the focus: which source it names (a desktop agent window,
// one still being resolved, a tmux pane or nothing), the title row's icon, colours,
// title and help, and the metadata lines under it (a summary or status line in the
// source's colour, a branch line, Codex's resolver line, the path line). Derived from
// the store's values on each refresh; nothing is kept.

#include "models/agent_context_models.h"
#include "models/claude_desktop_window_context.h"
#include "models/codex_window_context.h"
#include "models/t3_code_window_context.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <optional>

namespace qm {

class SidebarStore;
struct ThemeDefinition;

struct SidebarHeaderInputs {
    bool isClaudeDesktopFrontmost = false;
    std::optional<ClaudeDesktopWindowContext> claudeDesktopFocusedWindow;
    QString claudeDesktopResolverStatusText;
    bool isCodexFrontmost = false;
    std::optional<CodexWindowContext> codexFocusedWindow;
    QString codexResolverStatusText;
    bool codexAccessibilityTrusted = false;
    bool isT3CodeFrontmost = false;
    std::optional<T3CodeWindowContext> t3CodeFocusedWindow;
    QString t3CodeResolverStatusText;
    std::optional<TmuxPaneContext> tmuxFocusedPane;
    QString currentProjectName;
    std::optional<QString> tmuxGitBranch;
    std::optional<AgentCLIConfig> agentCLIConfig;
    std::optional<AgentTranscriptSummary> claudeTranscriptSummary;
    std::optional<AgentTranscriptSummary> openCodeTranscriptSummary;

    static SidebarHeaderInputs from(const SidebarStore &store);
};

// Which source the header names, in the order it is chosen.
enum class SidebarHeaderFocus { claude, claudeWaiting, codex, codexWaiting, t3, t3Waiting, pane, none };

// A desktop agent window's title is cut without shrinking; the others shrink to 62 %
// first; the placeholder is smaller and faint.
enum class SidebarHeaderTitleStyle { window, line, placeholder };

struct SidebarHeaderLine {
    enum class Kind { summary, status, branch, resolver };
    Kind kind = Kind::summary;
    QString text;
    QColor color;

    bool operator==(const SidebarHeaderLine &) const = default;
};

struct SidebarHeaderContent {
    SidebarHeaderFocus focus = SidebarHeaderFocus::none;
    QString icon;
    QColor iconColor;
    QString title;
    QColor titleColor;
    SidebarHeaderTitleStyle titleStyle = SidebarHeaderTitleStyle::placeholder;
    // Empty: no help.
    QString help;
    QList<SidebarHeaderLine> lines;
    // The full path of the path line, which ends the lines; none drops the line.
    std::optional<QString> path;
    // A pane's path line offers "Copy Full Path".
    bool pathCopyable = false;

    bool operator==(const SidebarHeaderContent &) const = default;
};

SidebarHeaderContent sidebarHeaderContent(const SidebarHeaderInputs &inputs, const ThemeDefinition &theme);

// The texts of the header, by the names the views use.
namespace SidebarHeaderText {

// The parts that are present and not blank, trimmed, joined by " · ".
QString joined(const QList<std::optional<QString>> &parts);
// Each word's first letter upper case, the rest lower case ("extra high" gives "Extra High").
QString capitalized(const QString &text);

QString headerPrimaryTitle(const TmuxPaneContext &pane, const QString &currentProjectName);
QString headerTitleHelp(const TmuxPaneContext &pane, const QString &currentProjectName);
QString headerSecondaryTitle(const TmuxPaneContext &pane);
QString headerMetadataPrimaryLine(const TmuxPaneContext &pane, const SidebarHeaderInputs &inputs);
std::optional<QString> headerMetadataBranchLine(const std::optional<QString> &tmuxGitBranch);
QString claudeDesktopHeaderPrimaryMetadataLine(const ClaudeDesktopWindowContext &context);
QString codexHeaderPrimaryMetadataLine(const CodexWindowContext &context);
QString t3CodeHeaderPrimaryMetadataLine(const T3CodeWindowContext &context);
std::optional<QString> codexHeaderBranchLine(const CodexWindowContext &context);
std::optional<QString> codexHeaderResolverLine(const QString &codexResolverStatusText);

// The path line's label: the path itself or its compact form.
QString pathLabel(const QString &path, bool showsFullPath);
QString pathHelp(bool showsFullPath);

} // namespace SidebarHeaderText

} // namespace qm
