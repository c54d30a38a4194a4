/*
 * Builds the data folders' paths on one base, the temporary folder in a test run and the home
 * folder otherwise, asking the environment afresh at every call. quillmarshHomeDirectoryPath alone
 * skips the test check.
 */
#include "base/quillmarsh_storage_paths.h"

#include "base/private_data_folder.h"

#include <QtCore/QDir>
#include <QtCore/QProcessEnvironment>

namespace qm {

namespace {

QString baseFolder()
{
    return QuillmarshStoragePaths::isRunningUnderTests() ? QDir::tempPath() : QDir::homePath();
}

} // namespace

bool QuillmarshStoragePaths::isRunningUnderTests()
{
    for (const char *key : {"XCTestConfigurationFilePath", "XCTestSessionIdentifier", "XCTestBundlePath",
                            "QUILLMARSH_TEST_RUN"}) {
        // Being set is enough: a variable with an empty value counts too.
        if (qEnvironmentVariableIsSet(key))
            return true;
    }
    return false;
}

QString QuillmarshStoragePaths::quillmarshDirectoryPath()
{
    const QString path = quillmarshDirectoryPathWithoutCreating();
    // The result is dropped, so a folder that cannot be made shows only when the caller uses the
    // path.
    PrivateDataFolder::makeFolder(path);
    return path;
}

QString QuillmarshStoragePaths::quillmarshDirectoryPathWithoutCreating()
{
    return baseFolder() + (isRunningUnderTests() ? QStringLiteral("/quillmarsh-tests") : QStringLiteral("/.quillmarsh"));
}

QString QuillmarshStoragePaths::legacyMorvendaleDirectoryPath()
{
    return baseFolder() + (isRunningUnderTests() ? QStringLiteral("/morvendale-tests")
                                                  : QStringLiteral("/.morvendale"));
}

QString quillmarshHomeDirectoryPath()
{
    return QDir::homePath() + QStringLiteral("/.quillmarsh");
}

} // namespace qm
