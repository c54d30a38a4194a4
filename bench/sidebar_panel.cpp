// The panel controller's work on the main thread, with real (off-screen) windows:
//   ConstructionAndFirstRefresh: building the controller from the store and placing
//       its first panel (the window made, its root view built, shown).    Target < 20 ms.
//   UnchangedRefreshFrame: placing the panels again when nothing changed, as every
//       screen or desktop notification does; nothing goes to the window system.
//                                                                        Target < 0.5 ms.
//   WidthDragStep: one movement of a width drag: the new width applied, the store told,
//       the window resized, its content laid out and repainted.            Target < 8 ms.
// The store is built once; every file lives in a temporary HOME.

#include "platform/application_workspace.h"
#include "platform/gui/qt_screen_provider.h"
#include "store/sidebar_store.h"
#include "support/widget_bench_main.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/panel/sidebar_resize_handle_drag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Never frontmost: the filter stays off in these runs anyway.
class QuietWorkspace : public qm::ApplicationWorkspace {
public:
    std::optional<qm::RunningApplication> frontmostApplication() const override { return std::nullopt; }
    QList<qm::RunningApplication> runningApplications() const override { return {}; }
    QString frontmostWindowTitle() const override { return {}; }
};

struct Bench {
    QTemporaryDir home;
    std::unique_ptr<qm::SidebarStore> store;
    std::unique_ptr<qm::QtScreenProvider> screens;
    QuietWorkspace workspace;
    qm::MemoryPanelEdgePaddings paddings;

    Bench()
    {
        qputenv("HOME", home.path().toUtf8());
        store = std::make_unique<qm::SidebarStore>(qm::SidebarStoreConfiguration::headlessService());
        screens = std::make_unique<qm::QtScreenProvider>();
    }

    std::unique_ptr<qm::SidebarPanelController> make()
    {
        qm::SidebarPanelController::Dependencies dependencies;
        dependencies.screens = screens.get();
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = home.path() + QStringLiteral("/app-filter.json");
        return std::make_unique<qm::SidebarPanelController>(*store, true, std::move(dependencies));
    }
};

// Made at first use and freed before the application goes (it holds widgets).
std::unique_ptr<Bench> instance;

Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

void ConstructionAndFirstRefresh(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto controller = bench().make();
        controller->refreshFrame();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        controller.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ConstructionAndFirstRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void UnchangedRefreshFrame(benchmark::State &state)
{
    auto controller = bench().make();
    controller->showSidebar();
    QCoreApplication::processEvents();
    const int requests = controller->panel(qm::SidebarEdge::right)->windowSystemRequestCount();
    for (auto _ : state)
        controller->refreshFrame();
    if (controller->panel(qm::SidebarEdge::right)->windowSystemRequestCount() != requests)
        state.SkipWithError("an unchanged refresh asked the window system");
}
BENCHMARK(UnchangedRefreshFrame)->Unit(benchmark::kMicrosecond);

void WidthDragStep(benchmark::State &state)
{
    auto controller = bench().make();
    controller->showSidebar();
    QCoreApplication::processEvents();
    qm::SidebarResizeHandleDrag drag(controller.get(), qm::SidebarResizeHandleKind::horizontal(qm::SidebarEdge::right));
    drag.begin(QPointF(500, 300), std::nullopt);
    double x = 500;
    for (auto _ : state) {
        // Back and forth between widths 300 and 500, a point at a time.
        x = x <= 400 ? 600 : x - 1;
        drag.move(QPointF(x, 300));
        QCoreApplication::processEvents();
    }
    drag.end();
}
BENCHMARK(WidthDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
