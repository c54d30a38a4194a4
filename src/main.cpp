// The one executable runs either as the sidebar application or, with
// --compiler-api-service, as the headless API service. The mode is decided before any
// Qt application object exists, so the service never needs a display.

#include "app/quillmarsh_runtime_mode.h"
#include "app/termination_signal_watcher.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

template <typename Application>
int runEventLoop(Application &application)
{
    qm::TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &qm::TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);
    return application.exec();
}

int runCompilerAPIService(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    return runEventLoop(application);
}

int runSidebarApplication(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setQuitOnLastWindowClosed(false);
    return runEventLoop(application);
}

} // namespace

int main(int argc, char **argv)
{
    const auto mode = qm::resolveRuntimeMode(argumentList(argc, argv), qm::processEnvironmentMap());
    if (mode == qm::QuillmarshRuntimeMode::compilerAPIService)
        return runCompilerAPIService(argc, argv);
    return runSidebarApplication(argc, argv);
}
