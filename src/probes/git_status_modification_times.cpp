#include "probes/git_status_modification_times.h"

#include "base/regular_file_reading.h"
#include "probes/git_status.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHashFunctions>

namespace qm {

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
        // One stat per file: a second one would double the cost of every refresh of a
        // long status list.
        const std::optional<FileContentStamp> stamp =
            top ? fileContentStamp(*top + u'/' + gitCommandPath(entry.fileName)) : std::nullopt;
        const bool tracked = entry.status != GitFileStatus::untracked;
        if (tracked)
            fingerprint = qHashMulti(fingerprint, stamp.has_value());
        if (!stamp)
            continue;
        // The clamped time would move on every read of a file dated in the future.
        if (tracked)
            fingerprint = qHashMulti(fingerprint, stamp->modifiedAt, stamp->size);
        entry.modifiedAt = std::min(stamp->modifiedAt, now);
    }
    return fingerprint;
}

} // namespace qm
