/*
 * File and shell helpers for building what a test works on. Temporary folders and the default
 * shell folder lie below testRoot(), so setUpTestEnvironment() must have run first. Failures are
 * reported as non-fatal gtest failures, where they are reported at all, so the calling test goes
 * on.
 */
#include "support/test_files.h"

#include "support/test_environment.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(content);
}

// A missing or unreadable file gives the same empty result as an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString makeTempFolder(const QString &prefix)
{
    QTemporaryDir folder(testRoot() + QStringLiteral("/tmp/") + prefix + QStringLiteral("-XXXXXX"));
    // The object ends with this function and would take the folder with it;
    // tearDownTestEnvironment() removes it with the root instead.
    folder.setAutoRemove(false);
    // Tests compare paths as text, so hand out the canonical form.
    return QFileInfo(folder.path()).canonicalFilePath();
}

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(QM_FIXTURES_DIR) + u'/' + relativePath;
}

CommandResult shell(const QString &script, const QString &folder, double timeout)
{
    const QString where = folder.isEmpty() ? testRoot() : folder;
    // After `-c`, the script becomes $0 and the folder $1, so neither needs quoting, and the shift
    // leaves the script without arguments. If cd fails, the script doesn't run and the exit code
    // is non-zero.
    return runCommand({QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("cd \"$1\" && shift && eval \"$0\""), script, where},
                      timeout);
}

QString shellOk(const QString &script, const QString &folder, double timeout)
{
    const CommandResult result = shell(script, folder, timeout);
    EXPECT_EQ(result.exitCode, 0) << "script failed: " << script.toStdString() << "\n"
                                  << result.stderr.toStdString();
    // Returned even after a failed expectation, so the caller may get partial output.
    return result.stdout;
}

} // namespace qm::test
