#include "tmux/tmux_monitor_heavy_poll.h"

#include "base/process_quit.h"
#include "probes/dev_processes.h"
#include "probes/listening_ports.h"
#include "probes/runtime_versions.h"
#include "store/tmux_poll_sink.h"
#include "store/tmux_project_state.h"
#include "tmux/tmux_monitor_service.h"

namespace qm {

namespace TmuxHeavyPoll {

std::optional<HeavyPollPlan> planHeavyPoll(const std::optional<QString> &currentProjectPath,
                                           bool processesAndPortsModuleEnabled, bool tracksFocusHistory,
                                           const std::optional<Date> &lastRuntimeRefreshAt, Date now)
{
    if (!currentProjectPath)
        return std::nullopt;
    HeavyPollPlan plan;
    plan.projectPath = *currentProjectPath;
    plan.probesPorts = processesAndPortsModuleEnabled;
    plan.probesProcesses = processesAndPortsModuleEnabled || tracksFocusHistory;
    plan.probesRuntimes = !lastRuntimeRefreshAt
        || now.secondsSince(*lastRuntimeRefreshAt) >= TmuxMonitorState::runtimeRefreshInterval;
    if (!plan.probesPorts && !plan.probesProcesses && !plan.probesRuntimes)
        return std::nullopt;
    return plan;
}

HeavyPollData loadHeavyPollData(const HeavyPollPlan &plan, const CommandRunner &run)
{
    HeavyPollData data;
    if (plan.probesPorts)
        data.listeningPorts = ListeningPorts::loadListeningPorts(plan.projectPath, run);
    if (plan.probesProcesses)
        data.devProcesses = DevProcesses::loadDevProcesses(plan.projectPath, run);
    if (plan.probesRuntimes)
        data.runtimes = RuntimeVersions::loadRuntimes(run);
    return data;
}

} // namespace TmuxHeavyPoll

void TmuxMonitorService::pollHeavyData()
{
    // Once the process quits, no probe begins: the quit would wait for its commands.
    if (m_state.isHeavyPolling || ProcessQuit::hasBegun())
        return;
    const std::optional<TmuxHeavyPoll::HeavyPollPlan> plan = TmuxHeavyPoll::planHeavyPoll(
        m_sink->currentProjectPath(), m_sink->isModuleEnabled(SidebarModuleID::processesAndPorts),
        m_sink->tracksFocusHistory(), m_state.lastRuntimeRefreshAt, Date::now());
    if (!plan)
        return;
    m_state.isHeavyPolling = true;
    m_work.run([run = m_run, plan = *plan] { return TmuxHeavyPoll::loadHeavyPollData(plan, run); },
                    [this, plan = *plan](const TmuxHeavyPoll::HeavyPollData &data) {
                        if (plan.probesRuntimes)
                            m_state.lastRuntimeRefreshAt = Date::now();
                        // Data of a project the user has left is dropped.
                        if (m_sink->currentProjectPath() == plan.projectPath) {
                            // The pane and token as they are now: the pane may have changed
                            // within the project while the probes ran, and a token older
                            // than the pane would make the store drop the new pane's data.
                            TmuxPollResult result = partialResult();
                            result.listeningPorts = data.listeningPorts;
                            result.devProcesses = data.devProcesses;
                            result.runtimes = data.runtimes;
                            m_sink->applyTmuxPollResult(result);
                        }
                        m_state.isHeavyPolling = false;
                    });
}

} // namespace qm
