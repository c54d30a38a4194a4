/*
 * Answers questions about the current focus from the store's fields and matches folders against
 * lists of known paths. The focus functions walk the same chain of applications and stop at the
 * first one in front, even if its window is unknown, so tmux values never describe a desktop
 * application. Keep that order the same in all of them and in focus_snapshots.cpp, or source,
 * identifier and project would belong to different foci. The two path functions at the end use no
 * store state.
 */
#include "store/focus_arbitration.h"

#include "base/last_path_component.h"
#include "base/standardized_path.h"

namespace qm {

namespace {

// The nearest thing to a project root comes first; the pane's own folder is the last resort. The
// tests are for presence, so a path that is present but empty also ends the search.
std::optional<QString> tmuxProjectPath(const SidebarStoreState &state)
{
    if (state.tmuxProjectRootPath)
        return state.tmuxProjectRootPath;
    if (state.tmuxGitRootPath)
        return state.tmuxGitRootPath;
    if (state.tmuxFocusedPane)
        return state.tmuxFocusedPane->currentPath;
    return std::nullopt;
}

// Codex and T3 Code: the stored project path's folder, else the trimmed project name,
// else the application's name.
QString desktopProjectName(const std::optional<QString> &projectPath, const std::optional<QString> &projectName,
                           const QString &fallback)
{
    if (projectPath && !projectPath->isEmpty())
        return lastPathComponent(*projectPath);
    // The name is trimmed for the test as well, so one made of blanks falls through to the
    // application's name.
    if (projectName && !projectName->trimmed().isEmpty())
        return projectName->trimmed();
    return fallback;
}

} // namespace

std::optional<FocusSourceKind> activeFocusSource(const SidebarStoreState &state)
{
    if (state.isCodexFrontmost)
        return FocusSourceKind::codex;
    if (state.isClaudeDesktopFrontmost)
        return FocusSourceKind::claudeDesktop;
    if (state.isT3CodeFrontmost)
        return FocusSourceKind::t3Code;
    // No desktop application is in front at this point, so currentProjectPath() can only return
    // the tmux path here.
    if (state.tmuxFocusedPane || currentProjectPath(state))
        return FocusSourceKind::tmux;
    return std::nullopt;
}

std::optional<QString> activeFocusIdentifier(const SidebarStoreState &state)
{
    if (state.isCodexFrontmost)
        return state.codexFocusedWindow ? std::optional(state.codexFocusedWindow->focusIdentifier()) : std::nullopt;
    if (state.isClaudeDesktopFrontmost)
        return state.claudeDesktopFocusedWindow ? std::optional(state.claudeDesktopFocusedWindow->focusIdentifier())
                                                : std::nullopt;
    if (state.isT3CodeFrontmost)
        return state.t3CodeFocusedWindow ? std::optional(state.t3CodeFocusedWindow->focusIdentifier()) : std::nullopt;
    // A tmux project path without a pane gives no identifier, although activeFocusSource() reports
    // tmux for it.
    if (state.tmuxFocusedPane)
        return state.tmuxFocusedPane->paneID;
    return std::nullopt;
}

std::optional<QString> currentProjectPath(const SidebarStoreState &state)
{
    if (state.isCodexFrontmost)
        return state.codexFocusedWindow ? state.codexFocusedWindow->projectPath : std::nullopt;
    if (state.isClaudeDesktopFrontmost)
        return state.claudeDesktopFocusedWindow ? state.claudeDesktopFocusedWindow->projectPath() : std::nullopt;
    if (state.isT3CodeFrontmost)
        return state.t3CodeFocusedWindow ? state.t3CodeFocusedWindow->projectPath : std::nullopt;
    return tmuxProjectPath(state);
}

QString currentProjectName(const SidebarStoreState &state)
{
    if (state.isCodexFrontmost) {
        const auto &window = state.codexFocusedWindow;
        return window ? desktopProjectName(window->projectPath, window->projectName, QStringLiteral("Codex"))
                      : QStringLiteral("Codex");
    }
    if (state.isClaudeDesktopFrontmost) {
        const auto &window = state.claudeDesktopFocusedWindow;
        // Only the folder is consulted for this application; there is no project name step between
        // it and the fixed text.
        const std::optional<QString> path = window ? window->projectPath() : std::nullopt;
        return path && !path->isEmpty() ? lastPathComponent(*path) : QStringLiteral("Claude Desktop");
    }
    if (state.isT3CodeFrontmost) {
        const auto &window = state.t3CodeFocusedWindow;
        return window ? desktopProjectName(window->projectPath, window->projectName, QStringLiteral("T3 Code"))
                      : QStringLiteral("T3 Code");
    }
    const std::optional<QString> path = tmuxProjectPath(state);
    return path ? lastPathComponent(*path) : QStringLiteral("No Project");
}

std::optional<QString> deepestContainingPath(const QString &path, const QStringList &candidates)
{
    std::optional<QString> best;
    for (const QString &candidate : candidates) {
        // The character after the candidate must be a slash, or "/work/app" would seem to contain
        // "/work/app2". The size test comes first because it keeps that index in range. Candidates
        // are expected without a trailing slash.
        const bool contains = path == candidate
            || (path.size() > candidate.size() && path.startsWith(candidate) && path[candidate.size()] == u'/');
        if (contains && (!best || candidate.size() > best->size()))
            best = candidate;
    }
    return best;
}

std::optional<QString> matchedGlobalProjectPath(const QString &path, const QStringList &availablePaths)
{
    // Only `path` is standardised; the available paths are compared as they are, so they must
    // already be in standard form.
    const QString standardized = standardizedPath(path);
    if (availablePaths.contains(standardized))
        return standardized;
    std::optional<QString> best;
    for (const QString &candidate : availablePaths) {
        // Both directions compete by length, and a folder inside `path` is longer than one around
        // it, so it wins. For "/work/app", the candidates "/work" and "/work/app/ui" give
        // "/work/app/ui".
        const bool related = standardized.startsWith(candidate + u'/') || candidate.startsWith(standardized + u'/');
        if (related && (!best || candidate.size() > best->size()))
            best = candidate;
    }
    return best;
}

} // namespace qm
