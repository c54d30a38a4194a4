// The panel controller's work on the main thread, with real (off-screen) windows:
//   ConstructionAndFirstRefresh: building the controller from the store and placing
//       its first panel (the window made, its root view built, shown).    Target < 20 ms.
//   UnchangedRefreshFrame: placing the panels again when nothing changed, as every
//       screen or desktop notification does; nothing goes to the window system.
//                                                                        Target < 0.5 ms.
//   WidthDragStep: one movement of a width drag: the new width applied, the store told,
//       the window resized, its content laid out and repainted.            Target < 8 ms.
//   FloatingDrag100Moves: a drag of the free-floating panel over 100 mouse movements,
//       each with the events it causes (the frame applied, the window moved); the time
//       is the movements' alone. The preferences file is written once, at the release,
//       and the other windows (40 here) are listed once, for the push proposal.
//                                                            Target < 1 ms per movement.
// The store is built once; every file lives in a temporary HOME.

#include "platform/application_workspace.h"
#include "platform/desktop_windows.h"
#include "platform/gui/qt_screen_provider.h"
#include "store/sidebar_store.h"
#include "support/widget_bench_main.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/panel/sidebar_resize_handle_drag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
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

// Other applications' windows, counted each time they are listed.
class ListedWindows : public qm::DesktopWindows {
public:
    mutable int listings = 0;
    QList<qm::DesktopWindow> windows;

    ListedWindows()
    {
        for (quint32 i = 0; i < 40; ++i)
            windows.append({100 + i, 2000 + i, QRect(int(20 * i), int(10 * i), 700, 500)});
    }
    bool canMoveWindows() const override { return true; }
    QList<qm::DesktopWindow> windowsOnCurrentDesktop() const override
    {
        ++listings;
        return windows;
    }
    void setWindowFrame(quint32, const QRect &) override {}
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

    std::unique_ptr<qm::SidebarPanelController> make(qm::DesktopWindows *desktopWindows = nullptr)
    {
        qm::SidebarPanelController::Dependencies dependencies;
        dependencies.desktopWindows = desktopWindows;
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

void FloatingDrag100Moves(benchmark::State &state)
{
    constexpr int movesPerDrag = 100;
    ListedWindows windows;
    auto controller = bench().make(&windows);
    controller->setWindowPlacement(qm::SidebarWindowPlacement::freeFloating);
    controller->showSidebar();
    QCoreApplication::processEvents();
    const QString path = controller->preferencesPath();
    qint64 movesNanoseconds = 0;
    qint64 drags = 0;
    int writes = 0;
    int listings = 0;
    for (auto _ : state) {
        QFile::remove(path);
        windows.listings = 0;
        // Each drag starts where the one before left the panel (runs before this one and
        // other benchmarks move it too) and goes where there is room: a drag against the
        // screen's edge moves nothing, and rightly writes nothing.
        const QRectF start = *controller->floatingFrame();
        const double towardsX = start.left() >= movesPerDrag ? -1 : 1;
        const double towardsY = start.top() >= movesPerDrag / 2 ? -1 : 1;
        qm::SidebarResizeHandleDrag drag(controller.get(), qm::SidebarResizeHandleKind::of(
                                                               qm::SidebarResizeHandleKind::Job::floatingMove));
        drag.begin(QPointF(800, 400), start);
        qint64 elapsed = 0;
        for (int i = 1; i <= movesPerDrag; ++i) {
            QElapsedTimer timer;
            timer.start();
            drag.move(QPointF(800 + towardsX * i, 400 + towardsY * (i / 2)));
            QCoreApplication::processEvents();
            elapsed += timer.nsecsElapsed();
            // Outside the timing: a file seen here was written by this movement.
            if (QFile::exists(path)) {
                ++writes;
                QFile::remove(path);
            }
        }
        drag.end();
        if (QFile::exists(path))
            ++writes;
        listings += windows.listings;
        movesNanoseconds += elapsed;
        ++drags;
        state.SetIterationTime(double(elapsed) / 1e9);
    }
    state.counters["ms_per_move"] = double(movesNanoseconds) / 1e6 / double(drags * movesPerDrag);
    state.counters["writes_per_drag"] = double(writes) / double(drags);
    state.counters["listings_per_drag"] = double(listings) / double(drags);
    state.SetLabel("target: ms_per_move < 1, one write and one listing per drag");
    if (writes != drags || listings != drags) {
        const std::string error = "in " + std::to_string(drags) + " drags the preferences were written "
                                  + std::to_string(writes) + " times and the windows listed "
                                  + std::to_string(listings) + " times, expected once a drag each";
        state.SkipWithError(error.c_str());
    }
}
BENCHMARK(FloatingDrag100Moves)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
