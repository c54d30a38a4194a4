// From another application's activation to the tucked or untucked panel on screen,
// under a real window manager (openbox on a private Xvfb): the window manager sets
// _NET_ACTIVE_WINDOW, our workspace layer reads the new application, the controller
// decides and resizes the panel, and the X server reports the panel's new width.
// The benchmark alternates between an unlisted window (the panel tucks to 34 points)
// and a listed one (it comes back to 400).                              Target < 50 ms.

#include "platform/gui/qt_screen_provider.h"
#include "platform/x11_application_workspace.h"
#include "store/sidebar_store.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qm::SidebarEdge;

// Runs the event loop until `done` holds; false after 5 seconds.
template <typename Condition>
bool waitFor(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void ActivationUntilTheTuckIsApplied(benchmark::State &state)
{
    if (!qm::test::XvfbSession::isRunning()) {
        state.SkipWithError(qm::test::XvfbSession::skipReason().toUtf8().constData());
        return;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qm::SidebarStore store(qm::SidebarStoreConfiguration::headlessService());
    qm::QtScreenProvider screens;
    qm::X11ApplicationWorkspace workspace(qm::test::XvfbSession::displayName());
    qm::MemoryPanelEdgePaddings paddings;
    qm::SidebarPanelController::Dependencies dependencies;
    dependencies.screens = &screens;
    dependencies.workspace = &workspace;
    dependencies.edgePaddings = &paddings;
    dependencies.preferencesPath = home.path() + QStringLiteral("/app-filter.json");
    qm::SidebarPanelController controller(store, false, std::move(dependencies));
    controller.showSidebar();
    controller.setAppFilterBundleIDs({QStringLiteral("XTerm")});
    controller.setAppFilterEnabled(true);

    qm::test::X11TestClient x(qm::test::XvfbSession::displayName());
    const quint32 listed = x.createWindow(QStringLiteral("XTerm"));
    const quint32 unlisted = x.createWindow(QStringLiteral("Xclock"));
    const quint32 panel = quint32(controller.panel(SidebarEdge::right)->winId());
    if (!waitFor([&] { return x.isViewable(listed) && x.isViewable(unlisted) && x.isViewable(panel); })) {
        state.SkipWithError("the windows did not show");
        return;
    }
    bool tuck = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        x.activate(tuck ? unlisted : listed);
        const int width = tuck ? 34 : 400;
        if (!waitFor([&] { return x.rootGeometry(panel).width() == width; })) {
            state.SkipWithError("the panel did not follow the activation");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        tuck = !tuck;
    }
}
BENCHMARK(ActivationUntilTheTuckIsApplied)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    qm::test::XvfbSession::startShared();
    int status = 0;
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    qm::test::XvfbSession::stopShared();
    return status;
}
