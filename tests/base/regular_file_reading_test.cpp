#include "base/regular_file_reading.h"
#include "base/utf8.h"
#include "probes/dependency_manifests.h"
#include "writable/writable_files.h"

#include "support/pipe_files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Every file we read may be a pipe or a link to a device in a cloned project or a
// damaged data folder: opening a pipe would wait for a writer, and /dev/zero never ends.
TEST(RegularFileReading, OnlyRegularFilesAreRead)
{
    const QString folder = test::makeTempFolder(QStringLiteral("files"));
    const QString pipe = folder + QStringLiteral("/pipe");
    ASSERT_TRUE(test::makePipe(pipe));
    test::writeFile(folder + QStringLiteral("/plain.txt"), "text");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/plain.txt"), folder + QStringLiteral("/link.txt")));

    const struct {
        const char *name;
        std::optional<QByteArray> bytes;
        FileContents::Status status;
    } cases[] = {
        {"plain.txt", QByteArray("text"), FileContents::Status::read},
        {"link.txt", QByteArray("text"), FileContents::Status::read},
        {"zero", std::nullopt, FileContents::Status::unreadable},
        {"pipe", std::nullopt, FileContents::Status::unreadable},
        {"", std::nullopt, FileContents::Status::unreadable}, // the folder itself
        {"missing", std::nullopt, FileContents::Status::missing},
    };
    for (const auto &c : cases) {
        const QString path = folder + u'/' + QLatin1StringView(c.name);
        EXPECT_EQ(test::withoutWaitingOnPipes({pipe}, c.name, [&] { return readFileBytes(path); }), c.bytes) << c.name;
        EXPECT_EQ(test::withoutWaitingOnPipes({pipe}, c.name, [&] { return readWholeFile(path).status; }), c.status)
            << c.name;
    }

    // A project whose package.json is a pipe still lists its other manifests.
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    ASSERT_TRUE(test::makePipe(project + QStringLiteral("/package.json")));
    test::writeFile(project + QStringLiteral("/requirements.txt"), "flask==3.0\n");
    const auto entries = test::withoutWaitingOnPipes({project + QStringLiteral("/package.json")}, "manifests",
                                                     [&] { return loadDependencies(project, 100); });
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, QStringLiteral("flask"));
}

TEST(RegularFileReading, FileHeadStopsAtTheLimitAndSaysSo)
{
    const QString folder = test::makeTempFolder(QStringLiteral("head"));
    test::writeFile(folder + QStringLiteral("/ten.txt"), "0123456789");
    const struct {
        qsizetype limit;
        QByteArray bytes;
        bool truncated;
    } cases[] = {{4, "0123", true}, {10, "0123456789", false}, {64, "0123456789", false}, {0, "", true}};
    for (const auto &c : cases) {
        const std::optional<FileHead> head = readFileHead(folder + QStringLiteral("/ten.txt"), c.limit);
        ASSERT_TRUE(head) << c.limit;
        EXPECT_EQ(head->bytes, c.bytes) << c.limit;
        EXPECT_EQ(head->truncated, c.truncated) << c.limit;
    }
    EXPECT_FALSE(readFileHead(folder + QStringLiteral("/missing"), 4));
    EXPECT_FALSE(readFileHead(folder, 4));
}

// A text cut at a byte limit keeps whole lines, or whole characters when the cut falls
// inside its only line, so it still decodes as UTF-8.
TEST(Utf8, CutTextKeepsWholeLinesElseWholeCharacters)
{
    const struct {
        QByteArray bytes;
        qsizetype kept;
    } cases[] = {
        {"one\ntwo\nthr", 8},
        {"one\n", 4},
        {"abc", 3},
        {"ab\xC3", 2},            // the first byte of "é" alone
        {"ab\xC3\xA9", 4},        // "é" whole
        {"a\xE2\x82", 1},         // two bytes of "€"
        {"a\xF0\x9F\x98\x80", 5}, // a whole emoji
        {"a\xF0\x9F\x98", 1},
        {"", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(utf8PrefixEndingAtLine(c.bytes), c.kept) << c.bytes.toHex().constData();
        EXPECT_TRUE(decodeUtf8Strict(c.bytes.left(utf8PrefixEndingAtLine(c.bytes)))) << c.bytes.toHex().constData();
    }
}

} // namespace
} // namespace qm
