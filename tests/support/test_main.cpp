#include "support/test_environment.h"

#include <gtest/gtest.h>

#ifdef QM_TEST_X11
#include "support/xvfb_session.h"
#endif

#ifdef QM_TEST_DBUS_SESSION
#include "support/private_session_bus.h"
#endif

#ifdef QM_TEST_GUI
#include "platform/gui/qt_device_pixel_mapping.h"

#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef QM_TEST_DBUS_SESSION
    // Accessibility tests run inside a session bus of their own.
    qm::test::reexecuteInPrivateSessionBus(argc, argv);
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
#ifdef QM_TEST_SCALE_FACTOR
    // A scaled desktop, as Qt sees one at 200 %: read once, when the application starts.
    qputenv("QT_SCALE_FACTOR", QM_TEST_SCALE_FACTOR);
#endif
    int result = 0;
    {
        TestApplication application(argc, argv);
#ifdef QM_TEST_GUI
        QApplication::setStyle(QStringLiteral("Fusion"));
        qm::useQtDevicePixelMapping();
#endif
        result = RUN_ALL_TESTS();
    }
#ifdef QM_TEST_X11
    qm::test::XvfbSession::stopShared();
#endif
    qm::test::tearDownTestEnvironment();
#ifdef QM_TEST_DBUS_SESSION
    qm::test::removePrivateSessionBusFolder();
#endif
    return result;
}
