/*
 * Puts what lstat finds at a path into words, testing one file type after another.
 */
#include "base/non_regular_file_text.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace qm {

std::optional<QString> nonRegularFileText(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        // A missing parent folder and an empty path give ENOENT as well, so both read as "does not
        // exist".
        if (errno == ENOENT)
            return QStringLiteral("does not exist");
        return QStringLiteral("cannot be looked at (%1)").arg(qt_error_string(errno));
    }
    if (S_ISREG(status.st_mode))
        return std::nullopt;
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("is a folder");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("is a symbolic link to %1").arg(QFileInfo(path).symLinkTarget());
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("is a named pipe");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("is a socket");
    // With the types above ruled out, character and block devices remain.
    return QStringLiteral("is a device");
}

} // namespace qm
