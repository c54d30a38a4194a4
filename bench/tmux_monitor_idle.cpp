// The tmux monitor at rest: the sidebar application's monitor (pane poll every 0.7 s)
// and a real store follow a live tmux server on a private socket while the focused pane
// does not change, for 60 seconds (or the seconds given as the first argument).
//
// Set-up, all in a temporary HOME: a git repository with one change, a tmux server with
// two panes in it and an attached client, the managed hooks installed and loaded, and
// one pane selection so that the hook writes the hook-context file. The monitor then
// starts; after a few seconds of settling the measured window begins.
//
// Printed: the process's CPU time over the window (getrusage, user + system, every
// thread) as a share of one core, the pane-timer firings, and every child process the
// monitor started, counted through its command runner and grouped by command. The pane
// poll's own commands are the tmux pane checks and client listings (with the process
// table they may need); the others belong to the git, session-pane and heavy refreshes
// on their 15- and 20-second timers.
// Targets: under 1% of one core; no child process per pane poll: while the hook file
// is fresh a poll starts nothing, and an unchanged file is checked with tmux at most
// once per 10 seconds. Exits 1 when a target is missed.

#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "tmux/tmux_integration_manager.h"
#include "tmux/tmux_monitor_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sys/resource.h>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench_tmux_monitor_idle: %s\n", qPrintable(message));
    std::exit(2);
}

QString run(const QStringList &arguments, const QString &folder = QString())
{
    QStringList command = arguments;
    if (!folder.isEmpty() && arguments.first() == u"git")
        command = QStringList{"git", "-C", folder} + arguments.mid(1);
    const qm::CommandResult result = qm::runCommand(command, 20);
    if (!result.succeeded())
        fail(command.join(u' ') + ": " + result.stderr.trimmed());
    return result.stdout.trimmed();
}

bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the monitor's commands by program and subcommand ("tmux display-message").
struct CommandCounter {
    std::mutex lock;
    QMap<QString, int> counts;
    bool counting = false;

