#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>

namespace qm {

// One state of one file, told apart from any other without reading it: the file itself
// (device and inode), its size, and its modification and change times to the
// nanosecond. A rename into place (an atomic write by anyone) gives a new inode; a write
// in place moves both times; a mode change, which can make a file unreadable, moves the
// change time.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedNanoseconds = 0;

    bool operator==(const FileIdentity &) const = default;

    // The regular file at `path` as it is now (links followed); nullopt when nothing is
    // there, it is no regular file or it cannot be examined.
    static std::optional<FileIdentity> of(const QString &path);
};

} // namespace qm
