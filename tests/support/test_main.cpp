#include "support/test_environment.h"

#include <gtest/gtest.h>

#ifdef QM_TEST_GUI
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qm::test::setUpTestEnvironment();
    int result = 0;
    {
        TestApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    qm::test::tearDownTestEnvironment();
    return result;
}
