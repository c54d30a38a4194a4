// The Settings window off screen, over a store focused on a project with a busy
// working tree:
// - the first show: the controller builds the window on the Setup page, the page's
//   checks start, the pack previews come back and the window is painted;     Target 250 ms
// - the longest main-thread stall while the tmux install, the service install and the
//   checks run through a command runner whose every run sleeps 3 s;           Target 20 ms
//   beside the same meter while nothing runs (the machine's own share);
// - the CPU the pack previews cost while the store changes ten times a second (main
//   thread and workers together, as a share of one core);                   Target < 5 %

#include "api/compiler_api_service_installer.h"
#include "models/tmux_models.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "support/temporary_home.h"
#include "support/widget_bench_main.h"
#include "tmux/tmux_integration_manager.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

using namespace qm;

// A project with 200 changed files and their diff stats, a branch and a pane.
std::unique_ptr<SidebarStore> busyStore()
{
    auto store = std::make_unique<SidebarStore>(SidebarStoreConfiguration::headlessService());
    TmuxPollResult poll;
    poll.pane = TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1"),
                                QStringLiteral("/work/shop"), QStringLiteral("claude"), DetectedBinary::claudeCode};
    poll.gitRootPath = QStringLiteral("/work/shop");
    poll.projectRootPath = QStringLiteral("/work/shop");
    poll.gitBranch = QStringLiteral("main");
    QList<GitStatusEntry> entries;
    QList<GitDiffStatEntry> stats;
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("src/module_%1/file_%2.cpp").arg(i / 10).arg(i);
        entries.append({name, GitFileStatus::modified, QStringLiteral("@@ -1,3 +1,4 @@\n-old line\n+new line\n")});
        stats.append({name, i % 17, i % 5});
    }
    poll.gitStatusEntries = entries;
    poll.gitDiffStats = stats;
    poll.statusText = QStringLiteral("Following %1");
    poll.detectionSource = QStringLiteral("hook");
    poll.updatedAt = Date::now();
    store->applyTmuxPollResult(poll);
    return store;
}

// Fast answers: what the window shows, without tmux or systemctl.
SettingsServices quickServices()
{
    SettingsServices s;
    s.detectTmuxStatus = [] { return TmuxIntegrationStatus::unknown(); };
    s.serviceInstallContext = [] { return CompilerAPIServiceInstaller::defaultContext(); };
    s.serviceStatus = [](const std::optional<SettingsServices::InstallContext> &) {
        return std::optional<CompilerAPIServiceInstallStatus>();
    };
    return s;
}

// Runs the main thread's event loop for `milliseconds`, sleeping while it has nothing to do.
void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void paint(QWidget &widget)
{
    static QImage canvas;
    if (canvas.size() != widget.size())
        canvas = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&canvas);
    benchmark::DoNotOptimize(canvas.constBits());
}

SettingsViewModel &shownModel(SettingsWindowController &controller)
{
    return controller.window()->content()->model();
}

void BM_FirstShowOnTheSetupPage(benchmark::State &state)
{
    auto store = busyStore();
    for (auto _ : state) {
        SettingsWindowController::Dependencies d;
        d.store = store.get();
        d.services = quickServices();
        auto controller = std::make_unique<SettingsWindowController>(std::move(d));
        controller->showSettings(SettingsPage::setup);
        SettingsWindow *window = controller->window();
        // Until the previews are in and the window is drawn.
        const QWidget *previews = window->findChild<QWidget *>(QStringLiteral("CompilerAPIPackPreviews"));
        while (!previews->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        paint(*window);
        state.PauseTiming();
        controller.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstShowOnTheSetupPage)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Measures the longest gap between turns of the main thread's event loop.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_clock.restart();
            m_longest = std::max(m_longest, gap);
            m_gaps.append(gap);
            const double cpu = threadCpuMilliseconds();
            m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_lastCpu = threadCpuMilliseconds();
        m_timer.start();
    }
    qint64 longestMilliseconds() const { return m_longest; }
    // The most CPU the main thread used between two turns: its own work, without the
    // time the loaded machine gave to others.
    double longestBusyMilliseconds() const { return m_longestBusy; }
    double stallsOver(qint64 milliseconds) const
    {
        return double(std::count_if(m_gaps.cbegin(), m_gaps.cend(), [&](qint64 gap) { return gap > milliseconds; }));
    }

private:
    static double threadCpuMilliseconds()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }

    QList<qint64> m_gaps;
    double m_lastCpu = 0;
    double m_longestBusy = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

