// The chrome around the sidebar's module list, with real (off-screen) panels and all 15
// selectable modules enabled:
//   HeaderRefreshOnPaneChange: the focused pane moves to another project; the events
//       it causes are handled and the header is painted.                Target < 3 ms.
//   ThemeClickToRepaintedPanel: a click on the toolbar's theme button, its events
//       handled and the whole panel painted.                            Target < 50 ms.
//   LandscapeLayoutOf15Cards: a bottom panel's 15 cards regrouped from two to three a
//       column (and back), laid out and painted.                        Target < 20 ms.
//   InstallStall: "Install Hooks" against a `tmux` that sleeps 4 s on every call; the
//       longest time the main thread did not come round to a 1 ms timer while the install
//       and the detection after it ran (counter stallMs).               Target < 50 ms.
//   IdleStall: the same measure over an idle event loop, for comparison.
// Every file lives in a temporary HOME. The machine is shared: figures vary with its load.

#include "models/tmux_models.h"
#include "store/sidebar_store.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_header.h"
#include "ui/sidebar/sidebar_header_controls.h"
#include "ui/sidebar/sidebar_header_toolbar.h"
#include "ui/sidebar/sidebar_main_content.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/tmux_integration_setup.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace qm;

struct Bench : SidebarBenchPanel {
    Bench()
    {
        for (SidebarModuleID module : selectableSidebarModules())
            store->setModule(module, true);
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

TmuxPollResult paneIn(int project)
{
    TmuxPollResult result;
    result.pane = TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1"),
                                  QStringLiteral("/work/project%1/src").arg(project), QStringLiteral("claude"),
                                  DetectedBinary::claudeCode};
    result.projectRootPath = QStringLiteral("/work/project%1").arg(project);
    result.gitRootPath = result.projectRootPath;
    result.gitBranch = QStringLiteral("feature-%1").arg(project);
    result.statusText = QStringLiteral("Following %1").arg(project);
    return result;
}

void HeaderRefreshOnPaneChange(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    QWidget *header = root->mainContent()->header();
    paint(*root);
    int project = 0;
    for (auto _ : state) {
        bench().store->applyTmuxPollResult(paneIn(++project % 2));
        QCoreApplication::processEvents();
        paint(*header);
    }
}
BENCHMARK(HeaderRefreshOnPaneChange)->Unit(benchmark::kMillisecond);

void ThemeClickToRepaintedPanel(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    root->state().set<SidebarRootField::IsHeaderToolbarExpanded>(true);
    QCoreApplication::processEvents();
    QAbstractButton *theme = root->mainContent()->header()->controls()->toolbar()->button(SidebarToolbarButton::theme);
    paint(*root);
    for (auto _ : state) {
        theme->click();
        QCoreApplication::processEvents();
        paint(*root);
    }
}
BENCHMARK(ThemeClickToRepaintedPanel)->Unit(benchmark::kMillisecond);

void LandscapeLayoutOf15Cards(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller, SidebarEdge::bottom);
    paint(*root);
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        controller->applyBottomPanelHeight(tall ? 600 : 400);
        QCoreApplication::processEvents();
        paint(*root);
    }
    controller->setSidebarEdge(SidebarEdge::right);
}
BENCHMARK(LandscapeLayoutOf15Cards)->Unit(benchmark::kMillisecond);

// The longest gap in milliseconds between two ticks of a 1 ms timer from `start` on,
// while the event loop runs until `done` holds.
double longestTickGap(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, double(now - last));
        last = now;
    });
    tick.start();
    start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return longest;
}

// The same gap over 6 s of an idle event loop: what the machine's load alone makes of
// the stall figure below.
void IdleStall(benchmark::State &state)
{
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        longest = std::max(longest, longestTickGap([&clock] { clock.start(); }, [&clock] { return clock.elapsed() >= 6000; }));
    }
    state.counters["stallMs"] = longest;
}
BENCHMARK(IdleStall)->Unit(benchmark::kMillisecond)->Iterations(1);

void InstallStall(benchmark::State &state)
{
    // A tmux that answers after 4 s, first on the PATH.
    QTemporaryDir tools;
    const QString fake = tools.path() + QStringLiteral("/tmux");
    QFile script(fake);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nsleep 4\necho 'tmux 3.4'\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toUtf8() + ':' + path);

    auto controller = bench().make([](SidebarRootView::Dependencies &root) { root.state.detectTmuxStatus = {}; });
    SidebarRootView *root = shownRoot(*controller);
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, longestTickGap(
                                        [root] { root->state().runTmuxIntegrationAction(TmuxIntegrationAction::installOrRepair); },
                                        [root] { return !root->state().values().isRunningTmuxIntegrationAction; }));
    }
    state.counters["stallMs"] = longest;
    qputenv("PATH", path);
}
BENCHMARK(InstallStall)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
