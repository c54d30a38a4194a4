/*
 * Finds the git top level of a path and, for a worktree below ".codex/worktrees" in the home
 * folder, the project it belongs to. loadGitRootInfo gets the root from git and hands it to
 * canonicalProjectPath, which runs a second git command only for roots below that folder.
 */
#include "probes/project_path_resolution.h"

#include "base/standardized_path.h"
#include "probes/git_command.h"

#include <QtCore/QDir>

namespace qm::ProjectPathResolution {

GitRootInfo loadGitRootInfo(const QString &path, const CommandRunner &run)
{
    const CommandResult result =
        run({QStringLiteral("git"), QStringLiteral("-C"), path, QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")},
            gitCommandTimeout);
    if (!result.succeeded())
        return {};
    const QString root = result.stdout.trimmed();
    if (root.isEmpty())
        return {};
    return {root, canonicalProjectPath(root, run)};
}

std::optional<QString> canonicalProjectPath(const QString &gitRoot, const CommandRunner &run)
{
    const QString root = standardizedPath(gitRoot);
    // The closing slash keeps out neighbours such as ".codex/worktrees2", and the worktrees folder
    // itself.
    const QString prefix = standardizedPath(QString(QDir::homePath() + QStringLiteral("/.codex/worktrees"))) + u'/';
    if (!root.startsWith(prefix))
        return std::nullopt;
    const CommandResult result = run(
        gitArguments(root, {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"),
                            QStringLiteral("--git-common-dir")}),
        gitCommandTimeout);
    if (!result.succeeded())
        return std::nullopt;
    const QString commonDir = standardizedPath(result.stdout.trimmed());
    if (commonDir.isEmpty())
        return std::nullopt;
    const qsizetype slash = commonDir.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // "/srv/app/.git" gives "/srv/app". For "/.git" the slash is at 0 and the part before it would
    // be empty, hence the explicit "/".
    const QString parent = slash == 0 ? QStringLiteral("/") : commonDir.left(slash);
    return standardizedPath(parent);
}

} // namespace qm::ProjectPathResolution
