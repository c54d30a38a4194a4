#include "base/atomic_file.h"

#include "base/private_data_folder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// What the test seams ask of one write, read once per write so that they cost two
// atomic loads when no test uses them.
struct Injection {
    std::optional<AtomicFile::Step> step;
    int error = 0;
    std::function<void(AtomicFile::Step)> reached;

    // Whether `at` fails; errno is then set as the system call would have set it.
    bool fails(AtomicFile::Step at) const
    {
        if (step != at)
            return false;
        errno = error;
        return true;
    }

    void reach(AtomicFile::Step at) const
    {
        if (reached)
            reached(at);
    }
};

std::atomic<bool> g_injecting = false;
std::atomic<bool> g_watching = false;
std::mutex g_injectionMutex;
Injection g_injection;
QString g_injectionPath;
std::function<void(AtomicFile::Step)> g_reached;

Injection injectionFor(const QString &path)
{
    if (!g_injecting.load(std::memory_order_relaxed) && !g_watching.load(std::memory_order_relaxed))
        return {};
    const std::lock_guard lock(g_injectionMutex);
    Injection injection;
    if (g_injectionPath.isEmpty() || g_injectionPath == path)
        injection = g_injection;
    injection.reached = g_reached;
    return injection;
}

// The name shape of a temporary: "." + the file's name + "." + 32 lower-case hex digits
// (QUuid's Id128) + ".tmp". Only names of exactly this shape are ever removed as leftovers.
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t temporaryHexLength = 32;

QString temporaryNameBeside(const QFileInfo &target)
{
    return target.path() + QStringLiteral("/.") + target.fileName() + u'.'
        + QUuid::createUuid().toString(QUuid::Id128)
        + QLatin1StringView(temporarySuffix.data(), qsizetype(temporarySuffix.size()));
}

