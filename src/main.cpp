// The one executable runs either as the sidebar application or, with
// --compiler-api-service, as the headless API service. The mode is decided before any
// Qt application object exists, so the service never needs a display.

#include "app/compiler_api_service_runtime.h"
#include "app/display_loss_shutdown.h"
#include "app/display_opening.h"
#include "app/gui/sidebar_application_runtime.h"
#include "app/quillmarsh_runtime_mode.h"
#include "app/running_instance_channel.h"
#include "app/running_instance_lock.h"
#include "app/sidebar_instance_claim.h"
#include "app/termination_signal_watcher.h"
#include "base/private_data_folder.h"
#include "base/process_quit.h"
#include "platform/allocator_limits.h"
#include "platform/gui/qt_device_pixel_mapping.h"
#include "platform/open_file_limit.h"
#include "platform/user_idle_time.h"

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

using qm::TerminationSignalWatcher;

// The data folder's modes, and the temporaries of writes killed before they ended, put
// right before anything reads it. False when a quit came meanwhile: the start gives way.
bool tidyDataFolder()
{
    qm::PrivateDataFolder::tightenExisting();
    if (TerminationSignalWatcher::hasTerminationRequest())
        return false;
    qm::PrivateDataFolder::removeLeftoverTemporaries();
    return !TerminationSignalWatcher::hasTerminationRequest();
}

int runCompilerAPIService(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);
    if (TerminationSignalWatcher::hasTerminationRequest())
        return 0;

    auto runtime = std::make_unique<qm::CompilerAPIServiceRuntime>();
    runtime->start();
    QuillmarshMain::compilerAPIServiceRuntime = std::move(runtime);
    // A signal during the start is read here: a quit before exec() would be lost.
    const int status = TerminationSignalWatcher::hasTerminationRequest() ? 0 : QCoreApplication::exec();
    qm::ProcessQuit::begin();

    // The monitors and the listener stop, and the runtime goes, while the application
    // object that their timers and threads rely on still exists.
    QuillmarshMain::compilerAPIServiceRuntime->stop();
    QuillmarshMain::compilerAPIServiceRuntime.reset();
    return status;
}

int runSidebarApplication(int argc, char **argv)
{
    // A display that cannot be opened ends the start here with status 1 and one line,
    // instead of Qt's abort.
    qm::DisplayOpening opening(&qm::DisplayLossShutdown::endProcess);
    QApplication application(argc, argv);
    opening.finish();
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setQuitOnLastWindowClosed(false);
    TerminationSignalWatcher watcher;
    QObject::connect(&watcher, &TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);
    // The X server going away ends the process from inside Qt (see DisplayLossShutdown),
    // during the start too: the quit's steps run first all the same, for what the start
    // has built. They stop the monitors, close the focus span, write the history and the
    // daily activity and stop the listener; they close no window.
    qm::SidebarApplicationRuntime *builtRuntime = nullptr;
    qm::DisplayLossShutdown displayLossShutdown([&builtRuntime] {
        qm::ProcessQuit::begin();
        if (builtRuntime)
            builtRuntime->shutdown();
    });
    // Each step of the start gives way to a quit that came during the one before. The data
    // folder is left alone until the display is open: a start that cannot open it changes
    // nothing.
    if (TerminationSignalWatcher::hasTerminationRequest() || !tidyDataFolder())
        return 0;
    // Other windows' frames and the pointer, as the X server gives them, on a scaled desktop too.
    qm::useQtDevicePixelMapping();

    // One sidebar per user and home: a second launch shows the first one's and ends,
    // also when both start at the same instant. The claim lives as long as the process.
    qm::SidebarInstanceClaim claim(qm::RunningInstanceLock::defaultLockPath(),
                                   qm::RunningInstanceChannel::defaultServerName());
    if (!claim.isPrimary() || TerminationSignalWatcher::hasTerminationRequest())
        return 0;

    auto dependencies = qm::SidebarApplicationRuntime::Dependencies::application();
    dependencies.quitRequested = &TerminationSignalWatcher::hasTerminationRequest;
    qm::SidebarApplicationRuntime runtime(std::move(dependencies));
    builtRuntime = &runtime;
    QObject::connect(&claim.channel(), &qm::RunningInstanceChannel::reopenRequested, &runtime,
                     &qm::SidebarApplicationRuntime::reopen);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &runtime,
                     [&runtime](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             runtime.didBecomeActive();
                     });
    runtime.start();
    // A signal during the start is read here: a quit before exec() would be lost.
    const int status =
        !runtime.isStarted() || TerminationSignalWatcher::hasTerminationRequest() ? 0 : QApplication::exec();
    displayLossShutdown.disarm();
    // Quit, Ctrl+Q, SIGTERM, SIGINT and SIGHUP all end here: nothing begins from now on
    // (a signal began the quit already), and everything the start began stops in order
    // while the application object still exists.
    qm::ProcessQuit::begin();
    runtime.shutdown();
    // The program's own connection to the X server closes here, also when the server went
    // first (a logout): closed by exit()'s destructors, Xlib would end the process with
    // status 1 from there.
    qm::UserIdleTime::shared().close();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // First: from here on a termination signal waits for the next step of the start or
    // for the event loop, which quits on it, instead of ending the process mid-write.
    qm::TerminationSignalWatcher::catchSignals();
    qm::limitAllocatorRetention();
    qm::raiseOpenFileLimit();
    if (TerminationSignalWatcher::hasTerminationRequest())
        return 0;
    const auto mode = qm::resolveRuntimeMode(argumentList(argc, argv), qm::processEnvironmentMap());
    if (mode == qm::QuillmarshRuntimeMode::compilerAPIService)
        return tidyDataFolder() ? runCompilerAPIService(argc, argv) : 0;
    return runSidebarApplication(argc, argv);
}
