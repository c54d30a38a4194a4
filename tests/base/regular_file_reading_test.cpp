#include "base/regular_file_reading.h"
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

} // namespace
} // namespace qm
