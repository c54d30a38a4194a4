/*
 * Condenses one stat call into a value that compares by its fields, so a changed or replaced file
 * can be noticed without opening it.
 */
#include "base/file_identity.h"

#include <QtCore/QFile>

#include <sys/stat.h>

namespace qm {

namespace {

qint64 nanoseconds(const struct timespec &time)
{
    // Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_nsec);
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                        nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

} // namespace qm
