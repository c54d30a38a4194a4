#pragma once

#include "base/date.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

QT_BEGIN_NAMESPACE
class QFile;
QT_END_NAMESPACE

namespace qm {

// Opens the file at `path` for reading when it is a regular file (links followed). A
// pipe or a device where a file is expected (a cloned project can hold either) would
// otherwise stall the reader until a writer comes, or never end, like /dev/zero.
// On failure `reason`, when given, gets the system's reason, or "Not a regular file".
bool openRegularFile(QFile &file, const QString &path, QString *reason = nullptr);
// Whether `path` names a regular file (links followed); false when nothing is there.
bool isRegularFile(const QString &path);

// The whole content of the regular file at `path`; nullopt when it is no regular file or
// cannot be opened or read (`reason`, when given, says why).
std::optional<QByteArray> readFileBytes(const QString &path, QString *reason = nullptr);
// At most the first `maxBytes` bytes of the regular file at `path`, and whether the
// file holds more; nullopt as for readFileBytes. Bounds the memory that an unexpectedly
// large file can take.
struct FileHead {
    QByteArray bytes;
    bool truncated = false;
};
std::optional<FileHead> readFileHead(const QString &path, qsizetype maxBytes);

// How much of a file decides whether it is binary: a NUL among its first 8 KB makes it
// so, as git and grep judge.
inline constexpr qsizetype binaryProbeBytes = 8 * 1024;
// readFileHead for text: also nullopt for a binary file, of which nothing past the first
// 8 KB is read (a sparse disk image would read as gigabytes of NULs).
std::optional<FileHead> readTextFileHead(const QString &path, qsizetype maxBytes);

// The file's text when it is readable and valid UTF-8, else nullopt.
std::optional<QString> readUtf8File(const QString &path);

// What changes with a file's content, from one stat: its modification time, to the
// nanosecond the file system keeps, and its size.
struct FileContentStamp {
    Date modifiedAt;
    qint64 size = 0;
};
// Nullopt when the file cannot be examined.
std::optional<FileContentStamp> fileContentStamp(const QString &path);

// The content modification time of fileContentStamp; nullopt when the file cannot be
// examined.
std::optional<Date> fileModificationDate(const QString &path);

} // namespace qm
