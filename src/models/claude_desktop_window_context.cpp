/*
 * Derives a project path, display labels and a focus identity from the optional fields of a window
 * context. projectPath() feeds both projectDisplayName() and focusIdentifier(), and displayTitle()
 * falls back to projectDisplayName(), so a change to the order of paths can reach all of them.
 */
#include "models/claude_desktop_window_context.h"

#include "base/last_path_component.h"

#include <initializer_list>

namespace qm {

namespace {

std::optional<QString> firstNonEmpty(std::initializer_list<std::optional<QString>> values)
{
    for (const std::optional<QString> &value : values) {
        if (!value)
            continue;
        const QString trimmed = value->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

bool isNonEmpty(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty();
}

} // namespace

std::optional<QString> ClaudeDesktopWindowContext::repoRootFromClaudeWorktreePath(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    const QString trimmed = path->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const qsizetype marker = trimmed.indexOf(QStringLiteral("/.claude/worktrees/"));
    // Not found is -1, and 0 means that nothing stands before the marker to serve as a repository.
    // "/w/app/.claude/worktrees/fix" has it at 6 and yields "/w/app".
    if (marker <= 0)
        return std::nullopt;
    return trimmed.left(marker);
}

std::optional<QString> ClaudeDesktopWindowContext::projectPath() const
{
    // The two worktree lookups must precede the raw `cwd` and `worktreePath`, or a session inside
    // a worktree would count as a project of its own.
    return firstNonEmpty({originCwd, repoRootFromClaudeWorktreePath(cwd), repoRootFromClaudeWorktreePath(worktreePath),
                          cwd, worktreePath});
}

QString ClaudeDesktopWindowContext::projectDisplayName() const
{
    if (const std::optional<QString> path = projectPath())
        return lastPathComponent(*path);
    if (isNonEmpty(worktreeName))
        return *worktreeName;
    return QStringLiteral("Claude Code");
}

QString ClaudeDesktopWindowContext::displayTitle() const
{
    if (isNonEmpty(title))
        return *title;
    return projectDisplayName();
}

QString ClaudeDesktopWindowContext::focusIdentifier() const
{
    if (isNonEmpty(sessionID))
        return QStringLiteral("claude-desktop-session-") + sessionID->trimmed();
    if (isNonEmpty(cliSessionID))
        return QStringLiteral("claude-desktop-cli-") + cliSessionID->trimmed();
    // Unlike the IDs above, a title that is present but blank is still taken here.
    QString base;
    if (const std::optional<QString> path = projectPath())
        base = *path;
    else if (title)
        base = *title;
    else
        base = QStringLiteral("window");
    // The bar divides prefix from base, so bars within the base become slashes: "a|b" ends as
    // "a/b".
    return QStringLiteral("claude-desktop-window|") + base.trimmed().replace(u'|', u'/');
}

} // namespace qm
