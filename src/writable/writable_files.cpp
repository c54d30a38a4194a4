#include "writable/writable_files.h"

#include "base/atomic_file.h"
#include "base/file_identity.h"
#include "base/number_text.h"
#include "base/private_data_folder.h"
#include "base/regular_file_reading.h"
#include "writable/data_file_identities.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

enum class RenameResult { ok, targetExists, targetMissing, unsupported, failed };

RenameResult classify(int result)
{
    if (result == 0)
        return RenameResult::ok;
    switch (errno) {
    case EEXIST: return RenameResult::targetExists;
    case ENOENT: return RenameResult::targetMissing;
    case EINVAL:
    case ENOSYS:
    case ENOTSUP: return RenameResult::unsupported;
    default: return RenameResult::failed;
    }
}

// Moves `from` to `to` unless something already exists at `to`.
RenameResult renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const RenameResult result = classify(::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                                                     RENAME_NOREPLACE));
    if (result != RenameResult::unsupported)
        return result;
    // File systems without the flag: a hard link fails the same way when `to` exists.
    const RenameResult linked = classify(::link(source.constData(), target.constData()));
    if (linked == RenameResult::ok)
        ::unlink(source.constData());
    return linked;
}

// Swaps the two files in one step.
RenameResult exchangeFiles(const QString &first, const QString &second)
{
    return classify(::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
                                QFile::encodeName(second).constData(), RENAME_EXCHANGE));
}

QString siblingName(const QString &path, const QString &purpose)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + purpose + u'.'
        + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

FileContents readWholeFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {FileContents::Status::missing, {}};
    std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return {FileContents::Status::unreadable, {}};
    return {FileContents::Status::read, std::move(*bytes)};
}

QString fileFingerprintComponent(const QString &path, const QString &label)
{
    struct stat status {};
    const bool examined = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    const double modified = examined
        ? double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9
        : 0.0;
    const qint64 size = examined ? qint64(status.st_size) : 0;
    return label + (QFileInfo::exists(path) ? QStringLiteral(":1:") : QStringLiteral(":0:"))
        + shortestNumberText(modified) + u':' + QString::number(size);
}

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes,
                                           const AtomicFileOptions &options)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateDataFolder::makeFolder(folder))
        return folder + QStringLiteral(": ") + qt_error_string(errno);
    return AtomicFile::write(path, bytes, options);
}

namespace {

// "<base>.unreadable-<UTC time><.suffix>", then with "-2", "-3" ... before the suffix.
QStringList asideCandidates(const QString &path, Date now, const QString &label = QStringLiteral("unreadable"))
{
    const QFileInfo info(path);
    const QString stamp = now.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = info.absolutePath() + u'/' + info.completeBaseName() + u'.' + label + u'-' + stamp;
    QStringList candidates;
    for (int attempt = 1; attempt < 100; ++attempt)
        candidates.append(base + (attempt == 1 ? QString() : u'-' + QString::number(attempt)) + suffix);
    return candidates;
}

} // namespace

