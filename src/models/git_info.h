#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// One load of a project's git history.
struct GitInfo {
    // The repository's top-level folder; absent outside a repository.
    std::optional<QString> gitRootPath;
    // The main checkout's folder when the top level is a coding agent's worktree.
    std::optional<QString> canonicalProjectPath;
    // The user's commits as git's graph log, graph characters included, in git's order.
    QStringList gitHistory;
    bool operator==(const GitInfo &) const = default;
};

} // namespace qm
