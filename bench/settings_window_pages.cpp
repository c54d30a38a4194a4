// The Settings window's General, Appearance and History pages off screen:
// - the first Appearance page with 1,500 installed font families (the family lists
//   and the pickers' items are built then), and every later one;  Target 300 ms / 30 ms
// - "7 Days" chosen over 100,000 retained spans: the main thread's share (the policy
//   stored, the spans pruned in memory, the rows handed to the writer) and the time
//   until the database has them;                                    Target 50 ms / 2 s
// - one step of a width drag on the General page: the store and the panel resized,
//   and no file written.                                                Target 5 ms

#include "history_bench_data.h"

#include "models/focus_history_retention_policy.h"
#include "placement/panel_geometry.h"
#include "platform/application_workspace.h"
#include "platform/gui/desktop_actions.h"
#include "platform/screen_provider.h"
#include "store/sidebar_store.h"
#include "support/temporary_home.h"
#include "support/widget_bench_main.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/history_retention_card.h"
#include "ui/settings/panel_behavior_card.h"
#include "ui/settings/settings_font_families.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_pages.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;

// Each benchmark builds its store once, ahead of its loop, so the cost of constructing it is in
// none of the reported times.
std::unique_ptr<SidebarStore> quietStore()
{
    return std::make_unique<SidebarStore>(SidebarStoreConfiguration::headlessService());
}

// The running number keeps every name unique, while the leading letter cycles through A to Z, so
// the list does not come out in alphabetical order. Every ninth name ends in Mono: i = 27 gives "B
// Family 27 Mono", i = 28 gives "C Family 28". With 1,500 names, 167 carry the suffix.
QStringList fakeFamilies(int count)
{
    QStringList families;
    for (int i = 0; i < count; ++i)
        families.append(QStringLiteral("%1 Family %2%3").arg(QChar(u'A' + i % 26)).arg(i).arg(i % 9 == 0 ? " Mono" : ""));
    return families;
}

// One Appearance page, built and laid out as the window does.
double appearancePageMilliseconds(SidebarStore &store)
{
    SettingsViewModel model(SettingsServices{}, SettingsPage::appearance);
    SettingsPageContext context{store, nullptr, model, DesktopActions::shared()};
    // The clock starts after the model and the context exist, so only building, showing and
    // painting the page are timed.
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<SettingsPageScaffold> page(SettingsPages::build(SettingsPage::appearance, context));
    page->resize(520, 680);
    page->show();
    QCoreApplication::processEvents();
    // Grabbing renders the whole page into a pixmap, which brings the painting into the
    // measurement. The elapsed time is read before the page is destroyed, so its teardown is left
    // out.
    page->grab();
    return timer.nsecsElapsed() / 1e6;
}

