/*
 * Reads files in whole or in part, after a check that they are regular files. openRegularFile
 * opens and checks, and the readers build on it, directly or through readFileBytes: after reading
 * they ask the QFile for an error, because a failed read and an empty file can both give no bytes.
 * The stamp functions and isRegularFile only stat the path and open nothing.
 */
#include "base/regular_file_reading.h"

#include "base/utf8.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

bool openRegularFile(QFile &file, const QString &path, QString *reason)
{
    const auto fail = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Without O_NONBLOCK, opening a pipe waits for a writer; reads of a regular file
    // ignore it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("Not a regular file"));
    }
    // AutoCloseHandle makes the QFile close the descriptor later; when open fails it is still ours
    // to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

bool isRegularFile(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<QByteArray> readFileBytes(const QString &path, QString *reason)
{
    QFile file;
    if (!openRegularFile(file, path, reason))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

std::optional<FileHead> readFileHead(const QString &path, qsizetype maxBytes)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    FileHead head;
    // One byte more than asked tells a longer file from one that just fits: with maxBytes 10, 11
    // bytes read mean truncated and 10 mean whole.
    head.bytes = file.read(std::max<qsizetype>(maxBytes, 0) + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (head.bytes.size() > maxBytes) {
        head.bytes.truncate(std::max<qsizetype>(maxBytes, 0));
        head.truncated = true;
    }
    return head;
}

std::optional<FileHead> readTextFileHead(const QString &path, qsizetype maxBytes)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    const qsizetype wanted = std::max<qsizetype>(maxBytes, 0) + 1;
    FileHead head;
    head.bytes = file.read(binaryProbeBytes);
    if (file.error() != QFileDevice::NoError || head.bytes.contains('\0'))
        return std::nullopt;
    // The probe may already hold enough: with maxBytes 100 its 8192 bytes are cut to 100, though a
    // NUL at byte 5000 still refuses the file. With maxBytes 20000, 20001 are wanted and up to
    // 11809 more are read.
    if (head.bytes.size() < wanted && !file.atEnd())
        head.bytes.append(file.read(wanted - head.bytes.size()));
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

std::optional<FileContentStamp> fileContentStamp(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileContentStamp{Date::fromTimespec(status.st_mtim), qint64(status.st_size)};
}

std::optional<Date> fileModificationDate(const QString &path)
{
    const std::optional<FileContentStamp> stamp = fileContentStamp(path);
    return stamp ? std::optional(stamp->modifiedAt) : std::nullopt;
}

} // namespace qm