bool isTemporaryName(std::string_view name)
{
    const std::size_t tail = 1 + temporaryHexLength + temporarySuffix.size();
    // A leading dot, a name of at least one character, then the tail.
    if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(temporarySuffix))
        return false;
    const std::string_view hex = name.substr(name.size() - temporarySuffix.size() - temporaryHexLength,
                                             temporaryHexLength);
    return name[name.size() - tail] == '.' && std::all_of(hex.begin(), hex.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` (in `folder`, a descriptor or AT_FDCWD) still is the file open as `fd`.
bool stillNamed(int fd, int folder, const char *name)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(opened, named);
}

QString reason(int error)
{
    return qt_error_string(error);
}

// The file a chain of symlinks ends at (the path itself when it is none); a dangling
// link gives the path it points at, where the file is then made.
std::optional<QString> finalTarget(const QString &path, int *error)
{
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QByteArray native = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        QByteArray target(qsizetype(PATH_MAX), Qt::Uninitialized);
        const ssize_t length = ::readlink(native.constData(), target.data(), size_t(target.size()));
        if (length < 0) {
            *error = errno;
            return std::nullopt;
        }
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        // Not cleaned: the kernel resolves ".." after a linked folder physically.
        current = next.startsWith(u'/') ? next : QFileInfo(current).path() + u'/' + next;
    }
    *error = ELOOP;
    return std::nullopt;
}

// The mode of the new file: the one asked for; 0600 for a file the program names in a
// data folder; else the mode of the file it replaces; none for a new file elsewhere.
std::optional<unsigned> modeFor(const QString &namedPath, const struct stat *existing,
                                const AtomicFile::Options &options)
{
    if (options.mode)
        return options.mode;
    if (PrivateDataFolder::contains(namedPath))
        return 0600u;
    if (existing)
        return unsigned(existing->st_mode & 0777);
    return std::nullopt;
}

// 0 when every byte was written, else the error.
int writeAll(int fd, const QByteArray &bytes, const Injection &injection)
{
    injection.reach(AtomicFile::Step::write);
    if (injection.fails(AtomicFile::Step::write))
        return errno;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        written += count;
    }
    return 0;
}

// Writes, syncs and closes; 0 or the first error.
int fill(int fd, const QByteArray &bytes, const Injection &injection)
{
    int error = writeAll(fd, bytes, injection);
    if (error == 0) {
        injection.reach(AtomicFile::Step::sync);
        if (injection.fails(AtomicFile::Step::sync) || ::fsync(fd) != 0)
            error = errno;
    }
    // A network file system may report a failed write only when the file is closed.
    // Linux closes the descriptor even when close is interrupted. The temporary's lock
    // is held by a second descriptor and stays.
    injection.reach(AtomicFile::Step::close);
    const int closeError = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    if (error == 0 && injection.fails(AtomicFile::Step::close))
        error = errno;
    return error != 0 ? error : closeError;
}

// A new temporary, open for writing, and a second descriptor that holds its lock after
// the first is closed.
struct CreatedTemporary {
    QString path; // empty on failure
    int fd = -1;
    AtomicFile::TemporaryLock lock;
    int error = 0;
};

// Locks the new file and checks that its name still is this file: another process's
// start may have found it before the lock and removed it. False when that happened, or
// when someone else holds the lock (such a start, about to remove it): the file is then
// removed here if it is still there, and the write goes on under a new name. A file
// system without locks lets the write go on: there no start can lock, so none removes.
bool claim(int fd, const QByteArray &name)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        if (stillNamed(fd, AT_FDCWD, name.constData()))
            ::unlink(name.constData());
        return false;
    }
    return stillNamed(fd, AT_FDCWD, name.constData());
}

CreatedTemporary createTemporary(const QFileInfo &target, const std::optional<unsigned> &mode,
                                 const Injection &injection)
{
    injection.reach(AtomicFile::Step::create);
    // A lost claim means a start's clean-up found the file in the instant before its
    // lock. A start lists the folder once, so it takes at most one name from a write;
    // the bound holds against clean-ups run in a loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = temporaryNameBeside(target);
        const QByteArray native = QFile::encodeName(path);
        // Owner-only from the start when a mode is set, so no other user can open it
        // before the mode is given.
        const int fd = injection.fails(AtomicFile::Step::create)
            ? -1
            : ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
        if (fd < 0)
            return {QString(), -1, {}, errno};
        if (!claim(fd, native)) {
            ::close(fd);
            continue;
        }
        const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (lock < 0) {
            const int error = errno;
            ::unlink(native.constData());
            ::close(fd);
            return {QString(), -1, {}, error};
        }
        return {path, fd, AtomicFile::TemporaryLock(lock), 0};
    }
    return {QString(), -1, {}, EWOULDBLOCK};
}

AtomicFile::Temporary writeTemporary(const QString &path, const QByteArray &bytes, const AtomicFile::Options &options,
                                     const Injection &injection)
{
    struct stat status {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
    const std::optional<unsigned> mode = modeFor(path, exists ? &status : nullptr, options);

    CreatedTemporary created = createTemporary(QFileInfo(path), mode, injection);
    if (created.fd < 0)
        return {QString(), reason(created.error), {}};
    // Best effort: where modes cannot be set the file stays owner-only.
    if (mode && *mode != 0600)
        ::fchmod(created.fd, mode_t(*mode));
    if (const int error = fill(created.fd, bytes, injection)) {
        ::unlink(QFile::encodeName(created.path).constData());
        return {QString(), reason(error), {}};
    }
    return {created.path, QString(), std::move(created.lock)};
}

// Removes `name` from `folder` when it is a leftover: a regular file of this user that
// no write holds locked. It is looked at before it is opened (a pipe or a device is
// never opened), and the name is checked again under the lock, right before it goes.
void removeIfLeftOver(int folder, const char *name)
{
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
        || named.st_uid != ::geteuid())
        return;
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && stillNamed(fd, folder, name))
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

} // namespace

AtomicFile::Outcome AtomicFile::replace(const QString &path, const QByteArray &bytes, const Options &options)
{
    const auto notReplaced = [](int error) { return Outcome{false, reason(error)}; };
    int error = 0;
    const std::optional<QString> target = finalTarget(path, &error);
    if (!target)
        return notReplaced(error);
    const QByteArray nativeTarget = QFile::encodeName(*target);
    struct stat status {};
    if (::stat(nativeTarget.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return notReplaced(EISDIR);
        if (::access(nativeTarget.constData(), W_OK) != 0)
            return notReplaced(errno);
    }
    // The mode follows the name the program uses: a linked data file stays private.
    Options resolved = options;
    if (!resolved.mode && PrivateDataFolder::contains(path))
        resolved.mode = 0600u;
    const Injection injection = injectionFor(*target);
    // Holds the temporary's lock until it is renamed or removed.
    const Temporary temporary = writeTemporary(*target, bytes, resolved, injection);
    if (temporary.path.isEmpty())
        return {false, temporary.error};
    const QByteArray nativeTemporary = QFile::encodeName(temporary.path);
    injection.reach(Step::rename);
    if (injection.fails(Step::rename)
        || ::rename(nativeTemporary.constData(), nativeTarget.constData()) != 0) {
        error = errno;
        ::unlink(nativeTemporary.constData());
        return notReplaced(error);
    }
    if (options.syncFolder) {
        injection.reach(Step::syncFolder);
        const QString folder = QFileInfo(*target).path();
        error = injection.fails(Step::syncFolder) ? folderSyncResult(errno) : syncFolder(folder);
        if (error != 0)
            return {true, reason(error)};
    }
    return {true, std::nullopt};
}

std::optional<QString> AtomicFile::write(const QString &path, const QByteArray &bytes, const Options &options)
{
    return replace(path, bytes, options).error;
}

int AtomicFile::folderSyncResult(int error)
{
    switch (error) {
    case EINVAL:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
        return 0;
    default: return error;
    }
}

int AtomicFile::syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : folderSyncResult(errno);
    ::close(fd);
    return error;
}

AtomicFile::Temporary AtomicFile::writeTemporaryBeside(const QString &path, const QByteArray &bytes,
                                                       const Options &options)
{
    return writeTemporary(path, bytes, options, injectionFor(path));
}

void AtomicFile::removeLeftovers(const QString &folder)
{
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return;
    // Collected first: the listing of a folder that changes while it is read may skip
    // names or give them twice.
    std::vector<QByteArray> candidates;
    while (const dirent *entry = ::readdir(listing)) {
        if (isTemporaryName(entry->d_name))
            candidates.emplace_back(entry->d_name);
    }
    for (const QByteArray &name : candidates)
        removeIfLeftOver(::dirfd(listing), name.constData());
    ::closedir(listing);
}

AtomicFile::TemporaryLock::TemporaryLock(TemporaryLock &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

AtomicFile::TemporaryLock &AtomicFile::TemporaryLock::operator=(TemporaryLock &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

AtomicFile::TemporaryLock::~TemporaryLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

AtomicFile::InjectedFailure::InjectedFailure(Step step, int error, const QString &path)
{
    const std::lock_guard lock(g_injectionMutex);
    g_injection = {step, error};
    g_injectionPath = path;
    g_injecting.store(true);
}

AtomicFile::InjectedFailure::~InjectedFailure()
{
    const std::lock_guard lock(g_injectionMutex);
    g_injecting.store(false);
    g_injection = {};
    g_injectionPath.clear();
}

AtomicFile::StepWatch::StepWatch(std::function<void(Step)> reached)
{
    const std::lock_guard lock(g_injectionMutex);
    g_reached = std::move(reached);
    g_watching.store(true);
}

AtomicFile::StepWatch::~StepWatch()
{
    const std::lock_guard lock(g_injectionMutex);
    g_watching.store(false);
    g_reached = nullptr;
}

QString notSavedText(const QString &reason)
{
    return QStringLiteral("Not saved: ") + reason;
}

} // namespace qm
