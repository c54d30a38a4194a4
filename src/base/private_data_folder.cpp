#include "base/private_data_folder.h"

#include "base/atomic_file.h"
#include "base/quillmarsh_storage_paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::PrivateDataFolder {

namespace {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

// Both the home folder's and the test run's, so that the modes are the same under tests.
QStringList dataFolders()
{
    const QString home = cleanAbsolute(quillmarshHomeDirectoryPath());
    const QString used = cleanAbsolute(QuillmarshStoragePaths::quillmarshDirectoryPathWithoutCreating());
    return home == used ? QStringList{home} : QStringList{home, used};
}

// Takes group and other rights away from `path` when it is ours and has any. The owner's
// own rights stay as they are: a folder or file the user made unwritable stays so.
void tighten(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0 || status.st_uid != ::geteuid() || (status.st_mode & 077) == 0)
        return;
    if (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode))
        ::chmod(native.constData(), status.st_mode & 0700);
}

} // namespace

bool contains(const QString &path)
{
    const QString clean = cleanAbsolute(path);
    for (const QString &folder : dataFolders()) {
        if (clean == folder || clean.startsWith(folder + u'/'))
            return true;
    }
    return false;
}

bool makeFolder(const QString &folder)
{
    const QString clean = cleanAbsolute(folder);
    if (QFileInfo::exists(clean)) {
        if (QFileInfo(clean).isDir())
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (!contains(clean))
        return QDir().mkpath(clean);
    const QString parent = QFileInfo(clean).path();
    if (!makeFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || errno == EEXIST;
}

void tightenExisting()
{
    for (const QString &folder : dataFolders()) {
        struct stat status {};
        const QByteArray native = QFile::encodeName(folder);
        // A link in the folder's place is left alone: the folder is not ours to change.
        if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        tighten(folder);
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            tighten(folder + u'/' + entry);
    }
}

void removeLeftoverTemporaries()
{
    for (const QString &folder : dataFolders())
        AtomicFile::removeLeftovers(folder);
}

} // namespace qm::PrivateDataFolder
