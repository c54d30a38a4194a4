#pragma once

// Keeps the store's agent context (transcript summaries, tool calls, todos, skills,
// agent configuration) current for the focused project. Polls on a timer and at once
// on every focus change; each poll fingerprints the project's agent input files in a
// background task and builds a new snapshot only when they changed or the poll was
// forced. The snapshot reaches the store on the main thread, unless the user moved to
// another project meanwhile.
//
// Lives on the main thread. One build runs at a time: forced requests during a build
// collapse into one forced poll right after it; unforced ones are dropped (the next tick
// tries again). A build started before stop() still completes and applies, except once
// the process quits (ProcessQuit): then no poll begins, and stop() ends the build.

#include "agents/agent_snapshot_assembly.h"
#include "base/background_work.h"
#include "base/date.h"
#include "base/suspendable_monitor.h"
#include "models/detected_binary.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QTimer;

namespace qm {

class AgentSnapshotSink;

class AgentContextMonitorService : public QObject, public SuspendableMonitor {
    Q_OBJECT
public:
    struct PollingProfile {
        double interval = 6;              // seconds between timer polls
        double passivePollInterval = 120; // least seconds between unforced polls while no agent is detected

        static PollingProfile sidebarApplication() { return {6, 120}; }
        static PollingProfile compilerAPIService() { return {60, 300}; }
    };

    // The background step of a poll: the input fingerprint, then a build when it differs
    // from `previousFingerprint` or `force` is set. Runs on a worker thread.
    using BuildFunction = std::function<AgentContext::AgentContextBuildResult(
        const QString &projectPath, DetectedBinary focusedBinary, bool force,
        const std::optional<qint64> &previousFingerprint)>;

    // The agents' real files and the wall clock by default; tests put fakes in.
    struct Dependencies {
        BuildFunction build;
        std::function<Date()> clock;
    };

    // Starts nothing. The sink (the store) must outlive the monitor.
    AgentContextMonitorService(AgentSnapshotSink &sink, PollingProfile pollingProfile, Dependencies dependencies = {},
                               QObject *parent = nullptr);
    ~AgentContextMonitorService() override;

    // Polls at once (unforced), then on every timer tick.
    void start() override;
    // Stops the timer; a running build is not cancelled, unless the process quits.
    void stop() override;

    // "QuillmarshTmuxContextDidChange" (the owner connects the store's signal here) and
    // the headless service's pane changes: a forced poll; nothing while stopped.
    void pollForContextChange();

    const PollingProfile &pollingProfile() const { return m_pollingProfile; }
    bool isRunning() const;
    bool isPolling() const { return m_isPolling; }
    // The input fingerprint of the last snapshot handed to the store.
    const std::optional<qint64> &lastSnapshotFingerprint() const { return m_lastSnapshotFingerprint; }
    // When the last poll passed the module and passive gates.
    const std::optional<Date> &lastPollAttemptAt() const { return m_lastPollAttemptAt; }

private:
    void pollOnce(bool force);
    void finishPoll(const QString &projectPath, AgentContext::AgentContextBuildResult result);

    AgentSnapshotSink *m_sink;
    const PollingProfile m_pollingProfile;
    BuildFunction m_build;
    std::function<Date()> m_clock;
    QTimer *m_timer;
    bool m_isPolling = false;
    bool m_pendingForcedPoll = false;
    std::optional<qint64> m_lastSnapshotFingerprint;
    std::optional<Date> m_lastPollAttemptAt;

    // Last: it goes first, cancelling and waiting for a running build.
    BackgroundWork m_work;
};

} // namespace qm
