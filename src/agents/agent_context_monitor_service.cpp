#include "agents/agent_context_monitor_service.h"

#include "agents/agent_input_discovery.h"
#include "base/process_quit.h"
#include "models/sidebar_module_id.h"
#include "store/agent_snapshot_sink.h"
#include "store/tmux_project_state.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

using AgentContext::AgentContextBuildResult;

// Without one of these modules on screen nobody reads the agent context.
bool isAgentModule(SidebarModuleID module)
{
    switch (module) {
    case SidebarModuleID::goal:
    case SidebarModuleID::agentSkills:
    case SidebarModuleID::agentTodo:
    case SidebarModuleID::claudeCode:
    case SidebarModuleID::codex:
    case SidebarModuleID::toolCallTimeline:
    case SidebarModuleID::agentCLISettings:
        return true;
    default:
        return false;
    }
}

AgentContextBuildResult buildFromAgentFiles(const QString &projectPath, DetectedBinary focusedBinary, bool force,
                                            const std::optional<qint64> &previousFingerprint)
{
    return AgentContext::buildSnapshotIfInputsChanged(projectPath, focusedBinary, force, previousFingerprint);
}

} // namespace

AgentContextMonitorService::AgentContextMonitorService(AgentSnapshotSink &sink, PollingProfile pollingProfile,
                                                       Dependencies dependencies, QObject *parent)
    : QObject(parent),
      m_sink(&sink),
      m_pollingProfile(pollingProfile),
      m_build(dependencies.build ? std::move(dependencies.build) : BuildFunction(buildFromAgentFiles)),
      m_clock(dependencies.clock ? std::move(dependencies.clock) : std::function<Date()>(&Date::now)),
      m_timer(new QTimer(this))
{
    m_timer->setInterval(int(std::lround(m_pollingProfile.interval * 1000)));
    connect(m_timer, &QTimer::timeout, this, [this] { pollOnce(false); });
}

// A build still running is cancelled and waited for by m_work.
AgentContextMonitorService::~AgentContextMonitorService() = default;

void AgentContextMonitorService::start()
{
    stop();
    // A start the quit overtook (a wake as the quit came) begins nothing.
    if (ProcessQuit::hasBegun())
        return;
    pollOnce(false);
    m_timer->start();
}

void AgentContextMonitorService::pollForContextChange()
{
    if (isRunning())
        pollOnce(true);
}

void AgentContextMonitorService::stop()
{
    m_timer->stop();
    // The quit does not wait for a build that nobody will see: it ends, and its result
    // is dropped.
    if (ProcessQuit::hasBegun() && m_isPolling) {
        m_work.cancel();
        m_isPolling = false;
        m_pendingForcedPoll = false;
    }
}

bool AgentContextMonitorService::isRunning() const
{
    return m_timer->isActive();
}

void AgentContextMonitorService::pollOnce(bool force)
{
    // Once the process quits, no poll begins: the quit would wait for its build.
    if (ProcessQuit::hasBegun())
        return;
    if (m_isPolling) {
        if (force)
            m_pendingForcedPoll = true;
        return;
    }
    // A focus change rescans the Codex sessions folder, whatever the gates below say.
    if (force)
        AgentContext::invalidateCodexRecentFilesCache();

    const QList<SidebarModuleID> modules = m_sink->enabledModulesForCurrentProject();
    if (std::none_of(modules.cbegin(), modules.cend(), isAgentModule))
        return;

    const std::optional<TmuxPaneContext> &pane = m_sink->tmuxProject().tmuxFocusedPane;
    const DetectedBinary focusedBinary = pane ? pane->detectedBinary : DetectedBinary::unknown;

    // With no agent in the pane the files rarely change, so timer polls thin out.
    const Date now = m_clock();
    if (!force && focusedBinary == DetectedBinary::unknown && m_lastPollAttemptAt
        && now.secondsSince(*m_lastPollAttemptAt) < m_pollingProfile.passivePollInterval)
        return;
    m_lastPollAttemptAt = now;

    const std::optional<QString> projectPath = m_sink->currentProjectPath();
    if (!projectPath)
        return;

    m_isPolling = true;
    // An unchanged fingerprint may keep the store's context only while it holds the one
    // built for this project: a focus elsewhere in between emptied it.
    const std::optional<qint64> previousFingerprint =
        m_sink->holdsAgentContextFor(*projectPath) ? m_lastSnapshotFingerprint : std::nullopt;
    m_work.run(
        [build = m_build, path = *projectPath, focusedBinary, force, previousFingerprint]() -> AgentContextBuildResult {
            // A failed build ends like an unchanged one; the next poll tries again.
            try {
                return build(path, focusedBinary, force, previousFingerprint);
            } catch (...) {
                return {};
            }
        },
        [this, path = *projectPath](AgentContextBuildResult result) { finishPoll(path, std::move(result)); });
}

void AgentContextMonitorService::finishPoll(const QString &projectPath, AgentContextBuildResult result)
{
    if (result.snapshot) {
        // Built for a project the user has since left: its data would show under the
        // wrong project, and its fingerprint must not suppress the next build.
        const std::optional<QString> current = m_sink->currentProjectPath();
        if (current && *current == projectPath) {
            m_lastSnapshotFingerprint = result.fingerprint;
            m_sink->applyAgentContextSnapshot(*result.snapshot);
        }
    }
    m_isPolling = false;
    if (m_pendingForcedPoll) {
        m_pendingForcedPoll = false;
        pollOnce(true);
    }
}

} // namespace qm
