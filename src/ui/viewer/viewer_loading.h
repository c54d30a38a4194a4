#pragma once

// What the viewer's content views load off the main thread: a file's text and git's
// patches, each bounded, and the real paths of changed files.

#include "models/commit_diff_result.h"
#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// Files and patches are shown up to this size, cut at a line end, so a huge file
// cannot exhaust memory.
inline constexpr qsizetype viewerTextLimitBytes = 8 * 1024 * 1024;
inline const QString fileTruncatedText = QStringLiteral("(file truncated at 8 MB)");
inline const QString diffTruncatedText = QStringLiteral("(diff truncated at 8 MB)");
inline const QString noGitRootText = QStringLiteral("(no git root)");

// The file's UTF-8 text, ending with "(file truncated at 8 MB)" when it is longer, or
// "(unable to read file)" when it is missing, no regular file, binary (a NUL among its
// first 8 KB) or not UTF-8.
QString readViewerFile(const QString &path, qsizetype limitBytes = viewerTextLimitBytes);

// The shared runner with every output bounded to `limitBytes` (or the caller's smaller
// limit). A patch cut at this limit counts as shown: it is cut back to its last line
// end and ends with "(diff truncated at 8 MB)".
LimitedCommandRunner viewerLimitedRunner(qsizetype limitBytes = viewerTextLimitBytes,
                                         const LimitedCommandRunner &run = runCommandWithOutputLimit);
// The same for callers without limits of their own.
CommandRunner viewerCommandRunner(qsizetype limitBytes = viewerTextLimitBytes);

// The working-tree diff of a changed file, or "(no git root)" without a root.
QString loadViewerFileDiff(const GitStatusEntry &entry, const std::optional<QString> &gitRoot,
                           const LimitedCommandRunner &run = viewerLimitedRunner());

// The top folder of the repository holding `folder`; none outside a repository or when
// git fails.
std::optional<QString> loadRepositoryRoot(const QString &folder, const LimitedCommandRunner &run = viewerLimitedRunner());

// The absolute path of a changed file: the repository root joined with the entry's real
// path (unquoted, a rename's new side); absent without a root or outside it.
std::optional<QString> gitStatusEntryPath(const QString &fileName, const std::optional<QString> &gitRoot);

} // namespace qm
