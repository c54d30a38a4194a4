/*
 * Lets a test run itself again in a child process where it may mount file systems. The parent
 * first tries a throwaway mount, then starts its own executable filtered to the current test and
 * turns the child's exit code and gtest output into its own result. An environment variable, set
 * just around that run, tells the child that it is already inside.
 */
#include "support/private_mount_namespace.h"

#include "probes/command_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace qm::test {

namespace {

constexpr const char *insideVariable = "QM_TEST_PRIVATE_MOUNT_NAMESPACE";

} // namespace

bool isInPrivateMountNamespace()
{
    return qEnvironmentVariableIsSet(insideVariable);
}

void rerunCurrentTestInPrivateMountNamespace()
{
    // The probe does what the child will: a user and mount namespace and a tmpfs in it.
    const CommandResult probe = runCommand({QStringLiteral("unshare"), QStringLiteral("-rm"), QStringLiteral("mount"),
                                            QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                            QStringLiteral("size=64k"), QStringLiteral("tmpfs"),
                                            makeTempFolder(QStringLiteral("mount-probe"))},
                                           30);
    // GTEST_SKIP returns from this function, so the child is not started.
    if (probe.exitCode != 0)
        GTEST_SKIP() << "no private mount namespace here: " << probe.stderr.trimmed().toStdString();

    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    const ScopedEnvironmentVariable inside(insideVariable, QByteArray("1"));
    const CommandResult run = runCommand({QStringLiteral("unshare"), QStringLiteral("-rm"),
                                          QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter},
                                         240);
    const std::string output = (run.stdout + run.stderr).toStdString();
    // gtest exits with 0 for a skipped test too, so this check comes before those for a pass.
    if (run.exitCode == 0 && run.stdout.contains(u"[  SKIPPED ]"))
        GTEST_SKIP() << output;
    EXPECT_EQ(run.exitCode, 0) << output;
    // A filter that matches no test also exits with 0; the summary line shows that one test ran.
    EXPECT_TRUE(run.stdout.contains(u"[  PASSED  ] 1 test")) << output;
}

QString mountSmallTmpfs(qint64 bytes)
{
    const QString folder = makeTempFolder(QStringLiteral("tmpfs"));
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // A failed mount marks the test as failed but does not stop it: the caller still gets the
    // plain folder.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        ADD_FAILURE() << "cannot mount a tmpfs on " << folder.toStdString() << ": " << std::strerror(errno);
    return folder;
}

} // namespace qm::test
