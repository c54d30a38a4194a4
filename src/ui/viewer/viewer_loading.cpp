/*
 * Loads bounded text for the viewer and turns failures into notes or absent values. Files are read
 * directly, while patches and the repository root come through a command runner that can be passed
 * in. The limited runner wraps another one and rewrites results that it cut itself.
 */
#include "ui/viewer/viewer_loading.h"

#include "base/regular_file_reading.h"
#include "base/utf8.h"
#include "probes/file_preview.h"
#include "probes/git_status.h"

namespace qm {

QString readViewerFile(const QString &path, qsizetype limitBytes)
{
    std::optional<FileHead> head = readTextFileHead(path, limitBytes);
    if (!head)
        return unableToReadFileText;
    // The cut may fall inside a character, which strict decoding would reject, so the bytes are
    // trimmed before decoding.
    if (head->truncated)
        head->bytes.truncate(utf8PrefixEndingAtLine(head->bytes));
    std::optional<QString> text = decodeUtf8Strict(head->bytes);
    if (!text)
        return unableToReadFileText;
    if (head->truncated) {
        // Puts the note on a line of its own; an empty text gets no blank line before it.
        if (!text->isEmpty() && !text->endsWith(u'\n'))
            text->append(u'\n');
        text->append(fileTruncatedText);
    }
    return *text;
}

LimitedCommandRunner viewerLimitedRunner(qsizetype limitBytes, const LimitedCommandRunner &run)
{
    return [limitBytes, run](const QStringList &arguments, double timeout, qsizetype callerLimit) {
        // With a limit of 8 MB, a caller's -1 or 16 MB becomes 8 MB and is ours, while 64 KB stays
        // the caller's and its cut result is returned untouched.
        const bool ours = callerLimit < 0 || callerLimit > limitBytes;
        CommandResult result = run(arguments, timeout, ours ? limitBytes : callerLimit);
        if (!result.truncated || !ours)
            return result;
        // The runner ended the child at the limit; what came before is the patch's
        // beginning, cut back to a whole line.
        QByteArray bytes = result.stdout.toUtf8();
        bytes.truncate(utf8PrefixEndingAtLine(bytes));
        result.stdout = QString::fromUtf8(bytes);
        if (!result.stdout.isEmpty() && !result.stdout.endsWith(u'\n'))
            result.stdout.append(u'\n');
        result.stdout.append(diffTruncatedText);
        // The child was stopped early, so its exit code must not make the shortened patch look
        // like a failure.
        result.exitCode = 0;
        return result;
    };
}

CommandRunner viewerCommandRunner(qsizetype limitBytes)
{
    return [run = viewerLimitedRunner(limitBytes)](const QStringList &arguments, double timeout) {
        return run(arguments, timeout, -1);
    };
}

QString loadViewerFileDiff(const GitStatusEntry &entry, const std::optional<QString> &gitRoot,
                           const LimitedCommandRunner &run)
{
    if (!gitRoot)
        return noGitRootText;
    return loadFileDiff(entry.fileName, *gitRoot, entry.status, run);
}

std::optional<QString> loadRepositoryRoot(const QString &folder, const LimitedCommandRunner &run)
{
    if (folder.isEmpty())
        return std::nullopt;
    // The limit is below the default runner's own, so a cut output would not get the truncation
    // note appended to the path.
    const CommandResult result = run(
        {QStringLiteral("git"), QStringLiteral("-C"), folder, QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")},
        8, 64 * 1024);
    const QString root = result.stdout.trimmed();
    if (!result.succeeded() || root.isEmpty())
        return std::nullopt;
    return root;
}

std::optional<QString> gitStatusEntryPath(const QString &fileName, const std::optional<QString> &gitRoot)
{
    if (!gitRoot || gitRoot->isEmpty())
        return std::nullopt;
    const QString path = gitCommandPath(fileName);
    if (path.isEmpty())
        return std::nullopt;
    return containedFilePath(path, *gitRoot);
}

} // namespace qm
