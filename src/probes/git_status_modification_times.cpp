#include "probes/git_status_modification_times.h"

#include "probes/git_status.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHashFunctions>

#include <sys/stat.h>

namespace qm {

namespace {

struct ContentStamp {
    Date modifiedAt; // to the nanosecond the file system keeps
    qint64 size = 0;
};

// Time and size from one stat: a second one per file would double the cost of every
// refresh on a large status list.
std::optional<ContentStamp> contentStamp(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return ContentStamp{Date::fromTimespec(status.st_mtim), qint64(status.st_size)};
}

} // namespace

std::optional<QString> gitWorkTreeTop(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QDir folder(QDir::cleanPath(path));
    while (true) {
        if (QFileInfo::exists(folder.filePath(QStringLiteral(".git"))))
            return folder.path();
        if (folder.isRoot() || !folder.cdUp())
            return std::nullopt;
    }
}

size_t readGitStatusModificationTimes(QList<GitStatusEntry> &entries, const QString &projectPath, Date now)
{
    if (entries.isEmpty())
        return 0;
    const std::optional<QString> top = gitWorkTreeTop(projectPath);
    size_t fingerprint = 0;
    for (GitStatusEntry &entry : entries) {
        entry.modifiedAt.reset();
        // Status paths are named from the top; an untracked folder ends in "/".
        const std::optional<ContentStamp> stamp =
            top ? contentStamp(*top + u'/' + gitCommandPath(entry.fileName)) : std::nullopt;
        fingerprint = qHashMulti(fingerprint, stamp.has_value());
        if (!stamp)
            continue;
        // The clamped time would move on every read of a file dated in the future.
        fingerprint = qHashMulti(fingerprint, stamp->modifiedAt, stamp->size);
        entry.modifiedAt = std::min(stamp->modifiedAt, now);
    }
    return fingerprint;
}

} // namespace qm
