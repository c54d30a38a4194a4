#include "probes/git_status_modification_times.h"

#include "base/regular_file_reading.h"
#include "probes/git_status.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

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

void readGitStatusModificationTimes(QList<GitStatusEntry> &entries, const QString &projectPath, Date now)
{
    if (entries.isEmpty())
        return;
    const std::optional<QString> top = gitWorkTreeTop(projectPath);
    for (GitStatusEntry &entry : entries) {
        entry.modifiedAt.reset();
        if (!top)
            continue;
        // Status paths are named from the top; an untracked folder ends in "/".
        if (const std::optional<Date> modified = fileModificationDate(*top + u'/' + gitCommandPath(entry.fileName)))
            entry.modifiedAt = std::min(*modified, now);
    }
}

} // namespace qm
