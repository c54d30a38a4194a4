#pragma once

// Turning a pane's folder into its repository and the project it is filed under.

#include "probes/command_runner.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

struct GitRootInfo {
    // The repository's top folder as git prints it; absent outside a work tree.
    std::optional<QString> gitRootPath;
    // The main checkout of a worktree that Codex made under ~/.codex/worktrees/.
    std::optional<QString> canonicalProjectPath;

    // What everything else is filed under: the main checkout, else the repository.
    std::optional<QString> projectPath() const { return canonicalProjectPath ? canonicalProjectPath : gitRootPath; }
    bool operator==(const GitRootInfo &) const = default;
};

namespace ProjectPathResolution {

// `git -C <path> rev-parse --show-toplevel` (8 s) and, for a Codex worktree, its main
// checkout. Both parts absent when git fails or prints nothing.
GitRootInfo loadGitRootInfo(const QString &path, const CommandRunner &run = runCommand);

// The parent of the shared git folder of a root that lies inside ~/.codex/worktrees/
// (the folder itself and siblings such as worktrees-old do not count); nullopt for
// any other root or when git cannot say.
std::optional<QString> canonicalProjectPath(const QString &gitRoot, const CommandRunner &run = runCommand);

} // namespace ProjectPathResolution

} // namespace qm