std::optional<QString> moveUnreadableFileAside(const QString &path, Date now)
{
    for (const QString &candidate : asideCandidates(path, now)) {
        switch (renameNoReplace(path, candidate)) {
        case RenameResult::ok: return candidate;
        case RenameResult::targetExists: continue;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> unusedUnreadableAsidePath(const QString &path, Date now, const QStringList &suffixes)
{
    return unusedAsidePath(path, now, QStringLiteral("unreadable"), suffixes);
}

std::optional<QString> unusedAsidePath(const QString &path, Date now, const QString &label, const QStringList &suffixes)
{
    for (const QString &candidate : asideCandidates(path, now, label)) {
        const bool taken = std::any_of(suffixes.cbegin(), suffixes.cend(), [&](const QString &suffix) {
            return QFileInfo::exists(candidate + suffix) || QFileInfo(candidate + suffix).isSymLink();
        });
        if (!taken)
            return candidate;
    }
    return std::nullopt;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    return renameNoReplace(from, to) == RenameResult::ok;
}

FileContents readDataFile(const QString &path, const std::function<bool(const QByteArray &)> &decode)
{
    const std::optional<FileIdentity> before = FileIdentity::of(path);
    FileContents contents = readWholeFile(path);
    // The bytes are those of one state of the file only when nothing changed it meanwhile.
    const bool steady = before && before->size == contents.bytes.size() && FileIdentity::of(path) == before;
    if (contents.status == FileContents::Status::read && decode(contents.bytes) && steady)
        DataFileIdentities::shared().remember(path, *before);
    else
        DataFileIdentities::shared().forget(path);
    return contents;
}

std::optional<QString> writeDataFileKeepingUnreadable(const QString &path, const QByteArray &bytes,
                                                      const std::function<bool(const QByteArray &)> &isDecodable,
                                                      Date now, const AtomicFileOptions &options)
{
    DataFileIdentities &known = DataFileIdentities::shared();
    // Our own file decodes as it did: with a long history the daily-activity file is
    // megabytes, and reading and decoding it back before every write kept a quit waiting.
    if (!known.isUnchanged(path)) {
        const FileContents current = readWholeFile(path);
        const bool keep = current.status == FileContents::Status::unreadable
            || (current.status == FileContents::Status::read && !isDecodable(current.bytes));
        if (keep && !moveUnreadableFileAside(path, now))
            return path + QStringLiteral(" could not be read nor moved aside; it was left unchanged.");
    }
    if (std::optional<QString> error = writeFileAtomically(path, bytes, options))
        return error;
    // Looked at right after the rename: a file that another process renamed into place
    // within that instant (of its size) would pass for ours once.
    const std::optional<FileIdentity> written = FileIdentity::of(path);
    if (written && written->size == bytes.size())
        known.remember(path, *written);
    else
        known.forget(path);
    return std::nullopt;
}

GuardedWriteResult replaceFileIfUnchanged(const QString &path, const std::optional<QByteArray> &bytes,
                                          const std::function<bool(const FileContents &)> &isExpected)
{
    const FileContents current = readWholeFile(path);
    if (!isExpected(current))
        return GuardedWriteResult::conflict;

    if (!bytes) {
        if (current.status == FileContents::Status::missing)
            return GuardedWriteResult::unchanged;
        // Take the file out of place first and look at what we took: an edit that
        // landed after the check above goes back instead of being deleted.
        const QString taken = siblingName(path, QStringLiteral("removing"));
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(taken).constData()) != 0)
            return errno == ENOENT ? GuardedWriteResult::unchanged : GuardedWriteResult::failed;
        if (isExpected(readWholeFile(taken))) {
            QFile::remove(taken);
            return GuardedWriteResult::removed;
        }
        // A newer file in its place supersedes the one we took, as their own rewrite would.
        if (renameNoReplace(taken, path) == RenameResult::targetExists)
            QFile::remove(taken);
        return GuardedWriteResult::conflict;
    }

    const AtomicFile::Temporary written = AtomicFile::writeTemporaryBeside(path, *bytes);
    if (written.path.isEmpty())
        return GuardedWriteResult::failed;
    const QString &temporary = written.path;

    if (current.status == FileContents::Status::missing) {
        switch (renameNoReplace(temporary, path)) {
        case RenameResult::ok: return GuardedWriteResult::written;
        case RenameResult::targetExists:
            QFile::remove(temporary);
            return GuardedWriteResult::conflict;
        default:
            QFile::remove(temporary);
            return GuardedWriteResult::failed;
        }
    }

    switch (exchangeFiles(temporary, path)) {
    case RenameResult::ok:
        break;
    case RenameResult::targetMissing:
        // Deleted since the check: that is an edit too.
        QFile::remove(temporary);
        return GuardedWriteResult::conflict;
    case RenameResult::unsupported:
        // Without an atomic swap, check once more as late as possible.
        if (!isExpected(readWholeFile(path))) {
            QFile::remove(temporary);
            return GuardedWriteResult::conflict;
        }
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            QFile::remove(temporary);
            return GuardedWriteResult::failed;
        }
        return GuardedWriteResult::written;
    default:
        QFile::remove(temporary);
        return GuardedWriteResult::failed;
    }

    // The temporary path now holds what was in place at the moment of the swap.
    if (isExpected(readWholeFile(temporary))) {
        QFile::remove(temporary);
        return GuardedWriteResult::written;
    }
    // An edit landed between the check and the swap: give it back.
    exchangeFiles(temporary, path);
    const FileContents left = readWholeFile(temporary);
    if (left.status == FileContents::Status::read && left.bytes != *bytes) {
        // An even newer edit arrived between the two swaps; it belongs in place.
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
    } else {
        QFile::remove(temporary);
    }
    return GuardedWriteResult::conflict;
}

} // namespace qm
