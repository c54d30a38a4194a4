// The one executable runs either as the sidebar application or, with
// --compiler-api-service, as the headless API service. The mode is decided before any
// Qt application object exists, so the service never needs a display.

#include "app/compiler_api_service_runtime.h"
#include "app/display_loss_shutdown.h"
#include "app/gui/sidebar_application_runtime.h"
#include "app/quillmarsh_runtime_mode.h"
#include "app/running_instance_channel.h"
#include "app/running_instance_lock.h"
#include "app/sidebar_instance_claim.h"
#include "app/termination_signal_watcher.h"
#include "base/private_data_folder.h"
#include "platform/allocator_limits.h"
#include "platform/gui/qt_device_pixel_mapping.h"
#include "platform/open_file_limit.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include <memory>

namespace QuillmarshMain {

// The headless runtime, kept for as long as the event loop runs.
std::unique_ptr<qm::CompilerAPIServiceRuntime> compilerAPIServiceRuntime;

} // namespace QuillmarshMain

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int runCompilerAPIService(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    qm::TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &qm::TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);
    if (watcher.hasTerminationRequest())
        return 0;

    auto runtime = std::make_unique<qm::CompilerAPIServiceRuntime>();
    runtime->start();
    QuillmarshMain::compilerAPIServiceRuntime = std::move(runtime);
    // A signal during the start is read here: a quit before exec() would be lost.
    const int status = watcher.hasTerminationRequest() ? 0 : QCoreApplication::exec();

    // The monitors and the listener stop, and the runtime goes, while the application
    // object that their timers and threads rely on still exists.
    QuillmarshMain::compilerAPIServiceRuntime->stop();
    QuillmarshMain::compilerAPIServiceRuntime.reset();
    return status;
}

int runSidebarApplication(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Other windows' frames and the pointer, as the X server gives them, on a scaled desktop too.
    qm::useQtDevicePixelMapping();
    qm::TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &qm::TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);

    // One sidebar per user and home: a second launch shows the first one's and ends,
    // also when both start at the same instant. The claim lives as long as the process.
    qm::SidebarInstanceClaim claim(qm::RunningInstanceLock::defaultLockPath(),
                                   qm::RunningInstanceChannel::defaultServerName());
    if (!claim.isPrimary() || watcher.hasTerminationRequest())
        return 0;

    qm::SidebarApplicationRuntime runtime;
    QObject::connect(&claim.channel(), &qm::RunningInstanceChannel::reopenRequested, &runtime,
                     &qm::SidebarApplicationRuntime::reopen);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &runtime,
                     [&runtime](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             runtime.didBecomeActive();
                     });
    runtime.start();
    // The X server going away ends the process from inside the event loop (see
    // DisplayLossShutdown): the quit's steps run first all the same. They stop the
    // monitors, close the focus span, write the history and the daily activity and stop
    // the listener; they close no window.
    qm::DisplayLossShutdown displayLossShutdown([&runtime] { runtime.shutdown(); });
    // A signal during the start is read here: a quit before exec() would be lost.
    const int status = watcher.hasTerminationRequest() ? 0 : QApplication::exec();
    displayLossShutdown.disarm();
    // Quit, Ctrl+Q, SIGTERM, SIGINT and SIGHUP all end here: everything stops in order
    // while the application object still exists.
    runtime.shutdown();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // First: from here on a termination signal waits for the event loop, which quits on
    // it, instead of ending the process mid-start or mid-write.
    qm::TerminationSignalWatcher::catchSignals();
    qm::limitAllocatorRetention();
    qm::raiseOpenFileLimit();
    qm::PrivateDataFolder::tightenExisting();
    qm::PrivateDataFolder::removeLeftoverTemporaries();
    const auto mode = qm::resolveRuntimeMode(argumentList(argc, argv), qm::processEnvironmentMap());
    if (mode == qm::QuillmarshRuntimeMode::compilerAPIService)
        return runCompilerAPIService(argc, argv);
    return runSidebarApplication(argc, argv);
}
