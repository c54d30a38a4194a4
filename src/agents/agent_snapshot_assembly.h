#pragma once

// One agent context build: the loaders of the agents that the focused pane's agent
// selects, their tool calls merged into one timeline, the todo list, the configuration
// and skills, with the status line of each module. Runs on the agent context monitor's
// worker thread; touches no shared state but the loaders' own caches.

#include "agents/agent_context_part.h"
#include "agents/agent_input_discovery.h"
#include "agents/opencode/opencode_agent_context.h"
#include "agents/skills_discovery.h"
#include "base/date.h"
#include "models/agent_context_models.h"
#include "models/detected_binary.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm::AgentContext {

constexpr qsizetype toolTimelineLimit = 120;

// The loaders a build calls; `live()` reads the agents' files, tests put fakes in.
struct SnapshotLoaders {
    std::function<SkillEntriesResult(qint64 skillsFingerprint, Date now)> skills;
    std::function<AgentContextPart(const QString &projectPath)> claude;
    std::function<AgentContextPart(const QString &projectPath)> codex;
    std::function<OpenCodeAgentContext(const QString &projectPath)> openCode;
    std::function<QList<AgentTodoItem>(const QString &projectPath, const std::optional<qint64> &markdownFingerprint)>
        todos;
    std::function<std::optional<AgentCLIConfig>(const QString &projectPath, DetectedBinary focusedBinary,
                                                const std::optional<QString> &activePermissionMode,
                                                const std::optional<qint64> &cliConfigFingerprint)>
        cliConfig;

    static SnapshotLoaders live();
};

// A pane running Claude Code, Codex or OpenCode has only that agent read (the others say
// "Paused while focusing <agent> pane."); any other pane has all three read, in that order.
AgentContextSnapshot buildSnapshot(const QString &projectPath, DetectedBinary focusedBinary,
                                   const SnapshotInputState &inputState, Date now = Date::now(),
                                   const SnapshotLoaders &loaders = SnapshotLoaders::live());

struct AgentContextBuildResult {
    std::optional<AgentContextSnapshot> snapshot; // absent when the inputs were unchanged
    qint64 fingerprint = 0;                       // the new one, or the previous one when nothing was built
};

// The monitor's background step: the input fingerprint, then a build only when it differs
// from the previous one or the poll is forced. An unchanged poll reads file metadata
// only, no transcript and no database.
AgentContextBuildResult buildSnapshotIfInputsChanged(const QString &projectPath, DetectedBinary focusedBinary,
                                                     bool force, const std::optional<qint64> &previousFingerprint,
                                                     const SnapshotLoaders &loaders = SnapshotLoaders::live());

} // namespace qm::AgentContext
