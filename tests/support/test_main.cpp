#include "support/test_environment.h"

#include <gtest/gtest.h>

#ifdef QM_TEST_X11
#include "support/xvfb_session.h"
#endif

#ifdef QM_TEST_DBUS_SESSION
#include <QtCore/QDir>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Runs the tests again inside a session bus of their own (dbus-run-session), whose
// accessibility bus keeps its socket and settings in a private folder: they never
// touch the user's buses or files. Listing the tests needs none. Returns only when
// dbus-run-session cannot be run; the tests that need the bus then skip.
void reexecuteInPrivateSessionBus(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return;
    }
    if (qEnvironmentVariableIsSet("QM_TEST_IN_DBUS_SESSION"))
        return;
    QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/qm-atspi-XXXXXX";
    if (!mkdtemp(runtime.data()))
        return;
    qputenv("QM_TEST_IN_DBUS_SESSION", runtime);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("GSETTINGS_BACKEND", "memory");
    std::vector<char *> arguments{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    qunsetenv("QM_TEST_IN_DBUS_SESSION");
}

} // namespace
#endif

#ifdef QM_TEST_GUI
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef QM_TEST_DBUS_SESSION
    reexecuteInPrivateSessionBus(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    qm::test::setUpTestEnvironment();
#ifdef QM_TEST_GUI
    // Widget tests run headless; also when CTest lists them, which sets no environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#ifdef QM_TEST_X11
    // Window-manager tests get a private X server with openbox, before the
    // application connects to it; listing the tests needs none.
    if (!::testing::GTEST_FLAG(list_tests))
#ifdef QM_TEST_XVFB_SCREEN
        qm::test::XvfbSession::startShared(QStringLiteral(QM_TEST_XVFB_SCREEN));
#else
        qm::test::XvfbSession::startShared();
#endif
#endif
    int result = 0;
    {
        TestApplication application(argc, argv);
#ifdef QM_TEST_GUI
        QApplication::setStyle(QStringLiteral("Fusion"));
#endif
        result = RUN_ALL_TESTS();
    }
#ifdef QM_TEST_X11
    qm::test::XvfbSession::stopShared();
#endif
    qm::test::tearDownTestEnvironment();
#ifdef QM_TEST_DBUS_SESSION
    if (const QByteArray runtime = qgetenv("QM_TEST_IN_DBUS_SESSION"); runtime.contains("/qm-atspi-"))
        QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
#endif
    return result;
}
