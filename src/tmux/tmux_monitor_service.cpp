#include "tmux/tmux_monitor_service.h"

#include "base/process_quit.h"
#include "store/tmux_poll_sink.h"
#include "store/tmux_project_state.h"
#include "tmux/hook_context.h"
#include "tmux/hook_context_watcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <cmath>

namespace qm {

namespace {

// The pool of every tmux monitor: its tasks mostly wait on child processes, so they
// must not hold the threads of the shared pool, and each kind of work needs a thread
// of its own to start at once.
QThreadPool *tmuxMonitorThreadPool()
{
    // Two monitors (application and an in-process service) with six kinds of work each.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(12);
        p->setObjectName(QStringLiteral("tmux monitor"));
        // Work still running when the application ends finishes first (a command's
        // time-out bounds it), so no task outlives what it uses.
        qAddPostRoutine([] { tmuxMonitorThreadPool()->waitForDone(); });
        return p;
    }();
    return pool;
}

} // namespace

TmuxMonitorService::TmuxMonitorService(TmuxPollSink &sink, PollingProfile pollingProfile, CommandRunner run,
                                       QObject *parent)
    : QObject(parent)
    , m_sink(&sink)
    , m_pollingProfile(pollingProfile)
    , m_run(std::move(run))
    , m_work(tmuxMonitorThreadPool())
{
}

TmuxMonitorService::~TmuxMonitorService() = default;

void TmuxMonitorService::start()
{
    stop();
    // A start the quit overtook (a wake as the quit came) begins nothing.
    if (ProcessQuit::hasBegun())
        return;
    m_startPending = true;
    // A check still running began before this start; its answer is not this start's.
    if (!m_isCheckingTmux)
        checkTmuxThenStart();
}

void TmuxMonitorService::checkTmuxThenStart()
{
    if (ProcessQuit::hasBegun())
        return;
    m_isCheckingTmux = true;
    const quint64 generation = m_startGeneration;
    m_work.run([run = m_run] { return run({QStringLiteral("tmux"), QStringLiteral("-V")}, 8).succeeded(); },
               [this, generation](bool available) {
                   m_isCheckingTmux = false;
                   if (generation != m_startGeneration) {
                       if (m_startPending)
                           checkTmuxThenStart();
                       return;
                   }
                   finishStart(available);
               });
}

void TmuxMonitorService::finishStart(bool tmuxAvailable)
{
    m_startPending = false;
    // No timer is started for a quit to find running.
    if (ProcessQuit::hasBegun())
        return;
    m_state.tmuxAvailable = tmuxAvailable;
    if (tmuxAvailable) {
        m_hookWatcher = new HookContextWatcher(HookContext::hookContextPaths(), this);
        connect(m_hookWatcher, &HookContextWatcher::changed, this, &TmuxMonitorService::pollForHookChange);
    }
    pollOnce();
    m_paneTimer = startTimer(m_pollingProfile.paneInterval, &TmuxMonitorService::paneTimerFired);
    m_heavyTimer = startTimer(m_pollingProfile.heavyRefreshInterval, &TmuxMonitorService::pollHeavyData);
    m_gitRefreshTimer = startTimer(m_pollingProfile.gitRefreshInterval, &TmuxMonitorService::refreshGitData);
    m_sessionRefreshTimer =
        startTimer(m_pollingProfile.sessionRefreshInterval, &TmuxMonitorService::refreshSessionPanes);
}

QTimer *TmuxMonitorService::startTimer(double seconds, void (TmuxMonitorService::*operation)())
{
    auto *timer = new QTimer(this);
    timer->setInterval(int(std::lround(seconds * 1000)));
    connect(timer, &QTimer::timeout, this, operation);
    timer->start();
    return timer;
}

void TmuxMonitorService::paneTimerFired()
{
    // A folder or file that appeared since the last tick is watched from now on.
    if (m_hookWatcher)
        m_hookWatcher->rearm();
    pollOnce();
}

void TmuxMonitorService::stop()
{
    ++m_startGeneration;
    m_startPending = false;
    if (m_hookWatcher) {
        // Later, like the timers: stop() may run inside the watcher's own signal.
        m_hookWatcher->disconnect(this);
        m_hookWatcher->deleteLater();
        m_hookWatcher = nullptr;
    }
    m_hookChangedWhilePolling = false;
    for (QTimer **timer : {&m_paneTimer, &m_heavyTimer, &m_gitRefreshTimer, &m_sessionRefreshTimer}) {
        if (*timer) {
            // Later: stop() may run inside one of these timers' own timeout.
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
    }
}

void TmuxMonitorService::handleModuleConfigurationChange()
{
    if (isRunning() && !ProcessQuit::hasBegun())
        pollHeavyData();
}

TmuxPollResult TmuxMonitorService::partialResult() const
{
    TmuxPollResult result;
    result.pane = m_sink->tmuxProject().tmuxFocusedPane;
    result.paneToken = m_state.lastPaneToken;
    result.statusText = m_sink->tmuxProject().tmuxStatusText;
    result.updatedAt = Date::now();
    return result;
}

} // namespace qm