    void record(const QStringList &arguments)
    {
        // The program and its subcommand, or its first option when it has none
        // ("git status", "ps -axo", "node --version"); option values are skipped.
        const QStringList valueOptions{"-C", "-c", "-F", "-t", "-n"};
        QString key = arguments.value(0);
        QString firstOption;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString &word = arguments[i];
            if (word.startsWith(u'-')) {
                if (firstOption.isEmpty())
                    firstOption = word;
                if (valueOptions.contains(word))
                    ++i;
                continue;
            }
            if (key != u"ps") {
                firstOption.clear();
                key += u' ' + word;
            }
            break;
        }
        if (!firstOption.isEmpty())
            key += u' ' + firstOption;
        const std::lock_guard guard(lock);
        if (counting)
            ++counts[key];
    }
    void start()
    {
        const std::lock_guard guard(lock);
        counts.clear();
        counting = true;
    }
    QMap<QString, int> snapshot()
    {
        const std::lock_guard guard(lock);
        return counts;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;

    // Everything lives below a private home: files, tmux socket, git configuration.
    QTemporaryDir root;
    if (!root.isValid())
        fail("no temporary folder");
    const QString home = root.path() + "/home";
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    qputenv("TMUX_TMPDIR", root.path().toUtf8());
    qunsetenv("TMUX");
    qunsetenv("QUILLMARSH_FOCUS_TRACE");
    QFile gitConfig(home + "/.gitconfig");
    if (!gitConfig.open(QIODevice::WriteOnly)
        || gitConfig.write("[user]\n\tname = Bench\n\temail = bench@example.com\n[init]\n\tdefaultBranch = main\n") < 0)
        fail("cannot write ~/.gitconfig");
    gitConfig.close();

    const QString project = root.path() + "/shop";
    QDir().mkpath(project + "/src");
    run({"git", "init", "-q", project});
    for (int i = 0; i < 40; ++i) {
        QFile file(project + QStringLiteral("/src/file%1.ts").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("export const a = 1;\n") < 0)
            fail("cannot write the project");
    }
    run({"git", "add", "-A"}, project);
    run({"git", "commit", "-qm", "Start"}, project);
    QFile changed(project + "/src/file0.ts");
    if (!changed.open(QIODevice::Append) || changed.write("export const b = 2;\n") < 0)
        fail("cannot change the project");
    changed.close();

    run({"tmux", "new-session", "-d", "-s", "main", "-x", "160", "-y", "48", "-c", project});
    const QString second = run({"tmux", "split-window", "-d", "-t", "main:", "-c", project, "-P", "-F", "#{pane_id}"});
    // A client with a terminal of its own, as a user's: the hooks record its tty.
    QProcess client;
    client.start("script", {"-qfc", "tmux attach-session -t main", "/dev/null"});
    if (!client.waitForStarted(5000)
        || !waitFor([] { return !qm::runCommand({"tmux", "list-clients"}, 5).stdout.trimmed().isEmpty(); }, 5000))
        fail("no tmux client attached");
    const qm::TmuxIntegrationActionResult installed = qm::TmuxIntegrationManager::installOrMigrate();
    if (!installed.success)
        fail("install: " + installed.message);
    run({"tmux", "select-pane", "-t", second});
    const QString hookContext = home + "/.quillmarsh/hook-context";
    if (!waitFor([&] { return QFileInfo::exists(hookContext); }, 5000))
        fail("the hook did not write " + hookContext);

    qm::SidebarStoreConfiguration configuration = qm::SidebarStoreConfiguration::application();
    // The store's own observers (file watchers, idle detection, session events) are not
    // the monitor's cost.
    configuration.startsSidebarBackgroundObservers = false;
    qm::SidebarStore store(configuration);

    auto counter = std::make_shared<CommandCounter>();
    const qm::CommandRunner runner = [counter](const QStringList &arguments, double timeout) {
        counter->record(arguments);
        return qm::runCommand(arguments, timeout);
    };
    qm::TmuxMonitorService monitor(store, qm::TmuxMonitorService::PollingProfile::application(), runner);
    monitor.start();
    QElapsedTimer settle;
    settle.start();
    while (!(monitor.isRunning() && store.tmuxProject().tmuxFocusedPane && !store.tmuxProject().tmuxGitStatusEntries.isEmpty())) {
        if (settle.elapsed() > 15000)
            fail("the monitor did not pick up the focused pane");
        runEventLoop(20);
    }
    runEventLoop(3000);
    if (!store.tmuxProject().tmuxFocusedPane || store.tmuxProject().tmuxFocusedPane->paneID != second)
        fail("the monitor follows another pane");

    int paneTimerFirings = 0;
    for (QTimer *timer : monitor.findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == 700)
            QObject::connect(timer, &QTimer::timeout, [&paneTimerFirings] { ++paneTimerFirings; });
    }
    int storeChanges = 0;
    QObject::connect(&store, &qm::SidebarStore::changed, [&storeChanges] { ++storeChanges; });

    counter->start();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoop(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = double(wall.elapsed()) / 1000;
    const QMap<QString, int> counts = counter->snapshot();
    monitor.stop();

    int children = 0;
    int panePollChildren = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        children += it.value();
        if (it.key() == u"tmux display-message" || it.key() == u"tmux list-clients")
            panePollChildren += it.value();
    }
    const double share = 100.0 * cpu / elapsed;
    std::printf("tmux monitor at rest, application profile, %.1f s, focused pane %s unchanged\n", elapsed,
                qPrintable(second));
    std::printf("  CPU time          %.3f s = %.3f%% of one core (user + system, whole process)\n", cpu, share);
    std::printf("  pane polls        %d timer firings\n", paneTimerFirings);
    std::printf("  child processes   %d, of which %d by the pane poll (tmux pane checks and client lists; a check of\n"
                "                    a pane whose command names no agent also reads the process table, ps -axo, which\n"
                "                    the session-pane refresh shares)\n",
                children, panePollChildren);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        std::printf("    %4d  %s\n", it.value(), qPrintable(it.key()));
    std::printf("  store changes     %d\n", storeChanges);

    // An unchanged, stale hook file is checked with tmux once per 10 seconds.
    const int allowedPaneChecks = int(std::ceil(elapsed / 10)) + 1;
    const bool cpuMet = share < 1.0;
    const bool childrenMet = panePollChildren <= allowedPaneChecks;
    std::printf("  %s  CPU under 1%% of one core\n", cpuMet ? "met   " : "MISSED");
    std::printf("  %s  pane poll children: %d for %d polls, at most %d allowed (one check per 10 s)\n",
                childrenMet ? "met   " : "MISSED", panePollChildren, paneTimerFirings, allowedPaneChecks);

    qm::runCommand({"tmux", "kill-server"}, 5);
    client.waitForFinished(2000);
    return cpuMet && childrenMet ? 0 : 1;
}
