#include "probes/file_preview.h"

#include "probes/git_command.h"
#include "probes/git_status.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace qm {

namespace {

// Resolves every symbolic link of an absolute, cleaned path. Components that do not
// exist yet are kept as written; a link that leads nowhere gives nullopt, since where it
// would lead cannot be checked.
std::optional<QString> resolvingSymlinks(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    char resolved[PATH_MAX];
    if (::realpath(encoded.constData(), resolved))
        return QFile::decodeName(resolved);
    struct stat info;
    if (::lstat(encoded.constData(), &info) == 0)
        return std::nullopt; // it exists, yet cannot be resolved: a dangling link or a loop
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return path;
    const std::optional<QString> parent = resolvingSymlinks(path.left(slash));
    if (!parent)
        return std::nullopt;
    return (*parent == u"/" ? QString() : *parent) + path.mid(slash);
}

QString absoluteCleanPath(const QString &path, const QString &base)
{
    return QDir::cleanPath(path.startsWith(u'/') ? path : base + u'/' + path);
}

// `head -<lines> <path>`: its output when it succeeds and says something. Lines can be
// of any length (a minified bundle is one), so the output is also bounded in bytes: the
// beginning of such a file shows instead of its whole.
std::optional<QString> head(const QString &path, int lines, const LimitedCommandRunner &run)
{
    const CommandResult result = run({QStringLiteral("head"), u'-' + QString::number(lines), path}, gitCommandTimeout,
                                     filePreviewByteLimit(lines));
    if ((!result.succeeded() && !result.truncated) || result.stdout.isEmpty())
        return std::nullopt;
    return result.stdout;
}

std::optional<QString> gitDiff(const QString &gitRoot, const QStringList &options, const QString &path,
                               const LimitedCommandRunner &run)
{
    QStringList arguments{QStringLiteral("git"), QStringLiteral("-C"), gitRoot, QStringLiteral("diff")};
    arguments.append(options);
    arguments.append({QStringLiteral("--no-color"), QStringLiteral("--"), path});
    const CommandResult result = run(arguments, gitCommandTimeout, -1);
    if (!result.succeeded() || result.stdout.isEmpty())
        return std::nullopt;
    return result.stdout;
}

} // namespace

std::optional<QString> containedFilePath(const QString &fileName, const QString &root)
{
    if (root.isEmpty())
        return std::nullopt;
    const std::optional<QString> resolvedRoot = resolvingSymlinks(absoluteCleanPath(root, QDir::currentPath()));
    if (!resolvedRoot)
        return std::nullopt;
    const std::optional<QString> resolvedFile = resolvingSymlinks(absoluteCleanPath(fileName, *resolvedRoot));
    if (!resolvedFile)
        return std::nullopt;
    if (*resolvedFile == *resolvedRoot)
        return resolvedFile;
    const QString prefix = resolvedRoot->endsWith(u'/') ? *resolvedRoot : *resolvedRoot + u'/';
    if (resolvedFile->startsWith(prefix))
        return resolvedFile;
    return std::nullopt;
}

qsizetype filePreviewByteLimit(int maxLines)
{
    return qsizetype(std::max(maxLines, 1)) * 1024;
}

QString loadFilePreview(const QString &fileName, const QString &gitRoot, int maxLines, const LimitedCommandRunner &run)
{
    const std::optional<QString> path = containedFilePath(fileName, gitRoot);
    if (!path)
        return unableToReadFileText;
    return head(*path, maxLines, run).value_or(unableToReadFileText);
}

QString loadFileDiff(const QString &fileName, const QString &gitRoot, GitFileStatus status,
                     const LimitedCommandRunner &run)
{
    if (status == GitFileStatus::deleted)
        return fileDeletedText;
    // The status list keeps git's quoting and a rename's "old -> new" for display;
    // the commands need the real, current path.
    const QString path = gitCommandPath(fileName);
    if (status == GitFileStatus::untracked) {
        const std::optional<QString> resolved = containedFilePath(path, gitRoot);
        if (!resolved)
            return unableToReadFileText;
        return head(*resolved, 200, run).value_or(emptyFileText);
    }
    if (auto diff = gitDiff(gitRoot, {QStringLiteral("HEAD")}, path, run))
        return *diff;
    if (auto diff = gitDiff(gitRoot, {QStringLiteral("--cached")}, path, run))
        return *diff;
    return noDiffAvailableText;
}

} // namespace qm
