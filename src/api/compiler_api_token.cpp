#include "api/compiler_api_token.h"

#include "base/atomic_file.h"
#include "base/quillmarsh_storage_paths.h"
#include "base/utf8.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

std::mutex &tokenLock()
{
    static std::mutex lock;
    return lock;
}

// A hand-written token is a short line; anything this large is not a token file.
constexpr qsizetype maximumTokenFileSize = 64 * 1024;

bool isPrivateRegularFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && (status.st_mode & 077) == 0 && status.st_uid == geteuid();
}

// Opens without following a link and checks the opened file itself, so the file
// cannot be swapped between the check and the read. O_NONBLOCK keeps a FIFO planted
// at the path from blocking the open.
std::optional<QByteArray> readPrivateFile(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && isPrivateRegularFile(status) && status.st_size <= maximumTokenFileSize) {
        QByteArray bytes;
        char chunk[4096];
        for (;;) {
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                bytes.clear();
                break;
            }
            if (count == 0) {
                content = bytes;
                break;
            }
            bytes.append(chunk, count);
            if (bytes.size() > maximumTokenFileSize)
                break;
        }
    }
    ::close(fd);
    return content;
}

bool isFolder(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<QString> loadOrCreateLocked(const QString &path)
{
    if (const std::optional<QByteArray> bytes = readPrivateFile(path)) {
        if (const std::optional<QString> text = decodeUtf8Strict(*bytes)) {
            const QString token = text->trimmed();
            if (!token.isEmpty())
                return token;
        }
    }
    return CompilerAPIToken::regenerate(path);
}

} // namespace

QString CompilerAPIToken::tokenFilePath()
{
    return QuillmarshStoragePaths::quillmarshDirectoryPath() + QStringLiteral("/compiler-api-token");
}

std::optional<QString> CompilerAPIToken::loadOrCreate()
{
    return loadOrCreate(tokenFilePath());
}

std::optional<QString> CompilerAPIToken::loadOrCreate(const QString &path)
{
    const std::lock_guard guard(tokenLock());
    return loadOrCreateLocked(path);
}

bool CompilerAPIToken::isRegularOwnerOnlyFile(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return isPrivateRegularFile(status);
}

QString CompilerAPIToken::generate()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof words));
    return QString::fromLatin1(bytes.toHex());
}

std::optional<QString> CompilerAPIToken::regenerate(const QString &path)
{
    const QString token = generate();
    AtomicFile::Options options;
    options.mode = 0600u;
    const AtomicFile::Temporary written = AtomicFile::writeTemporaryBeside(path, token.toUtf8(), options);
    if (written.path.isEmpty())
        return std::nullopt;
    const QByteArray temporaryPath = QFile::encodeName(written.path);
    const QByteArray nativePath = QFile::encodeName(path);
    // A rename replaces a file or a link itself (never a link's target). A folder
    // cannot be replaced, and what it holds is not ours to delete: it is moved
    // aside, under its name and the time, and the token takes its place.
    bool placed = ::rename(temporaryPath.constData(), nativePath.constData()) == 0;
    if (!placed && isFolder(path) && moveUnreadableFileAside(path, Date::now()))
        placed = ::rename(temporaryPath.constData(), nativePath.constData()) == 0;
    if (!placed) {
        ::unlink(temporaryPath.constData());
        return std::nullopt;
    }
    if (!isRegularOwnerOnlyFile(path))
        return std::nullopt;
    return token;
}

bool CompilerAPIToken::matches(const QString &presented, const QString &required)
{
    const QByteArray a = presented.toUtf8();
    const QByteArray b = required.toUtf8();
    if (a.size() != b.size())
        return false;
    // No early exit: the time taken must not tell how much of a guess was right.
    volatile unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace qm
