#pragma once

// The heavy poll: listening ports, development processes and installed runtimes of the
// focused project, the costliest and slowest-changing data, gathered only when shown
// or needed.

#include "base/date.h"
#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm::TmuxHeavyPoll {

struct HeavyPollPlan {
    QString projectPath;
    bool probesPorts = false;
    bool probesProcesses = false;
    bool probesRuntimes = false;
    bool operator==(const HeavyPollPlan &) const = default;
};

// Ports while the processes-and-ports module is shown; processes then too, and
// whenever focus history is recorded (its snapshots carry them); runtimes when never
// probed or at least `runtimeRefreshInterval` ago. Nothing without a project or
// when nothing is wanted.
std::optional<HeavyPollPlan> planHeavyPoll(const std::optional<QString> &currentProjectPath,
                                           bool processesAndPortsModuleEnabled, bool tracksFocusHistory,
                                           const std::optional<Date> &lastRuntimeRefreshAt, Date now);

// Each list is absent when its probe did not run.
struct HeavyPollData {
    std::optional<QList<ListeningPortEntry>> listeningPorts;
    std::optional<QList<DevProcessEntry>> devProcesses;
    std::optional<QList<RuntimeEntry>> runtimes;
};

// Runs the planned probes one after another; blocks.
HeavyPollData loadHeavyPollData(const HeavyPollPlan &plan, const CommandRunner &run = runCommand);

} // namespace qm::TmuxHeavyPoll
