#include "desktop/file_stamp.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

FileStamp fileStampOf(const struct stat &status)
{
    return FileStamp{qint64(status.st_size), Date::fromTimespec(status.st_mtim), quint64(status.st_dev),
                     quint64(status.st_ino)};
}

std::optional<FileStamp> regularFileStamp(const QString &path)
{
    struct stat status {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return fileStampOf(status);
}

std::optional<StampedFileContent> readStampedFile(const QString &path, qint64 maximumSize)
{
    if (path.isEmpty())
        return std::nullopt;
    // O_NONBLOCK: a pipe swapped in after the stamp was taken must not stall the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maximumSize
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // The file may grow while we read: never take more than the limit.
    QByteArray bytes = file.read(maximumSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maximumSize)
        return std::nullopt;
    return StampedFileContent{fileStampOf(status), std::move(bytes)};
}

} // namespace qm