void BM_MainThreadStallWhileSlowCommandsRun(benchmark::State &state)
{
    auto store = busyStore();
    const CommandRunner sleepy = [](const QStringList &, double) {
        QThread::sleep(3);
        return CommandResult{};
    };
    SettingsServices s;
    s.detectTmuxStatus = [sleepy] { return TmuxIntegrationManager::detectStatus(sleepy); };
    s.installTmux = [sleepy] { return TmuxIntegrationManager::installOrMigrate(sleepy); };
    s.uninstallTmux = [sleepy] { return TmuxIntegrationManager::uninstall(sleepy); };
    s.serviceInstallContext = [] {
        return CompilerAPIServiceInstaller::defaultContext(QCoreApplication::applicationFilePath(),
                                                           temporaryHome());
    };
    s.serviceStatus = [sleepy](const std::optional<SettingsServices::InstallContext> &context) {
        return CompilerAPIServiceInstaller::status(context, sleepy, [](quint16) {
            QThread::sleep(3);
            return false;
        });
    };
    s.installService = [sleepy](const std::optional<SettingsServices::InstallContext> &context) {
        return CompilerAPIServiceInstaller::install(context, sleepy);
    };
    s.uninstallService = [sleepy](const std::optional<SettingsServices::InstallContext> &context) {
        return CompilerAPIServiceInstaller::uninstall(context, sleepy);
    };
    for (auto _ : state) {
        SettingsWindowController::Dependencies d;
        d.store = store.get();
        d.services = s;
        SettingsWindowController controller(std::move(d));
        controller.showSettings(SettingsPage::setup);
        SettingsViewModel &model = shownModel(controller);
        runEventLoopFor(1500);
        // Building the window is measured above; from here on only the commands run.
        StallMeter meter;
        model.runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::installOrMigrate);
        model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
        model.refreshCompilerAPIServiceStatus();
        model.refreshTmuxIntegrationStatus();
        // The service install alone runs four commands and a check, behind the page's
        // own checks: about 30 s.
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 60000
               && (model.isRunningCompilerAPIServiceAction() || model.isRunningTmuxIntegrationAction()))
            runEventLoopFor(500);
        state.counters["longest_stall_ms"] = double(meter.longestMilliseconds());
        state.counters["stalls_over_20ms"] = meter.stallsOver(20);
        state.counters["longest_busy_ms"] = meter.longestBusyMilliseconds();
        state.counters["actions_done"] =
            model.isRunningCompilerAPIServiceAction() || model.isRunningTmuxIntegrationAction() ? 0 : 1;
    }
}

// The same meter with the window shown and nothing running: what the loaded machine
// itself costs the main thread, to read the figure above against.
void BM_MainThreadStallWhileIdle(benchmark::State &state)
{
    auto store = busyStore();
    for (auto _ : state) {
        SettingsWindowController::Dependencies d;
        d.store = store.get();
        d.services = quickServices();
        SettingsWindowController controller(std::move(d));
        controller.showSettings(SettingsPage::setup);
        runEventLoopFor(1500);
        StallMeter meter;
        runEventLoopFor(20000);
        state.counters["longest_stall_ms"] = double(meter.longestMilliseconds());
        state.counters["stalls_over_20ms"] = meter.stallsOver(20);
        state.counters["longest_busy_ms"] = meter.longestBusyMilliseconds();
    }
}
BENCHMARK(BM_MainThreadStallWhileIdle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK(BM_MainThreadStallWhileSlowCommandsRun)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

double processCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

void BM_PackPreviewsAtTenStoreChangesASecond(benchmark::State &state)
{
    auto store = busyStore();
    SettingsWindowController::Dependencies d;
    d.store = store.get();
    d.services = quickServices();
    SettingsWindowController controller(std::move(d));
    controller.showSettings(SettingsPage::setup);
    runEventLoopFor(1000);
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        int changes = 0;
        QTimer ticker;
        ticker.setInterval(100);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // A new hook time and a changed diff stat: what a busy agent's edits bring.
            TmuxPollResult poll;
            poll.pane = store->tmuxProject().tmuxFocusedPane;
            poll.gitRootPath = store->tmuxProject().tmuxGitRootPath;
            poll.projectRootPath = store->tmuxProject().tmuxProjectRootPath;
            poll.gitBranch = store->tmuxProject().tmuxGitBranch;
            poll.gitStatusEntries = store->tmuxProject().tmuxGitStatusEntries;
            QList<GitDiffStatEntry> stats = store->tmuxProject().tmuxGitDiffStats;
            if (!stats.isEmpty())
                stats.first().additions = changes;
            poll.gitDiffStats = stats;
            poll.statusText = QStringLiteral("Following %1");
            poll.detectionSource = QStringLiteral("hook");
            poll.updatedAt = Date::now();
            store->applyTmuxPollResult(poll);
            ++changes;
        });
        ticker.start();
        runEventLoopFor(10000);
        ticker.stop();
        const double cpu = processCpuSeconds() - cpuBefore;
        state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        state.counters["store_changes"] = changes;
    }
}
BENCHMARK(BM_PackPreviewsAtTenStoreChangesASecond)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qm::temporaryHome();
    return qm::runWidgetBenchmarks(argc, argv);
}
