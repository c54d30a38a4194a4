#pragma once

#include "base/date.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

struct stat;

namespace qm {

// What tells a file apart from its earlier self without reading it: size, content
// modification time and inode (a file replaced by rename gets a new inode even when
// size and time match). Readers keep their results while the stamp is unchanged.
struct FileStamp {
    qint64 size = 0;
    Date modifiedAt;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp &) const = default;
};

FileStamp fileStampOf(const struct stat &status);

// The stamp of the regular file at `path`; nullopt for anything else (a folder, a
// pipe, a device, or a symbolic link, which is not followed) and when it cannot be
// examined.
std::optional<FileStamp> regularFileStamp(const QString &path);

struct StampedFileContent {
    FileStamp stamp; // of the file the bytes came from
    QByteArray bytes;
};

// The whole content of the regular file at `path` (a symbolic link is not followed)
// when it holds at most `maximumSize` bytes; nullopt otherwise or on a read error.
std::optional<StampedFileContent> readStampedFile(const QString &path, qint64 maximumSize);

} // namespace qm
