/*
 * Builds the focus answer of the API as JSON. The two from() functions turn the internal window
 * contexts into flat API windows, storing derived values such as the title and the identity next
 * to the raw fields. Each toJson() then nests into the next: windows into the focus state of their
 * application, and both states into the response. Required values are put in the initial object
 * and optional ones are inserted after it, so an absent value has no key.
 */
#include "models/compiler_api_focus_models.h"

#include "models/json_coding.h"

namespace qm {

namespace {

// Sets the ISO 8601 style in one place for the optional dates of this file; an insertOptional()
// call without it would not ask for that style.
void insertDate(QJsonObject &object, QLatin1StringView key, const std::optional<Date> &date)
{
    insertOptional(object, key, date, JsonDateStyle::Iso8601);
}

} // namespace

// The derived values are computed once, here, and do not follow later changes to the context. A
// context with only `cwd` set to "/w/app/.claude/worktrees/fix" gives the project path "/w/app",
// the display title "app" and the identity "claude-desktop-window|/w/app".
CompilerAPIClaudeDesktopWindow CompilerAPIClaudeDesktopWindow::from(const ClaudeDesktopWindowContext &context)
{
    CompilerAPIClaudeDesktopWindow window;
    window.sessionID = context.sessionID;
    window.cliSessionID = context.cliSessionID;
    window.title = context.title;
    window.cwd = context.cwd;
    window.originCwd = context.originCwd;
    window.worktreePath = context.worktreePath;
    window.worktreeName = context.worktreeName;
    // May differ from every path copied above, as it can be the repository that owns a worktree; a
    // client that wants the actual working folder has to use `cwd`.
    window.projectPath = context.projectPath();
    window.displayTitle = context.displayTitle();
    window.focusIdentifier = context.focusIdentifier();
    window.model = context.model;
    window.permissionMode = context.permissionMode;
    window.createdAt = context.createdAt;
    window.lastActivityAt = context.lastActivityAt;
    return window;
}

QJsonObject CompilerAPIClaudeDesktopWindow::toJson() const
{
    // These two can be required because the context's methods fall back to fixed text when the
    // fields are absent, down to "Claude Code" for the title and "window" for the identity.
    QJsonObject object{
        {QStringLiteral("displayTitle"), displayTitle},
        {QStringLiteral("focusIdentifier"), focusIdentifier},
    };
    insertOptional(object, QLatin1StringView("sessionID"), sessionID);
    insertOptional(object, QLatin1StringView("cliSessionID"), cliSessionID);
    insertOptional(object, QLatin1StringView("title"), title);
    insertOptional(object, QLatin1StringView("cwd"), cwd);
    insertOptional(object, QLatin1StringView("originCwd"), originCwd);
    insertOptional(object, QLatin1StringView("worktreePath"), worktreePath);
    insertOptional(object, QLatin1StringView("worktreeName"), worktreeName);
    insertOptional(object, QLatin1StringView("projectPath"), projectPath);
    insertOptional(object, QLatin1StringView("model"), model);
    insertOptional(object, QLatin1StringView("permissionMode"), permissionMode);
    insertDate(object, QLatin1StringView("createdAt"), createdAt);
    insertDate(object, QLatin1StringView("lastActivityAt"), lastActivityAt);
    return object;
}

// Here the project path is a plain copy, since the Codex context stores it directly; only the
// display title and the identity are derived. Window 7 with the chat title "Fix" and no thread or
// project gives the title "Fix" and the identity "codex-window-7|Fix".
CompilerAPICodexWindow CompilerAPICodexWindow::from(const CodexWindowContext &context)
{
    CompilerAPICodexWindow window;
    window.windowID = context.windowID;
    window.threadID = context.threadID;
    window.chatTitle = context.chatTitle;
    window.projectName = context.projectName;
    window.projectPath = context.projectPath;
    window.displayTitle = context.displayTitle();
    window.focusIdentifier = context.focusIdentifier();
    window.branch = context.branch;
    window.model = context.model;
    window.reasoningEffort = context.reasoningEffort;
    window.sandboxMode = context.sandboxMode;
    window.workMode = context.workMode;
    // This is the text the user is still typing, so whoever receives the response can read it.
    window.inputDraft = context.inputDraft;
    return window;
}

QJsonObject CompilerAPICodexWindow::toJson() const
{
    // The window ID is widened to qint64 because QJsonValue takes no unsigned integer, and no
    // value is lost by it.
    QJsonObject object{
        {QStringLiteral("windowID"), qint64(windowID)},
        {QStringLiteral("displayTitle"), displayTitle},
        {QStringLiteral("focusIdentifier"), focusIdentifier},
    };
    insertOptional(object, QLatin1StringView("threadID"), threadID);
    insertOptional(object, QLatin1StringView("chatTitle"), chatTitle);
    insertOptional(object, QLatin1StringView("projectName"), projectName);
    insertOptional(object, QLatin1StringView("projectPath"), projectPath);
    insertOptional(object, QLatin1StringView("branch"), branch);
    insertOptional(object, QLatin1StringView("model"), model);
    insertOptional(object, QLatin1StringView("reasoningEffort"), reasoningEffort);
    insertOptional(object, QLatin1StringView("sandboxMode"), sandboxMode);
    insertOptional(object, QLatin1StringView("workMode"), workMode);
    insertOptional(object, QLatin1StringView("inputDraft"), inputDraft);
    return object;
}

QJsonObject CompilerAPIClaudeDesktopFocusState::toJson() const
{
    // The status texts are present even when there is no focused window, so a client can still
    // show a status when `focusedWindow` is missing.
    QJsonObject object{
        {QStringLiteral("isFrontmost"), isFrontmost},
        {QStringLiteral("focusStatusText"), focusStatusText},
        {QStringLiteral("resolverStatusText"), resolverStatusText},
    };
    insertOptionalRecord(object, QLatin1StringView("focusedWindow"), focusedWindow);
    return object;
}

QJsonObject CompilerAPICodexFocusState::toJson() const
{
    QJsonObject object{
        {QStringLiteral("isFrontmost"), isFrontmost},
        {QStringLiteral("accessibilityTrusted"), accessibilityTrusted},
        {QStringLiteral("focusStatusText"), focusStatusText},
        {QStringLiteral("resolverStatusText"), resolverStatusText},
    };
    // From here on each key depends on its own value alone. A client may find a last window
    // without a current one, or a status text without its window, and must test every key
    // separately.
    insertOptionalRecord(object, QLatin1StringView("focusedWindow"), focusedWindow);
    insertOptionalRecord(object, QLatin1StringView("lastFocusedWindow"), lastFocusedWindow);
    insertOptional(object, QLatin1StringView("lastResolverStatusText"), lastResolverStatusText);
    insertDate(object, QLatin1StringView("lastFocusUpdatedAt"), lastFocusUpdatedAt);
    insertOptional(object, QLatin1StringView("lastFocusEnteredBecause"), lastFocusEnteredBecause);
    // The interactive group repeats the four values of the last-focus group under its own keys, so
    // a change to one group usually belongs in the other as well.
    insertOptionalRecord(object, QLatin1StringView("lastInteractiveFocusedWindow"), lastInteractiveFocusedWindow);
    insertOptional(object, QLatin1StringView("lastInteractiveResolverStatusText"), lastInteractiveResolverStatusText);
    insertDate(object, QLatin1StringView("lastInteractiveFocusUpdatedAt"), lastInteractiveFocusUpdatedAt);
    insertOptional(object, QLatin1StringView("lastInteractiveFocusEnteredBecause"), lastInteractiveFocusEnteredBecause);
    insertOptionalRecord(object, QLatin1StringView("persistedDiagnosticSnapshot"), persistedDiagnosticSnapshot);
    insertOptionalRecord(object, QLatin1StringView("persistedInteractiveDiagnosticSnapshot"),
                 persistedInteractiveDiagnosticSnapshot);
    return object;
}

QJsonObject CompilerAPIFocusResponse::toJson() const
{
    // The status and the API version are constants written here, not fields a caller can set; the
    // version is a JSON number, not text. `claudeDesktop` and `codex` are objects in every
    // response, whether or not a window has focus, so a client can read into them without testing
    // for the keys.
    QJsonObject object{
        {QStringLiteral("status"), QStringLiteral("ok")},
        {QStringLiteral("apiVersion"), 1},
        {QStringLiteral("generatedAt"), dateToJson(generatedAt, JsonDateStyle::Iso8601)},
        {QStringLiteral("currentProjectName"), currentProjectName},
        {QStringLiteral("claudeDesktop"), claudeDesktop.toJson()},
        {QStringLiteral("codex"), codex.toJson()},
    };
    // The project name above is required but its path is optional, so a client must be ready for a
    // named project without a path.
    insertOptional(object, QLatin1StringView("activeFocusSource"), activeFocusSource);
    insertOptional(object, QLatin1StringView("activeFocusIdentifier"), activeFocusIdentifier);
    insertOptional(object, QLatin1StringView("currentProjectPath"), currentProjectPath);
    return object;
}

} // namespace qm
