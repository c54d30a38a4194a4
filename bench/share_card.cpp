// The share card, off screen, on the launch demo data set:
//   RenderCard: the whole 1080 × 1350 card painted into a new image.   Target < 100 ms.
//   PreviewRepaint: the window's half-size preview repainted from its kept picture,
//       the card unchanged.                                            Target < 5 ms.
//   EncodeAndWritePng: the card encoded as PNG and written to a file through a
//       temporary file moved over it.                                  Target < 150 ms.
//   ModelFrom200Rows: the card's model made from 200 project rows.    Target < 1 ms.

#include "demo/sidebar_demo_mode_snapshot.h"
#include "history/share_card_model.h"
#include "support/widget_bench_main.h"
#include "ui/sharecard/share_card_painter.h"
#include "ui/sharecard/share_card_palette.h"
#include "ui/sharecard/share_card_preview.h"
#include "ui/sharecard/share_card_window_view.h"

#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace qm;

const QList<GlobalProjectActivitySummary> &launchRows()
{
    static const QList<GlobalProjectActivitySummary> rows =
        demoModeSnapshot(SidebarDemoModeScenario::launch, Date::now()).globalProjectActivities;
    return rows;
}

ShareCardModel launchModel()
{
    return ShareCardModel::make(launchRows(), GlobalProjectDateRange::today, Date::now());
}

void RenderCard(benchmark::State &state)
{
    const ShareCardModel model = launchModel();
    const auto layout = ShareCardLayout(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(renderShareCard(model, ShareCardPalette::glassDark(), layout));
}
BENCHMARK(RenderCard)->Arg(int(ShareCardLayout::topRepositories))->Arg(int(ShareCardLayout::summary))
    ->Unit(benchmark::kMillisecond);

void PreviewRepaint(benchmark::State &state)
{
    ShareCardPreview preview;
    preview.setCard(launchModel(), ShareCardPalette::brand(), ShareCardLayout::topRepositories);
    QImage target(ShareCardPreview::previewSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        preview.setCard(launchModel(), ShareCardPalette::brand(), ShareCardLayout::topRepositories);
        preview.render(&target);
    }
    state.counters["cardsPainted"] = preview.renderCount();
}
BENCHMARK(PreviewRepaint)->Unit(benchmark::kMillisecond);

void EncodeAndWritePng(benchmark::State &state)
{
    const QImage image = renderShareCard(launchModel(), ShareCardPalette::brand(), ShareCardLayout::topRepositories);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("card.png"));
    for (auto _ : state) {
        const std::optional<QByteArray> png = ShareCardWindowView::pngData(image);
        QSaveFile file(path);
        if (!png || !file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit())
            state.SkipWithError("the PNG was not written");
    }
}
BENCHMARK(EncodeAndWritePng)->Unit(benchmark::kMillisecond);

void ModelFrom200Rows(benchmark::State &state)
{
    QList<GlobalProjectActivitySummary> rows;
    for (int i = 0; i < 200; ++i) {
        GlobalProjectActivitySummary row = launchRows().at(i % launchRows().size());
        row.projectPath += QString::number(i);
        row.projectName += QString::number(i % 17);
        row.commitsToday = i % 9;
        rows.append(row);
    }
    const Date now = Date::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(ShareCardModel::make(rows, GlobalProjectDateRange::sevenDays, now));
}
BENCHMARK(ModelFrom200Rows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv);
}
