#pragma once

// File work of the writable modules: whole reads, atomic writes, per-user data files
// that are never written over when we could not read them, and guarded replacement
// of files that other programs (coding agents) edit while we run.

#include "base/atomic_file.h"
#include "base/date.h"
#include "base/regular_file_reading.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

struct FileContents {
    enum class Status { missing, unreadable, read };
    Status status = Status::missing;
    QByteArray bytes;
};

FileContents readWholeFile(const QString &path);

// "<label>:<1 or 0 for exists>:<mtime in seconds since 1970, with a fraction>:<size>",
// with 0.0 and 0 for what cannot be read. Costs one stat, no content.
QString fileFingerprintComponent(const QString &path, const QString &label);

// Writes the file whole through AtomicFile after creating its folder: nothing on
// success, else the reason ("No space left on device"), and the old file stays.
std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes,
                                           const AtomicFileOptions &options = {});

// Moves a file we could not read out of the way, within its folder, as
// "<base>.unreadable-<UTC time><.suffix>" (a number is added when that is taken).
// Returns the new path, or nullopt when the move failed.
std::optional<QString> moveUnreadableFileAside(const QString &path, Date now);
// The name moveUnreadableFileAside would give `path` at `now`, free for each of
// `suffixes` added to it (a file that moves with its companions, such as a database's
// log); nullopt when every name is taken.
std::optional<QString> unusedUnreadableAsidePath(const QString &path, Date now, const QStringList &suffixes);
// The same for a file kept aside for another reason: "<base>.<label>-<UTC time><.suffix>".
std::optional<QString> unusedAsidePath(const QString &path, Date now, const QString &label, const QStringList &suffixes);
// Moves `from` to `to` unless something is at `to` already. False then, or when it failed.
bool renameWithoutReplacing(const QString &from, const QString &to);

// Reads a per-user data file for its owner: `decode` gets the bytes and says whether it
// decoded them. A file decoded whole, unchanged while it was read, is then known to
// writeDataFileKeepingUnreadable as long as it stays as it is.
FileContents readDataFile(const QString &path, const std::function<bool(const QByteArray &)> &decode);

// Writes a per-user data file (it holds every project's data) but never over content
// we could not read: a file that cannot be read or that `isDecodable` rejects is moved
// aside first, and when that fails nothing is written. A file this process wrote last,
// or read and decoded (readDataFile), and that has kept its identity since (device,
// inode, size and times) is not read back to check it. Nothing when the file was
// written, else the reason it was not.
std::optional<QString> writeDataFileKeepingUnreadable(const QString &path, const QByteArray &bytes,
                                                      const std::function<bool(const QByteArray &)> &isDecodable,
                                                      Date now, const AtomicFileOptions &options = {});

enum class GuardedWriteResult { written, removed, unchanged, conflict, failed };

// Replaces (or, with nullopt, removes) a file that others may edit at any moment, only
// while it still holds what `isExpected` accepts: a file expected missing is created
// without ever replacing one that appeared; an existing file is swapped atomically with
// the new one and the swapped-out content checked again, so an edit that landed after
// the first check is put back instead of lost. `conflict` means their file stands.
GuardedWriteResult replaceFileIfUnchanged(const QString &path, const std::optional<QByteArray> &bytes,
                                          const std::function<bool(const FileContents &)> &isExpected);

} // namespace qm
