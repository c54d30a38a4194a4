// Pushing other windows aside under a real window manager (openbox on a private
// 1920 x 1080 Xvfb), with 30 windows of other applications on the desktop:
// - an edge pass for the right panel: read every window, narrow the ones reaching
//   into the strip (each iteration starts from wide windows again);   Target < 30 ms
// - a floating proposal with the 30 windows around the floating panel. Target < 10 ms

#include "platform/desktop_windows.h"
#include "platform/gui/qt_screen_provider.h"
#include "platform/x11_application_workspace.h"
#include "store/sidebar_store.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/screen_space_reserver.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two calls of a sidebar panel controller against one prepared desktop of 30 client windows.
// Both benchmarks share the Desktop by reference, so each sets the window frames it needs and the
// floating one puts the placement back when it is done. Timing is manual, which keeps the moving
// of windows and the handling of events out of the results. waitFor serves the setup: it pumps
// events until its condition holds and gives up with false after ten seconds.
template <typename Condition>
bool waitFor(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Member order matters: members are destroyed in reverse, so the controller goes before the
// workspace, paddings, screens and store it was given by pointer or reference.
struct Desktop {
    QTemporaryDir home;
    std::unique_ptr<qm::SidebarStore> store;
    qm::QtScreenProvider screens;
    qm::X11ApplicationWorkspace workspace{qm::test::XvfbSession::displayName()};
    qm::MemoryPanelEdgePaddings paddings;
    qm::test::X11TestClient x{qm::test::XvfbSession::displayName()};
    std::unique_ptr<qm::SidebarPanelController> controller;
    QList<quint32> windows;

    Desktop()
    {
        // Set before the store and controller exist, so that a path either derives from HOME lands
        // in the temporary folder.
        qputenv("HOME", home.path().toUtf8());
        store = std::make_unique<qm::SidebarStore>(qm::SidebarStoreConfiguration::headlessService());
        qm::SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = home.path() + QStringLiteral("/app-filter.json");
        controller = std::make_unique<qm::SidebarPanelController>(*store, false, std::move(dependencies));
        controller->showSidebar();
        for (int i = 0; i < 30; ++i)
            windows.append(x.createWindow(QStringLiteral("Other"), QRect(40 * i, 20 * i, 600, 400), quint32(50000 + i)));
        // X11 windows appear asynchronously, so events are pumped until the workspace lists them.
        waitFor([&] { return workspace.desktopWindows()->windowsOnCurrentDesktop().size() >= 30; });
    }

    qm::DesktopWindows &desktopWindows() { return *workspace.desktopWindows(); }
};

void EdgePassOverThirtyWindows(benchmark::State &state, Desktop &desktop)
{
    for (auto _ : state) {
        // Window i spans x from 600 + 40i to 1900 + 40i: the first ends at 1900, the last at 3060.
        // Without this reset a later pass would meet windows that are already narrowed.
        for (int i = 0; i < desktop.windows.size(); ++i)
            desktop.desktopWindows().setWindowFrame(desktop.windows[i], QRect(600 + 40 * i, 20 * i, 1300, 400));
        QElapsedTimer timer;
        timer.start();
        desktop.controller->nudgeWindowsOnce(qm::SidebarEdge::right);
        // SetIterationTime takes seconds, hence the division of the nanoseconds.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QCoreApplication::processEvents();
    }
}

void FloatingProposalOverThirtyWindows(benchmark::State &state, Desktop &desktop)
{
    desktop.controller->setWindowPlacement(qm::SidebarWindowPlacement::freeFloating);
    // The frames step diagonally from (900, 100) to (1480, 680).
    for (int i = 0; i < desktop.windows.size(); ++i)
        desktop.desktopWindows().setWindowFrame(desktop.windows[i], QRect(900 + 20 * i, 100 + 20 * i, 500, 400));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(desktop.controller->screenSpaceReserver()->floatingNudgeProposal());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    desktop.controller->setWindowPlacement(qm::SidebarWindowPlacement::edgeAnchored);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which on X11 connects to the display in its constructor.
    qm::test::XvfbSession::startShared(QStringLiteral("1920x1080x24"));
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (!qm::test::XvfbSession::isRunning()) {
            fprintf(stderr, "skipped: %s\n", qPrintable(qm::test::XvfbSession::skipReason()));
            return 0;
        }
        // Lives in the inner block, so its X connections close before stopShared ends the display.
        Desktop desktop;
        // std::ref is needed because Desktop cannot be copied.
        benchmark::RegisterBenchmark("EdgePassOverThirtyWindows", EdgePassOverThirtyWindows, std::ref(desktop))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
        benchmark::RegisterBenchmark("FloatingProposalOverThirtyWindows", FloatingProposalOverThirtyWindows,
                                     std::ref(desktop))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(50);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    qm::test::XvfbSession::stopShared();
    return 0;
}
