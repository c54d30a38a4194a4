#pragma once

// The beginning of a project file and the working-tree diff of a changed file, for the
// inspector and the viewer; never from outside the repository.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

inline const QString unableToReadFileText = QStringLiteral("(unable to read file)");
inline const QString emptyFileText = QStringLiteral("(empty file)");
inline const QString fileDeletedText = QStringLiteral("(file deleted)");
inline const QString noDiffAvailableText = QStringLiteral("(no diff available)");

// The absolute path of `fileName` (relative to `root`, or absolute) with "." and ".."
// removed and symbolic links resolved on both sides; absent when it lies outside `root`
// (double dots, an absolute path elsewhere, a link pointing out, a dangling link).
std::optional<QString> containedFilePath(const QString &fileName, const QString &root);

// The most bytes a preview of `maxLines` lines shows (1 KiB a line): lines can be of
// any length.
qsizetype filePreviewByteLimit(int maxLines);

// The first `maxLines` lines of a file of the repository, at most
// filePreviewByteLimit(maxLines) bytes of them, or "(unable to read file)".
QString loadFilePreview(const QString &fileName, const QString &gitRoot, int maxLines,
                        const LimitedCommandRunner &run = runCommandWithOutputLimit);

// The diff of one entry of the status list against the last commit (or of the staged
// changes), an untracked file's first 200 lines, or one of the fixed texts above.
// `fileName` is the status list's text; git receives its unquoted current path.
QString loadFileDiff(const QString &fileName, const QString &gitRoot, GitFileStatus status,
                     const LimitedCommandRunner &run = runCommandWithOutputLimit);

} // namespace qm
