/*
 * Checks where the storage folders are placed, using temporary folders for HOME and TMPDIR so that
 * the results depend on the variables each test sets. The first test covers the redirect during a
 * test run, the other two the normal location with the test-run key removed. Asking for the
 * quillmarsh path also creates that folder, while asking for the legacy path creates nothing, so
 * the checks on disk come after the calls.
 */
#include "base/quillmarsh_storage_paths.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Paths are compared as std::string so that a failed expectation prints them readably.
std::string text(const QString &path)
{
    return path.toStdString();
}

// Each key alone marks a test run, whatever its value; the redirect moves both folders
// under the temporary folder and creates only the data folder, there.
TEST(QuillmarshStoragePaths, AnyTestRunKeyMovesTheFoldersUnderTheTemporaryFolder)
{
    const char *keys[] = {"XCTestConfigurationFilePath", "XCTestSessionIdentifier", "XCTestBundlePath",
                          "QUILLMARSH_TEST_RUN"};
    for (const char *marked : keys) {
        // The guards have to outlive the inner loop, because the variables must hold their state
        // through every check of this round. They end with the round, before the next key is
        // marked.
        std::vector<std::unique_ptr<test::ScopedEnvironmentVariable>> environment;
        // The marked key is set to an empty value and the other three are removed, so a redirect
        // can come from that key alone. The comparison is between pointers, which works because
        // both loops take them from the same array.
        for (const char *key : keys)
            environment.push_back(std::make_unique<test::ScopedEnvironmentVariable>(
                key, key == marked ? std::optional<QByteArray>(QByteArray()) : std::nullopt));
        const QString temporary = test::makeTempFolder(QStringLiteral("tmp"));
        const test::ScopedEnvironmentVariable tmpdir("TMPDIR", temporary.toLocal8Bit());
        const QString home = test::makeTempFolder(QStringLiteral("home"));
        const test::ScopedEnvironmentVariable homeVariable("HOME", home.toLocal8Bit());

        EXPECT_EQ(text(QuillmarshStoragePaths::quillmarshDirectoryPath()), text(temporary + QStringLiteral("/quillmarsh-tests"))) << marked;
        EXPECT_EQ(text(QuillmarshStoragePaths::legacyMorvendaleDirectoryPath()), text(temporary + QStringLiteral("/morvendale-tests"))) << marked;
        EXPECT_TRUE(QFileInfo(temporary + QStringLiteral("/quillmarsh-tests")).isDir()) << marked;
        EXPECT_FALSE(QFileInfo::exists(temporary + QStringLiteral("/morvendale-tests"))) << marked;
        EXPECT_TRUE(QDir(home).isEmpty()) << marked;
        // Owners that locate the folder directly are not redirected.
        EXPECT_EQ(text(quillmarshHomeDirectoryPath()), text(home + QStringLiteral("/.quillmarsh"))) << marked;
    }
}

TEST(QuillmarshStoragePaths, OutsideATestRunTheFoldersAreInTheHomeFolder)
{
    // Only this key is removed here. If one of the XCTest keys were set as well, the paths would
    // still be redirected, so the assertion below ends the test before any folder is asked for.
    const test::ScopedEnvironmentVariable testRun("QUILLMARSH_TEST_RUN", std::nullopt);
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    const test::ScopedEnvironmentVariable homeVariable("HOME", home.toLocal8Bit());
    ASSERT_FALSE(QuillmarshStoragePaths::isRunningUnderTests());

    const QString expected = home + QStringLiteral("/.quillmarsh");
    EXPECT_EQ(text(QuillmarshStoragePaths::quillmarshDirectoryPath()), text(expected));
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(text(QuillmarshStoragePaths::legacyMorvendaleDirectoryPath()), text(home + QStringLiteral("/.morvendale")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.morvendale")));

    // A second read of an existing folder changes nothing in it.
    test::writeFile(expected + QStringLiteral("/kept.json"), "{}");
    // The folder exists since the first call, so this call takes the other path: it must return
    // the same text and leave kept.json as it was.
    EXPECT_EQ(text(QuillmarshStoragePaths::quillmarshDirectoryPath()), text(expected));
    EXPECT_EQ(test::readFile(expected + QStringLiteral("/kept.json")).toStdString(), "{}");
}

TEST(QuillmarshStoragePaths, AFolderThatCannotBeCreatedStillYieldsItsPath)
{
    const test::ScopedEnvironmentVariable testRun("QUILLMARSH_TEST_RUN", std::nullopt);
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    const test::ScopedEnvironmentVariable homeVariable("HOME", home.toLocal8Bit());
    // A plain file under the folder's name makes creating the folder fail. The path must come back
    // all the same, and the file must keep its contents rather than be replaced.
    test::writeFile(home + QStringLiteral("/.quillmarsh"), "not a folder");

    EXPECT_EQ(text(QuillmarshStoragePaths::quillmarshDirectoryPath()), text(home + QStringLiteral("/.quillmarsh")));
    EXPECT_EQ(test::readFile(home + QStringLiteral("/.quillmarsh")).toStdString(), "not a folder");
}

} // namespace
} // namespace qm
