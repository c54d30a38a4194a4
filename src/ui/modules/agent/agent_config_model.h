#pragma once

// What the Agent Config card derives from the focused agent's configuration: its
// subtitle, the mode rows, the plugin and MCP server lists and the subsections, and
// where a hook's command lies on disk.

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

inline const QString loadingConfigText = QStringLiteral("Loading config...");

// Servers whose source is exactly "plugin".
QList<AgentMCPServerEntry> pluginEntries(const AgentCLIConfig &config);
// Every other server.
QList<AgentMCPServerEntry> mcpEntries(const AgentCLIConfig &config);

// "Claude Code · 1 plugins · 2 MCP": the counts only when not zero.
QString agentConfigSubtitle(const AgentCLIConfig &config);
// "Default Approvals" for Codex, "Default" otherwise.
QString defaultModeLabel(AgentSessionSource source);

// The command's last path component ("hook.sh --fast" for "/bin/hook.sh --fast").
QString hookCommandDisplayText(const QString &command);
// The hook's command taken as a file path the way the agent runs it: "~" expanded, and a
// relative path resolved against the focused project's folder; none for a relative
// path without a project.
std::optional<QString> hookCommandPath(const QString &command, const std::optional<QString> &projectFolder);

// The plugin row's hover help: "Open plugin README" or "Reveal plugin folder".
QString pluginRowHelp(const AgentMCPServerEntry &plugin);
// "<name> README".
QString pluginReadmeTitle(const AgentMCPServerEntry &plugin);

} // namespace qm
