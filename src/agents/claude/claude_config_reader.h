#pragma once

// Claude Code's configuration as the agent configuration module shows it, from the
// user's settings.json, the user's mcp_config.json and the project's
// .claude/settings.local.json: model settings, MCP servers and enabled plugins, hooks,
// permission rules and the default permission mode. Reads nothing but the plugin cache.

#include "models/agent_context_models.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

// Adds the detail unless the value is absent or empty.
void appendDetail(QList<AgentConfigDetailEntry> &details, const QString &label, const std::optional<QString> &value,
                  const std::optional<QString> &configPath);

// Details "Model", "Effort", "Fallback Model" (a project value wins over a global one);
// MCP servers and plugins sorted by name; hooks sorted by event; global allow, global
// deny, project allow, project deny rules. Never fails; absent documents add nothing.
AgentCLIConfig parseClaudeCLIConfig(const std::optional<QJsonObject> &globalSettingsJSON,
                                    const std::optional<QJsonObject> &globalMCPJSON,
                                    const std::optional<QJsonObject> &projectSettingsJSON,
                                    const std::optional<QString> &globalSettingsPath,
                                    const std::optional<QString> &globalMCPPath,
                                    const std::optional<QString> &projectSettingsPath, const QString &homeDirectory,
                                    const std::optional<QString> &activePermissionMode);

} // namespace qm::AgentContext
