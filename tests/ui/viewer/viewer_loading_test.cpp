/*
 * Exercises the code that turns files, command output and git status entries into what the viewer
 * shows. The file tests write real bytes to a temporary folder and compare the whole returned
 * string, so a cut, its marker line and the unreadable-file text are checked exactly. The command
 * tests run real programs through runners that carry a byte limit. The path tests feed in names as
 * git prints them and expect a path under the root or nothing.
 */
#include "probes/file_preview.h"
#include "ui/viewer/viewer_loading.h"

#include "support/git_test_repository.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ViewerLoading, FilesAreReadUpToTheLimitCutAtALineEnd)
{
    const QString folder = test::makeTempFolder(QStringLiteral("files"));
    test::writeFile(folder + QStringLiteral("/small.txt"), "one\ntwo\n");
    test::writeFile(folder + QStringLiteral("/long.txt"), "line one\nline two\nline three\n");
    test::writeFile(folder + QStringLiteral("/oneline.txt"), "abcdefghij");
    test::writeFile(folder + QStringLiteral("/binary.bin"), QByteArray("\xff\xfe\x00", 3));
    // The limit counts bytes, and the cut moves back to the last line end inside it: 20 bytes of
    // long.txt stop at "li" of the third line, so the 18 bytes of two whole lines remain.
    // oneline.txt has no line end to go back to and is cut at byte 4. The empty name makes the
    // path the folder itself.
    const struct {
        const char *name;
        qsizetype limit;
        QString text;
    } cases[] = {
        {"small.txt", 64, QStringLiteral("one\ntwo\n")},
        {"long.txt", 20, QStringLiteral("line one\nline two\n(file truncated at 8 MB)")},
        {"oneline.txt", 4, QStringLiteral("abcd\n(file truncated at 8 MB)")},
        {"binary.bin", 64, unableToReadFileText},
        {"missing.txt", 64, unableToReadFileText},
        {"", 64, unableToReadFileText},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readViewerFile(folder + u'/' + QString::fromUtf8(c.name), c.limit), c.text) << c.name;
}

// The bytes this process has read through system calls so far.
qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A NUL among the first 8 KB makes a file binary: it shows the one unreadable line, and
// nothing past those 8 KB is read.
TEST(ViewerLoading, BinaryFilesAreToldByTheirFirstEightKilobytes)
{
    const QString folder = test::makeTempFolder(QStringLiteral("binary"));
    const QString sparse = folder + QStringLiteral("/disk.img");
    // A sparse file takes next to no disk space and reads as zeros, so its very first byte marks
    // it as binary.
    test::shellOk(QStringLiteral("truncate -s 2G disk.img"), folder);
    const qint64 before = bytesReadByProcess();
    ASSERT_GE(before, 0);
    EXPECT_EQ(readViewerFile(sparse), unableToReadFileText);
    // The counter covers the whole process, including the reads of /proc/self/io itself, so 1 MB
    // of slack is left; reading even 8 MB would go past it.
    EXPECT_LT(bytesReadByProcess() - before, 1024 * 1024);

    QByteArray lastProbeByte(8 * 1024, 'a');
    lastProbeByte[8 * 1024 - 1] = '\0';
    test::writeFile(folder + QStringLiteral("/late.bin"), lastProbeByte);
    // The limit of 64 bytes doesn't shorten the probe: the NUL at index 8191 still decides.
    EXPECT_EQ(readViewerFile(folder + QStringLiteral("/late.bin"), 64), unableToReadFileText);
    // Past the first 8 KB a NUL is text like any other character.
    const QByteArray afterProbe = QByteArray(8 * 1024, 'a') + QByteArray("\0b", 2);
    test::writeFile(folder + QStringLiteral("/after.txt"), afterProbe);
    EXPECT_EQ(readViewerFile(folder + QStringLiteral("/after.txt")), QString::fromUtf8(afterProbe));
}

TEST(ViewerLoading, PatchesPastTheLimitEndWithTheTruncationLine)
{
    const CommandRunner run = viewerCommandRunner(24);
    // The first four lines take 5 + 5 + 7 + 6 = 23 bytes, so byte 24 is the plus sign of the fifth
    // and is dropped with its line. The shell still has its sleep ahead when the output passes the
    // limit, and the result must count as a success all the same.
    const CommandResult cut =
        run({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("printf '+one\\n+two\\n+three\\n+four\\n+five\\n'; sleep 5")}, 8);
    EXPECT_EQ(cut.stdout, QStringLiteral("+one\n+two\n+three\n+four\n(diff truncated at 8 MB)"));
    EXPECT_TRUE(cut.succeeded());
    EXPECT_EQ(run({QStringLiteral("printf"), QStringLiteral("+one\\n")}, 8).stdout, QStringLiteral("+one\n"));

    // A caller's own, smaller limit is not ours to mark.
    const CommandResult preview = viewerLimitedRunner(24)({QStringLiteral("printf"), QStringLiteral("abcdefgh")}, 8, 4);
    EXPECT_TRUE(preview.truncated);
    EXPECT_EQ(preview.stdout, QStringLiteral("abcd"));
}

// git names odd files in quotes and renames as "old -> new"; the file that opens is the
// real one, inside the repository.
TEST(ViewerLoading, StatusEntriesResolveToTheirRealPathInsideTheRoot)
{
    const test::GitTestRepository repository = test::GitTestRepository::create();
    const QString root = QDir(repository.path()).canonicalPath();
    repository.write(QStringLiteral("café.txt"), "x");
    repository.write(QStringLiteral("new name.txt"), "x");
    // The octal escapes \303\251 are the two UTF-8 bytes of é. src/a.c is not written here, so a
    // path resolves without its file having to exist.
    const struct {
        QString fileName;
        std::optional<QString> root;
        std::optional<QString> path;
    } cases[] = {
        {QStringLiteral("\"caf\\303\\251.txt\""), root, root + QStringLiteral("/café.txt")},
        {QStringLiteral("\"old name.txt\" -> \"new name.txt\""), root, root + QStringLiteral("/new name.txt")},
        {QStringLiteral("src/a.c"), root, root + QStringLiteral("/src/a.c")},
        {QStringLiteral("../escape.txt"), root, std::nullopt},
        {QStringLiteral("a.txt"), std::nullopt, std::nullopt},
        {QString(), root, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gitStatusEntryPath(c.fileName, c.root), c.path) << c.fileName.toStdString();
}

TEST(ViewerLoading, FileDiffWithoutARootSaysSo)
{
    EXPECT_EQ(loadViewerFileDiff({QStringLiteral("a.txt"), GitFileStatus::modified, QString()}, std::nullopt),
              QStringLiteral("(no git root)"));
}

} // namespace
} // namespace qm
