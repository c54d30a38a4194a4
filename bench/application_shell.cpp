// The application shell on the main thread, off screen:
// - start-up steps 1 to 17 (building the store, panels, tray and main menus, monitors
//   and listener, then theme, showing, starting the monitors, the coordinator, the
//   probe, launch setup and the first pass), with `tmux` and `git` that answer at once
//   from a folder first on PATH;                                          Target < 150 ms
// - one main-menu customisation pass on the declared menu;                Target < 1 ms
// - one tray menu rebuild (state, menu values, Qt actions).               Target < 2 ms

#include "app/gui/sidebar_application_runtime.h"
#include "app/main_menu_customizer.h"
#include "app/sidebar_view_commands.h"
#include "ui/app/status_menu_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A private HOME, and `tmux` and `git` that fail at once, as on a machine without them.
struct QuietMachine {
    QTemporaryDir home;
    QTemporaryDir bin;

    QuietMachine()
    {
        qputenv("HOME", home.path().toUtf8());
        for (const char *tool : {"tmux", "git"}) {
            const QString path = bin.path() + u'/' + QLatin1String(tool);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("#!/bin/sh\nexit 1\n");
            file.close();
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (bin.path() + u':' + qEnvironmentVariable("PATH")).toUtf8());
    }
};

qm::SidebarApplicationRuntime::Dependencies dependencies()
{
    auto d = qm::SidebarApplicationRuntime::Dependencies::application();
    // Any free port: a benchmark must not take the real one.
    d.compilerAPIPort = 0;
    return d;
}

void StartUpOnTheMainThread(benchmark::State &state)
{
    QuietMachine machine;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto runtime = std::make_unique<qm::SidebarApplicationRuntime>(dependencies());
        runtime->start();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        runtime->shutdown();
        runtime.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(StartUpOnTheMainThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void MainMenuCustomizationPass(benchmark::State &state)
{
    qm::SidebarMenuState menuState;
    menuState.filterableApp = qm::FilterableApp{QStringLiteral("kitty"), QStringLiteral("net.kovidgoyal.kitty")};
    const qm::MenuItems declared = qm::SidebarViewCommands::mainMenu(menuState);
    for (auto _ : state) {
        qm::MenuItems menu = declared;
        qm::MainMenuCustomizer::customize(menu, {});
        benchmark::DoNotOptimize(menu);
    }
}
BENCHMARK(MainMenuCustomizationPass)->Unit(benchmark::kMicrosecond);

void TrayMenuRebuild(benchmark::State &state)
{
    QuietMachine machine;
    qm::SidebarApplicationRuntime runtime(dependencies());
    qm::StatusMenuController &tray = runtime.statusMenuController();
    for (auto _ : state) {
        tray.rebuildMenu();
        // The old actions and submenus go as they would between two openings.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(TrayMenuRebuild)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
