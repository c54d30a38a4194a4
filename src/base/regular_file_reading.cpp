#include "base/regular_file_reading.h"

#include "base/utf8.h"

#include <QtCore/QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

bool openRegularFile(QFile &file, const QString &path)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer; reads of a regular file
    // ignore it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> readFileBytes(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<FileHead> readFileHead(const QString &path, qsizetype maxBytes)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    FileHead head;
    head.bytes = file.read(std::max<qsizetype>(maxBytes, 0) + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (head.bytes.size() > maxBytes) {
        head.bytes.truncate(std::max<qsizetype>(maxBytes, 0));
        head.truncated = true;
    }
    return head;
}

std::optional<QString> readUtf8File(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8Strict(*bytes);
}

} // namespace qm
