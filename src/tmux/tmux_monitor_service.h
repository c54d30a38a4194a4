#pragma once

// TmuxMonitorService follows the focused tmux pane and keeps the focused project's data
// fresh in the store. The pane poll (which pane, which project) runs as soon as the
// tmux hook rewrites the hook-context file (HookContextWatcher), and on its timer as
// the fallback. Four timers drive it: the pane poll,
// the git refresh (status, branch, diffs, history, worktrees, and through it the file
// tree), the session-pane refresh and the heavy poll (ports, processes, runtimes); a
// module-configuration change of the store (handleModuleConfigurationChange, which the
// owner connects) runs the heavy poll at once.
//
// It lives on the main thread. Every command and file walk runs on a thread pool of
// its own, at most one of each kind at a time, and each result comes back to the main
// thread, where it is checked against what changed meanwhile and handed to the store
// as a `TmuxPollResult` carrying only the fields it knows. The monitor knows the store
// only as a TmuxPollSink. Once the process quits (ProcessQuit), no start, timer, hook
// change or result begins more work. When the monitor goes, its running work is cancelled (a
// running tmux or git is ended) and waited for; no result arrives after.
//
// The work is spread over files by concern: tmux_monitor_service.cpp (life cycle,
// timers), _hook_poll (the pane poll), _git_refresh (git data and file tree),
// _session_panes (pane and client listings) and _heavy_poll.

#include "base/background_work.h"
#include "base/suspendable_monitor.h"
#include "probes/command_runner.h"
#include "tmux/tmux_monitor_state.h"

#include <QtCore/QObject>

class QTimer;

namespace qm {

class HookContextWatcher;
class TmuxPollSink;
struct BuiltPollSnapshot;
struct FileTreeRefreshRequest;

class TmuxMonitorService : public QObject, public SuspendableMonitor {
    Q_OBJECT
public:
    struct PollingProfile {
        double paneInterval = 0.7;
        // Shortest time between two checks of a hook-context file that has not changed
        // for more than two seconds.
        double staleHookValidationInterval = 10;
        double gitRefreshInterval = 15;
        double sessionRefreshInterval = 20;
        double heavyRefreshInterval = 20;
        // Confirm the pane named by the hook-context file with the running tmux server.
        bool resolvesHookSnapshotsWithLiveTmux = true;
        // Refresh git data and session panes as soon as a poll finds a new pane.
        bool refreshesExpensiveDataOnPaneChange = true;

        // The sidebar application's: fresh and live-checked.
        static PollingProfile application() { return {}; }
        // The headless service's: slower, without the live checks and the refresh on
        // pane change.
        static PollingProfile headlessService() { return {2, 90, 120, 120, 180, false, false}; }
    };

    // Runs nothing and schedules nothing until start(). Every command goes through `run`.
    // The sink must outlive the monitor.
    TmuxMonitorService(TmuxPollSink &sink, PollingProfile pollingProfile, CommandRunner run = runCommand,
                       QObject *parent = nullptr);
    ~TmuxMonitorService() override;

    // Undoes an earlier start, asks `tmux -V` in the background and, once it has
    // answered, polls once and starts the timers. Returns at once.
    void start() override;
    // Stops the timers and drops a start that is still waiting for tmux. Work already
    // running finishes and still reaches the store.
    void stop() override;

    // "QuillmarshModuleConfigurationDidChange": while running, the heavy poll at once.
    void handleModuleConfigurationChange();

    // The timer operations; each returns at once.
    void pollOnce();
    // The hook-context file changed: the pane poll at once, reading the file whatever
    // its time stamp says. Coalesced: during a poll, one more follows it. Nothing
    // while stopped or while a pane is pinned (the hook speaks of another pane).
    void pollForHookChange();
    void pollHeavyData();
    void refreshGitData();
    void refreshSessionPanes();

    const PollingProfile &pollingProfile() const { return m_pollingProfile; }
    const TmuxMonitorState &monitorState() const { return m_state; }
    // True from the end of a start until the next stop.
    bool isRunning() const { return m_paneTimer != nullptr; }

private:
    void checkTmuxThenStart();
    void finishStart(bool tmuxAvailable);
    void paneTimerFired();
    void poll(bool hookChanged);
    // Clears `isPolling` and runs the poll a hook change asked for meanwhile.
    void finishPoll();
    QTimer *startTimer(double seconds, void (TmuxMonitorService::*operation)());
    void applyPollSnapshot(const BuiltPollSnapshot &snapshot, const std::optional<QString> &previousPaneToken,
                           const std::optional<QString> &pinnedPaneID, const std::optional<Date> &hookMtime);
    void refreshFileTreeIfNeeded(const FileTreeRefreshRequest &request);
    // The pane, token and status line every partial result carries.
    TmuxPollResult partialResult() const;

    TmuxPollSink *m_sink;
    const PollingProfile m_pollingProfile;
    const CommandRunner m_run;
    TmuxMonitorState m_state;

    QTimer *m_paneTimer = nullptr;
    QTimer *m_heavyTimer = nullptr;
    QTimer *m_gitRefreshTimer = nullptr;
    QTimer *m_sessionRefreshTimer = nullptr;
    HookContextWatcher *m_hookWatcher = nullptr;
    bool m_hookChangedWhilePolling = false;

    // A start waits for `tmux -V` off the main thread; stop() and a later start()
    // supersede it by raising the generation.
    quint64 m_startGeneration = 0;
    bool m_isCheckingTmux = false;
    bool m_startPending = false;

    // Last: it goes first, cancelling and waiting for the work that uses the members.
    BackgroundWork m_work;
};

} // namespace qm
