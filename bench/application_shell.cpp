// The application shell on the main thread, off screen:
// - start-up steps 1 to 17 (building the store, panels, tray and main menus, monitors
//   and listener, then theme, showing, starting the monitors, the coordinator, the
//   probe, launch setup and the first pass), with `tmux` and `git` that answer at once
//   from a folder first on PATH;                                          Target < 150 ms
// - the same start-up with a focus history of 100,000 spans on disk, the history
//   loading at once (Arg 0, as before) or on a worker (Arg 1); the counters give the
//   time until the history is in and the main thread's longest event-loop turn
//   meanwhile (in its own processor time);                          Target (Arg 1) < 50 ms
// - one main-menu customisation pass on the declared menu;                Target < 1 ms
// - one tray menu rebuild (state, menu values, Qt actions).               Target < 2 ms

#include "app/gui/sidebar_application_runtime.h"
#include "app/main_menu_customizer.h"
#include "app/sidebar_view_commands.h"
#include "history_bench_data.h"
#include "store/sidebar_store.h"
#include "support/widget_bench_main.h"
#include "ui/menus/status_menu_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>
#include <unistd.h>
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

// ~/.quillmarsh/focus-history.sqlite with the History window benchmarks' 100,000 spans.
void writeLongHistory(const QString &home)
{
    const QString folder = home + QStringLiteral("/.quillmarsh");
    QDir().mkpath(folder);
    QList<qm::FocusSpan> spans;
    spans.reserve(qm::bench::historySize);
    for (int i = 0; i < qm::bench::historySize; ++i) {
        const qm::FocusSnapshot snapshot = qm::bench::benchSnapshot(i);
        const qm::Date start = qm::Date::fromReferenceSeconds(700000000 + i * qm::bench::spanSeconds);
        spans.append(qm::FocusSpan{qm::newUuidString(), start, start.addingSeconds(qm::bench::spanSeconds - 5),
                                   QStringLiteral("hook"), QStringLiteral("focus_changed"), snapshot, snapshot});
    }
    qm::FocusHistoryDatabase(folder + QStringLiteral("/focus-history.sqlite")).upsertSpans(spans);
    spans.clear();
    // The 400 MB just written go to the disk now, and the memory of the list is given
    // back now (glibc would consolidate it at the first start's allocation, a quarter
    // of a second that no real start pays).
    ::sync();
    ::malloc_trim(0);
}

double mainThreadMilliseconds()
{
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

void StartUpWithALongHistory(benchmark::State &state)
{
    QuietMachine machine;
    // Once untimed, over an empty history, as StartUpOnTheMainThread's first of twenty:
    // what Qt does once per process (fonts, styles, the platform plug-in) is no part of
    // a start.
    {
        QTemporaryDir empty;
        qm::FocusHistoryStore::Configuration c;
        c.folderPath = empty.path();
        c.legacyFolderPath = empty.path() + QStringLiteral("/legacy");
        qm::FocusHistoryStore history(std::move(c));
        auto d = dependencies();
        d.makeStore = [&history] {
            qm::SidebarStoreConfiguration configuration = qm::SidebarStoreConfiguration::application();
            configuration.focusHistoryStore = &history;
            return std::make_unique<qm::SidebarStore>(std::move(configuration));
        };
        auto runtime = std::make_unique<qm::SidebarApplicationRuntime>(std::move(d));
        runtime->start();
        runtime->shutdown();
    }
    writeLongHistory(machine.home.path());
    const QString folder = machine.home.path() + QStringLiteral("/.quillmarsh");
    const auto loading = state.range(0) ? qm::FocusHistoryStore::Loading::inBackground
                                        : qm::FocusHistoryStore::Loading::atOnce;
    double loadedAfter = 0;
    double longestTurn = 0;
    double startMainThread = 0;
    for (auto _ : state) {
        // What the application's shared stores would be, made afresh for each start.
        std::unique_ptr<qm::DailyProjectActivityStore> daily;
        std::unique_ptr<qm::FocusHistoryStore> history;
        auto d = dependencies();
        d.makeStore = [&] {
            daily = std::make_unique<qm::DailyProjectActivityStore>(
                folder + QStringLiteral("/daily-project-activity.json"), qm::DailyProjectActivityStore::Writes::duringRun,
                qm::DailyProjectActivityStore::defaultWriteDelayMilliseconds, nullptr,
                loading == qm::FocusHistoryStore::Loading::inBackground ? qm::DailyProjectActivityStore::Reading::later
                                                                        : qm::DailyProjectActivityStore::Reading::atOnce);
            qm::FocusHistoryStore::Configuration c;
            c.folderPath = folder;
            c.legacyFolderPath = machine.home.path() + QStringLiteral("/.morvendale");
            c.dailyProjectActivityStore = daily.get();
            c.loading = loading;
            history = std::make_unique<qm::FocusHistoryStore>(std::move(c));
            qm::SidebarStoreConfiguration configuration = qm::SidebarStoreConfiguration::application();
            configuration.focusHistoryStore = history.get();
            return std::make_unique<qm::SidebarStore>(std::move(configuration));
        };
        QElapsedTimer timer;
        timer.start();
        const double startedOnMainThread = mainThreadMilliseconds();
        auto runtime = std::make_unique<qm::SidebarApplicationRuntime>(std::move(d));
        runtime->start();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        startMainThread += mainThreadMilliseconds() - startedOnMainThread;
        // The main thread's own time per turn: on a loaded machine the decoding threads
        // of the load take the processor from it, which is no work of its own.
        while (!history->isLoaded()) {
            const double before = mainThreadMilliseconds();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestTurn = std::max(longestTurn, mainThreadMilliseconds() - before);
        }
        loadedAfter += double(timer.nsecsElapsed()) / 1e6;
        runtime->shutdown();
        runtime.reset();
        history.reset();
        QCoreApplication::processEvents();
    }
    state.counters["loadedAfterMs"] = loadedAfter / double(state.iterations());
    state.counters["longestTurnMs"] = longestTurn;
    // The start's own processor time on the main thread, which the load does not slow.
    state.counters["startMainThreadMs"] = startMainThread / double(state.iterations());
}
BENCHMARK(StartUpWithALongHistory)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    return qm::runWidgetBenchmarks(argc, argv);
}