void BM_AppearancePageWith1500Families(benchmark::State &state)
{
    auto store = quietStore();
    const QStringList families = fakeFamilies(1500);
    // Probed as the font database would be: one font per family.
    const SettingsFontFamilies::Source source{[families] { return families; },
                                              [](const QString &family) { return QFont(family).fixedPitch(); }};
    double first = 0;
    double later = 0;
    int laterCount = 0;
    for (auto _ : state) {
        // Set again in every iteration, so that the page built next is measured as a first page
        // and not as one of the later ones.
        SettingsFontFamilies::setSharedSource(source);
        const double firstPage = appearancePageMilliseconds(*store);
        double slowestLater = 0;
        for (int i = 0; i < 5; ++i)
            slowestLater = std::max(slowestLater, appearancePageMilliseconds(*store));
        // Google Benchmark takes manual times in seconds, hence the division. Only the first page
        // counts as the iteration's time; the five later pages show up solely in their counter.
        state.SetIterationTime(firstPage / 1000);
        first = std::max(first, firstPage);
        later = std::max(later, slowestLater);
        ++laterCount;
    }
    // Both counters hold the worst case over all iterations, not a mean: a single slow page
    // decides the figure.
    state.counters["first_page_ms"] = first;
    state.counters["slowest_later_page_ms"] = later;
    // The source is shared by the whole process, so the system one is put back for whatever runs
    // afterwards.
    SettingsFontFamilies::setSharedSource(SettingsFontFamilies::Source::system());
}
BENCHMARK(BM_AppearancePageWith1500Families)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_SevenDaysOver100000Spans(benchmark::State &state)
{
    // One database of the whole history, copied afresh for every run.
    QTemporaryDir source;
    {
        QList<FocusSpan> spans;
        spans.reserve(bench::historySize);
        for (int i = 0; i < bench::historySize; ++i) {
            const FocusSnapshot snapshot = bench::benchSnapshot(i);
            const Date start = Date::fromReferenceSeconds(700000000 + i * bench::spanSeconds);
            // Each span ends 5 seconds before the next one starts, so the spans never overlap.
            spans.append(FocusSpan{newUuidString(), start, start.addingSeconds(bench::spanSeconds - 5),
                                   QStringLiteral("hook"), QStringLiteral("focus_changed"), snapshot, snapshot});
        }
        // The database object is a temporary, gone at the end of this statement and so before the
        // first run copies the file. The list of spans is freed with the enclosing block.
        FocusHistoryDatabase(source.path() + QStringLiteral("/focus-history.sqlite")).upsertSpans(spans);
    }
    auto store = quietStore();
    double longestStall = 0;
    double longestFinish = 0;
    qsizetype kept = 0;
    for (auto _ : state) {
        // Declared ahead of the history store, so it is destroyed after it: the folder outlives
        // the store that works in it.
        QTemporaryDir dir;
        QFile::copy(source.path() + QStringLiteral("/focus-history.sqlite"), dir.path() + QStringLiteral("/focus-history.sqlite"));
        FocusHistoryStore::Configuration c;
        c.folderPath = dir.path();
        c.legacyFolderPath = dir.path() + QStringLiteral("/legacy");
        c.userDefaults = UserDefaults(dir.path() + QStringLiteral("/Quillmarsh.conf"));
        // The clock stands at the end of the generated history, the same moment handed to the
        // choice below, so the result does not depend on the day the benchmark runs.
        c.clock = [] { return bench::historyEnd(); };
        FocusHistoryStore history(std::move(c));
        SettingsViewModel model(SettingsServices{}, SettingsPage::history);

        QElapsedTimer timer;
        timer.start();
        HistoryRetentionCard::choose(FocusHistoryRetentionPolicy::sevenDays, model, history, bench::historyEnd());
        // Read as soon as the call returns: this is how long the main thread was held up.
        const double stall = timer.nsecsElapsed() / 1e6;
        // Events are processed while waiting, so that work posted to the main thread can run. The
        // call does not sleep on an empty queue, so the end of the write is noticed promptly.
        while (history.hasPendingDatabaseWrite())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Measured from the same start, so this figure includes the stall.
        const double finish = timer.nsecsElapsed() / 1e6;
        longestStall = std::max(longestStall, stall);
        longestFinish = std::max(longestFinish, finish);
        kept = history.spans().size();
        state.SetIterationTime(finish / 1000);
    }
    state.counters["main_thread_ms"] = longestStall;
    state.counters["until_written_ms"] = longestFinish;
    state.counters["spans_kept"] = double(kept);
}
BENCHMARK(BM_SevenDaysOver100000Spans)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Never frontmost: the filter stays off in these runs.
class QuietWorkspace : public ApplicationWorkspace {
public:
    std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
    QList<RunningApplication> runningApplications() const override { return {}; }
    QString frontmostWindowTitle() const override { return {}; }
};

// A screen provider of one 1920 x 1080 screen.
class OneScreen : public ScreenProvider {
public:
    QList<ScreenDescription> screens() const override
    {
        // The second rectangle is 30 pixels shorter at the bottom than the first.
        return {ScreenDescription{1u, QStringLiteral("bench"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050)}};
    }
    // The list above always has exactly one entry, so taking the first needs no check for an empty
    // list.
    std::optional<ScreenDescription> mainScreen() const override { return screens().first(); }
    QPointF mouseLocation() const override { return {}; }
    QRectF primaryQtGeometry() const override { return QRectF(0, 0, 1920, 1080); }
};

void BM_WidthDragStep(benchmark::State &state)
{
    auto store = quietStore();
    OneScreen screens;
    QuietWorkspace workspace;
    MemoryPanelEdgePaddings paddings;
    // The dependencies are raw pointers to the locals above. Those must stay declared before the
    // controller, so that they are destroyed after it.
    SidebarPanelController::Dependencies d;
    d.screens = &screens;
    d.workspace = &workspace;
    d.edgePaddings = &paddings;
    d.preferencesPath = temporaryHome() + QStringLiteral("/drag/app-filter.json");
    SidebarPanelController controller(*store, false, std::move(d));
    controller.refreshFrame();
    QCoreApplication::processEvents();
    // Clears away a file the setup may have left, so that one found after the loop was written
    // during the drag steps.
    QFile::remove(controller.preferencesPath());
    double width = 300;
    double slowest = 0;
    for (auto _ : state) {
        // Every step changes the width: it climbs from 301 to 500, drops to 300 and climbs again.
        // The 400 iterations end at 499.
        width = width >= 500 ? 300 : width + 1;
        QElapsedTimer timer;
        timer.start();
        PanelBehaviorCard::writeSidebarWidth(controller, width);
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    // The benchmark's own time is the average step; this counter keeps the slowest one, which an
    // average would hide.
    state.counters["slowest_step_ms"] = slowest;
    // Checked while the controller is still alive, so anything it might write on destruction is
    // not counted.
    state.counters["file_written"] = QFileInfo::exists(controller.preferencesPath()) ? 1 : 0;
}
BENCHMARK(BM_WidthDragStep)->Unit(benchmark::kMillisecond)->Iterations(400)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qm::temporaryHome();
    return qm::runWidgetBenchmarks(argc, argv);
}
