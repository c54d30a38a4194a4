/*
 * Remembers file identities in one process-wide table, keyed by cleaned absolute path, and
 * compares them with what is on disk now. The mutex guards the table alone; paths are worked out
 * and files examined outside it.
 */
#include "writable/data_file_identities.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qm {

DataFileIdentities &DataFileIdentities::shared()
{
    static DataFileIdentities identities;
    return identities;
}

QString DataFileIdentities::key(const QString &path)
{
    // Makes "/a/./b" and "/a/b" one entry. Symbolic links are not resolved, so a link and its
    // target stay separate.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void DataFileIdentities::remember(const QString &path, const FileIdentity &identity)
{
    const QString name = key(path);
    const std::lock_guard lock(m_mutex);
    m_identities.insert(name, identity);
}

void DataFileIdentities::forget(const QString &path)
{
    const QString name = key(path);
    const std::lock_guard lock(m_mutex);
    m_identities.remove(name);
}

bool DataFileIdentities::isUnchanged(const QString &path) const
{
    const QString name = key(path);
    std::optional<FileIdentity> remembered;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_identities.constFind(name);
        if (found == m_identities.constEnd())
            return false;
        // Copied out so that the lock is released before the file system is asked.
        remembered = *found;
    }
    return FileIdentity::of(path) == remembered;
}

} // namespace qm
