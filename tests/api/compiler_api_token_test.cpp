/*
 * Checks how the API token is generated, stored on disk, read back and compared. loadOrCreate
 * either returns the trimmed text of a file that is already private or puts a freshly generated
 * token at that path, and the tests look at both the returned value and what is then on disk. The
 * first test works on the per-user path, whose folder other tests may share; the later file tests
 * pass a path in a temporary folder. The last test compares strings without touching files.
 */
#include "api/compiler_api_token.h"
#include "base/quillmarsh_storage_paths.h"

#include "support/scoped_umask.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

// Uses lstat, so a link reports its own type instead of its target's. A path that can't be read
// gives 0, which fails both the S_ISREG check and the comparison with 0600.
mode_t fileMode(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode;
}

bool isTokenText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(text).hasMatch();
}

TEST(CompilerAPIToken, CreatesAPrivateHexTokenInThePerUserFolderAndReusesIt)
{
    const QString path = QuillmarshStoragePaths::quillmarshDirectoryPath() + QStringLiteral("/compiler-api-token");
    EXPECT_EQ(CompilerAPIToken::tokenFilePath(), path);
    // loadOrCreate would return a token left by an earlier run, so the file has to go first for
    // creation to be tested.
    QFile::remove(path);

    const std::optional<QString> token = CompilerAPIToken::loadOrCreate();
    ASSERT_TRUE(token);
    EXPECT_TRUE(isTokenText(*token)) << token->toStdString();
    EXPECT_EQ(test::readFile(path), token->toUtf8());
    EXPECT_TRUE(S_ISREG(fileMode(path)));
    EXPECT_EQ(fileMode(path) & 0777, 0600u);
    EXPECT_EQ(CompilerAPIToken::loadOrCreate(), token);
    // No temporary file is left beside it (other tests' files may share the folder).
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList({QStringLiteral("*compiler-api-token*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("compiler-api-token")});
    EXPECT_NE(CompilerAPIToken::generate(), CompilerAPIToken::generate());
}

TEST(CompilerAPIToken, PrivateFilesAreReadAsTheyStand)
{
    struct Case {
        QByteArray content;
        mode_t mode;
        QString token;
    };
    // Private means no bits for group or others, so 0400 and 0700 both pass. Only the returned
    // token is trimmed; the file keeps its surrounding white space.
    const Case cases[] = {
        {" \thand-written\n", 0600, QStringLiteral("hand-written")},
        {"read-only-for-me", 0400, QStringLiteral("read-only-for-me")},
        {"owner-bits-unchecked", 0700, QStringLiteral("owner-bits-unchecked")},
    };
    for (const Case &c : cases) {
        const QString path = test::makeTempFolder() + QStringLiteral("/compiler-api-token");
        test::writeFile(path, c.content);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        EXPECT_EQ(CompilerAPIToken::loadOrCreate(path), c.token) << c.content.toStdString();
        EXPECT_EQ(test::readFile(path), c.content);
    }
}

TEST(CompilerAPIToken, ReplacesAnythingThatIsNotAPrivateRegularFileWithContent)
{
    // The link's target is itself private and has content, so that case can be turned down only
    // because the path is a link.
    const QString elsewhere = test::makeTempFolder() + QStringLiteral("/target");
    test::writeFile(elsewhere, "target-token");
    ::chmod(QFile::encodeName(elsewhere).constData(), 0600);

    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
    };
    auto fileWithMode = [](const QByteArray &content, mode_t mode) {
        return [content, mode](const QString &p) {
            test::writeFile(p, content);
            ::chmod(QFile::encodeName(p).constData(), mode);
        };
    };
    // Masked with 077, 0644 leaves 044 and 0620 leaves 020, so both count as shared. The directory
    // is not empty, so a plain rmdir or a rename over it would fail, and an ordinary open of the
    // fifo for reading would block without a writer.
    const Case cases[] = {
        {"readable by others", fileWithMode("shared-token", 0644)},
        {"writable by group", fileWithMode("group-token", 0620)},
        {"link to a private file", [&](const QString &p) { ASSERT_TRUE(QFile::link(elsewhere, p)); }},
        {"dangling link", [](const QString &p) { ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/token"), p)); }},
        {"empty", fileWithMode("", 0600)},
        {"blank", fileWithMode(" \n\t\n", 0600)},
        {"not UTF-8", fileWithMode("\xff\xfe\xfd", 0600)},
        {"directory", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inside"))); }},
        {"fifo", [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::makeTempFolder() + QStringLiteral("/compiler-api-token");
        c.make(path);
        const std::optional<QString> token = CompilerAPIToken::loadOrCreate(path);
        ASSERT_TRUE(token);
        EXPECT_TRUE(isTokenText(*token));
        EXPECT_TRUE(CompilerAPIToken::isRegularOwnerOnlyFile(path));
        EXPECT_EQ(fileMode(path) & 0777, 0600u);
        EXPECT_EQ(test::readFile(path), token->toUtf8());
    }
    // Replacing a link never writes through it.
    EXPECT_EQ(test::readFile(elsewhere), "target-token");
}

// A folder where the token file belongs is no token, and what it holds is not ours to
// delete: it is moved aside and the token written in its place.
TEST(CompilerAPIToken, AFolderAtTheTokenPathIsMovedAsideWithWhatItHolds)
{
    const QString folder = test::makeTempFolder();
    const QString path = folder + QStringLiteral("/compiler-api-token");
    test::writeFile(path + QStringLiteral("/notes/keep.txt"), "keep me");
    const std::optional<QString> token = CompilerAPIToken::loadOrCreate(path);
    ASSERT_TRUE(token);
    EXPECT_EQ(test::readFile(path), token->toUtf8());
    const QStringList aside = QDir(folder).entryList({QStringLiteral("compiler-api-token.unreadable-*")}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(folder + u'/' + aside.first() + QStringLiteral("/notes/keep.txt")), "keep me");
}

// The token file is created private: no file of the folder is ever seen readable by
// others, not even the temporary one the token is first written to.
TEST(CompilerAPIToken, NoFileIsEverReadableByOthersWhileTheTokenIsWritten)
{
    const QString folder = test::makeTempFolder();
    const QString path = folder + QStringLiteral("/compiler-api-token");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MODIFY), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> seen = 0;
    std::atomic<int> exposed = 0;
    std::thread observer([&] {
        alignas(inotify_event) char buffer[8192];
        while (!stop) {
            pollfd descriptor{watch, POLLIN, 0};
            // The 20 ms timeout lets the loop notice stop when no event arrives.
            if (::poll(&descriptor, 1, 20) <= 0)
                continue;
            const ssize_t length = ::read(watch, buffer, sizeof buffer);
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                // Records vary in length: a fixed header plus len bytes of padded name. Stepping
                // on before the checks below keeps a skipped record from being read for ever.
                offset += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0)
                    continue;
                struct stat status {};
                const QByteArray name = QFile::encodeName(folder) + '/' + event->name;
                // A temporary file may be renamed or gone by now; such events are not counted,
                // which is why the writer goes through many rounds.
                if (::lstat(name.constData(), &status) != 0)
                    continue;
                ++seen;
                if ((status.st_mode & 077) != 0)
                    ++exposed;
            }
        }
    });
    bool regenerated = true;
    {
        // A umask of 0 lets the mode asked for at creation reach the file as it is; a stricter
        // umask would hide a mode that is too open.
        const test::ScopedUmask noMask(0);
        for (int i = 0; i < 2000 && seen < 20 && regenerated; ++i)
            regenerated = CompilerAPIToken::regenerate(path).has_value();
    }
    // The observer is joined before any check can end the test.
    stop = true;
    // Destroying a std::thread that was not joined ends the process. The observer also polls watch
    // until it stops, so the descriptor is closed only afterwards.
    observer.join();
    ::close(watch);
    ASSERT_TRUE(regenerated);
    // Without at least one file examined, a zero in exposed would prove nothing.
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(exposed.load(), 0);
}

TEST(CompilerAPIToken, MatchesWholeTokensOnly)
{
    const QString token = CompilerAPIToken::generate();
    QString lastChanged = token;
    // Swaps the last digit for another hex digit, so the length and the first 63 characters stay
    // equal.
    lastChanged.back() = lastChanged.back() == u'0' ? u'1' : u'0';
    EXPECT_TRUE(CompilerAPIToken::matches(token, token));
    // Two null strings match, so telling a missing token apart is up to the caller.
    EXPECT_TRUE(CompilerAPIToken::matches(QString(), QString()));
    EXPECT_FALSE(CompilerAPIToken::matches(lastChanged, token));
    EXPECT_FALSE(CompilerAPIToken::matches(token.left(63), token));
    EXPECT_FALSE(CompilerAPIToken::matches(token + u'0', token));
    EXPECT_FALSE(CompilerAPIToken::matches(token.toUpper(), token));
    // Lengths are compared in UTF-8 bytes: "é" is two.
    EXPECT_FALSE(CompilerAPIToken::matches(QStringLiteral("é"), QStringLiteral("ee")));
}

} // namespace
} // namespace qm
