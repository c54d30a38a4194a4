#include "base/quillmarsh_storage_paths.h"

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
        if (qEnvironmentVariableIsSet(key))
            return true;
    }
    return false;
}

QString QuillmarshStoragePaths::quillmarshDirectoryPath()
{
    const QString path = baseFolder() + (isRunningUnderTests() ? QStringLiteral("/quillmarsh-tests")
                                                                : QStringLiteral("/.quillmarsh"));
    QDir().mkpath(path);
    return path;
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
