// The History window's views over a history of 100,000 stored spans (the generated
// history of the model's benchmark): creating the window's content, its first reload
// and its first paint; repainting the timeline after a scroll with 3,000 rows loaded;
// and switching the range to All Time until the window is painted again.
// Targets: create + reload + paint 300 ms; a scroll repaint 16 ms; All Time 150 ms.

#include "history_bench_data.h"

#include "support/widget_bench_main.h"
#include "ui/history/history_timeline_column.h"
#include "ui/history/history_timeline_list_view.h"
#include "ui/history/history_window_view.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>

namespace {

using namespace qm;
using bench::History;
using bench::historyEnd;

HistoryWindowModel::Dependencies dependencies()
{
    HistoryWindowModel::Dependencies d;
    FocusHistoryStore *store = History::shared().store.get();
    d.timelineEntries = [store](const std::optional<DateInterval> &within,
                                const std::optional<QSet<FocusSourceKind>> &sources, int limit, Date now) {
        return store->timelineEntries(std::nullopt, std::nullopt, within, sources, limit, now);
    };
    d.userDefaults = UserDefaults(History::shared().dir.path() + QStringLiteral("/Quillmarsh.conf"));
    d.clock = [] { return historyEnd(); };
    return d;
}

// Paints the whole widget as the window system would ask for it.
void paint(QWidget &widget)
{
    static QImage canvas;
    if (canvas.size() != widget.size())
        canvas = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&canvas);
    benchmark::DoNotOptimize(canvas.constBits());
}

std::unique_ptr<HistoryWindowView> shownView()
{
    auto view = std::make_unique<HistoryWindowView>(dependencies(), ThemeManager::shared());
    view->resize(960, 612);
    view->show();
    return view;
}

void BM_CreateReloadAndFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        auto view = shownView();
        view->reload();
        QCoreApplication::processEvents();
        paint(*view);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateReloadAndFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_ScrollRepaintWith3000Rows(benchmark::State &state)
{
    auto view = shownView();
    view->model().setSelectedDateRange(HistoryDateRangePreset::allTime);
    view->model().setLoadedEntryLimit(3000);
    view->reload();
    QCoreApplication::processEvents();
    HistoryTimelineListView *list = view->timelineColumn()->listView();
    QScrollBar *bar = list->verticalScrollBar();
    paint(*list->viewport());
    int step = 97;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        paint(*list->viewport());
    }
    state.counters["rows"] = double(list->model()->rowCount());
}
BENCHMARK(BM_ScrollRepaintWith3000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwitchToAllTimeUntilPainted(benchmark::State &state)
{
    auto view = shownView();
    view->reload();
    QCoreApplication::processEvents();
    paint(*view);
    for (auto _ : state) {
        view->model().setSelectedDateRange(HistoryDateRangePreset::allTime);
        QCoreApplication::processEvents();
        paint(*view);
        state.PauseTiming();
        view->model().setSelectedDateRange(HistoryDateRangePreset::last90Days);
        QCoreApplication::processEvents();
        paint(*view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchToAllTimeUntilPainted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, [] { History::shared(); });
}
