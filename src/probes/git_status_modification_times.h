#pragma once

// When the changed files of a git status last changed: what the history shows as the
// time of a file change, which the status itself does not say.

#include "base/date.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// The work tree's top for a folder inside it: the nearest folder, `path` itself or
// above, that holds a ".git" folder or file (a linked worktree or a submodule has a
// file). Costs one file-system look per level; nothing outside a work tree.
std::optional<QString> gitWorkTreeTop(const QString &path);

// Sets each entry's `modifiedAt` to its file's content modification time (the new path
// of a rename), the status's paths read from the work tree's top above `projectPath`.
// A file that is gone or cannot be read gets none; a time after `now` (a clock that
// ran ahead, a file dated in the future) is `now`. One stat per entry.
// Returns a fingerprint of what those stats saw of the tracked entries: each file's time
// to the nanosecond (not clamped to `now`) and its size, or that it could not be read.
// It moves when a tracked file's content changes while its status line stays the same;
// an untracked file's never moves it, as no diff of git's counts such a file (a log that
// grows in the work tree would otherwise make every refresh run the diffs).
size_t readGitStatusModificationTimes(QList<GitStatusEntry> &entries, const QString &projectPath, Date now);

} // namespace qm
