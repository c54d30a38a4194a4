#pragma once

// The configuration of the agent in the focused pane (Claude Code, Codex or OpenCode),
// read from its files and kept per agent and project for as long as the fingerprint of
// those files stays the same.

#include "models/agent_context_models.h"
#include "models/detected_binary.h"

#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

// nullopt for agents without a configuration reader (no file is touched then). On a cache
// hit the cached configuration comes back with the given permission mode and nothing is
// read. Without a fingerprint one is computed from the agent's configuration files.
std::optional<AgentCLIConfig> loadCLIConfig(const QString &projectPath, DetectedBinary focusedBinary,
                                            const std::optional<QString> &activePermissionMode,
                                            const std::optional<qint64> &fingerprint);

// Over the agent word, the normalised project path and the agent's configuration files.
qint64 computeCLIConfigFingerprint(const QString &projectPath, AgentSessionSource source);

// "<agent>|<normalised project path>"; one entry per key, replaced by each load.
QString cliConfigCacheKey(AgentSessionSource source, const QString &projectPath);
std::optional<AgentCLIConfig> cachedCLIConfig(const QString &cacheKey, qint64 fingerprint);

} // namespace qm::AgentContext
