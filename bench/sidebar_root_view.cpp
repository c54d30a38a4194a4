// The sidebar's root view with real (off-screen) panels and all 15 selectable modules
// enabled (cards without a module view show their placeholder body):
//   BuildPanelOf15Cards: the panel made with its root view, the first tmux check
//       applied, the list of 15 cards built and painted.                  Target < 60 ms.
//   StoreFieldOneCardReads: a store field that one card's body reads changes; the
//       body refreshes and its card repaints. Counter: refreshes per change (1).
//                                                                          Target < 2 ms.
//   UnrelatedStoreField: a field no view reads changes. Counter: refreshes (0).
//   TabSwitch: Overview to Agent and back, each switch laid out and painted.
//                                                                 Target < 16 ms each.
//   TmuxPollResults: 1,000 tmux poll results across panes and projects. Counter: the
//       change in the number of QObjects of the application (0).
// Every file lives in a temporary HOME.

#include "models/tmux_models.h"
#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/sidebar/sidebar_view_tabs.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;

// The Notes card's body shows the compiler API's status text: one field of the store.
class StatusTextView : public SidebarModuleView {
public:
    using SidebarModuleView::SidebarModuleView;
    QWidget *buildBody() override
    {
        auto *label = new QLabel;
        setSidebarFont(label, SidebarFontStyle::display(11), root().theme());
        auto *observation = new ViewObservation(label, [this, label] {
            label->setText(store().dashboard().compilerAPIStatusText);
        });
        observation->store(store(), {SidebarStoreField::CompilerAPIStatusText});
        observation->refreshNow();
        return label;
    }
};

struct Bench : SidebarBenchPanel {
    Bench()
    {
        for (SidebarModuleID module : selectableSidebarModules())
            store->setModule(module, true);
        registry.registerModule(SidebarModuleID::notes,
                                [](const SidebarModuleContext &context) { return new StatusTextView(context); });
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

int objectCount()
{
    int count = int(QCoreApplication::instance()->findChildren<QObject *>().size());
    for (QWidget *window : QApplication::topLevelWidgets())
        count += 1 + int(window->findChildren<QObject *>().size());
    return count;
}

void BuildPanelOf15Cards(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto controller = bench().make();
        SidebarRootView *root = shownRoot(*controller);
        paint(*root);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BuildPanelOf15Cards)->UseManualTime()->Unit(benchmark::kMillisecond);

void StoreFieldOneCardReads(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    paint(*root);
    // What the window system repaints: the card whose text changed.
    QWidget *card = root->findChild<QWidget *>(QStringLiteral("moduleCard:notes"));
    int changes = 0;
    const quint64 before = ViewObservation::totalRefreshCount();
    for (auto _ : state) {
        bench().store->set<SidebarStoreField::CompilerAPIStatusText>(QStringLiteral("Listening %1").arg(++changes));
        QCoreApplication::processEvents();
        paint(*card);
    }
    state.counters["refreshesPerChange"] = double(ViewObservation::totalRefreshCount() - before) / changes;
}
BENCHMARK(StoreFieldOneCardReads)->Unit(benchmark::kMillisecond);

void UnrelatedStoreField(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    paint(*root);
    int changes = 0;
    const quint64 before = ViewObservation::totalRefreshCount();
    for (auto _ : state) {
        bench().store->set<SidebarStoreField::PendingTaskTitle>(QStringLiteral("task %1").arg(++changes));
        QCoreApplication::processEvents();
    }
    state.counters["refreshes"] = double(ViewObservation::totalRefreshCount() - before);
}
BENCHMARK(UnrelatedStoreField)->Unit(benchmark::kMicrosecond);

void TabSwitch(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    SidebarViewTabs *tabs = root->mainContent()->tabs();
    // Both tabs' cards built once before timing.
    tabs->tab(SidebarViewMode::agent)->click();
    QCoreApplication::processEvents();
    bool agent = false;
    for (auto _ : state) {
        agent = !agent;
        tabs->tab(agent ? SidebarViewMode::agent : SidebarViewMode::overview)->click();
        QCoreApplication::processEvents();
        paint(*root);
    }
}
BENCHMARK(TabSwitch)->Unit(benchmark::kMillisecond);

void TmuxPollResults(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    paint(*root);
    // The first results make whatever lasts (caches, timers) before counting.
    const auto poll = [](int i) {
        TmuxPollResult result;
        result.pane = TmuxPaneContext{QStringLiteral("main"), QString::number(i % 3), QStringLiteral("0"),
                                      QStringLiteral("%%1").arg(i % 5), QStringLiteral("/work/project%1").arg(i % 4),
                                      QStringLiteral("zsh"), DetectedBinary::unknown};
        result.projectRootPath = QStringLiteral("/work/project%1").arg(i % 4);
        result.gitRootPath = result.projectRootPath;
        result.gitBranch = QStringLiteral("branch-%1").arg(i % 7);
        result.statusText = QStringLiteral("Following %1").arg(i);
        return result;
    };
    for (int i = 0; i < 20; ++i)
        bench().store->applyTmuxPollResult(poll(i));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int before = 0;
    int after = 0;
    for (auto _ : state) {
        before = objectCount();
        for (int i = 0; i < 1000; ++i) {
            bench().store->applyTmuxPollResult(poll(i));
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        after = objectCount();
    }
    state.counters["qobjectDelta"] = double(after - before);
}
BENCHMARK(TmuxPollResults)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
