#include "service_test_support.h"
#include "support/test_files.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace qm {
namespace {

// The built executable in both modes: it comes up without a display and with an empty
// home folder, stays up, and leaves its event loop cleanly on SIGTERM and SIGINT
// (exit status 0, not killed by the signal, so no core dump either).
TEST(QuillmarshProcess, StaysUpAndExitsCleanlyOnTerminationSignals)
{
    struct Case {
        const char *name;
        QStringList arguments;
        std::optional<QString> platform;
        int signalNumber;
    };
    const Case cases[] = {
        {"service, SIGTERM", {QStringLiteral("--compiler-api-service")}, std::nullopt, SIGTERM},
        {"service, SIGINT", {QStringLiteral("--compiler-api-service")}, std::nullopt, SIGINT},
        {"app, SIGTERM", {}, QStringLiteral("offscreen"), SIGTERM},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), test::makeTempFolder(QStringLiteral("empty-home")));
        // Keeps the service off the default port, which a real service may hold.
        environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), QString::number(test::freeLoopbackPort()));
        if (c.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), *c.platform);

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QM_QUILLMARSH_BINARY), c.arguments);
        ASSERT_TRUE(process.waitForStarted(5000)) << c.name;
        EXPECT_FALSE(process.waitForFinished(1500)) << c.name << ": ended early\n"
                                                    << process.readAllStandardError().toStdString();
        ASSERT_EQ(process.state(), QProcess::Running) << c.name;

        ::kill(pid_t(process.processId()), c.signalNumber);
        ASSERT_TRUE(process.waitForFinished(10000)) << c.name;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(process.exitCode(), 0) << c.name << "\n" << process.readAllStandardError().toStdString();
    }
}

} // namespace
} // namespace qm
