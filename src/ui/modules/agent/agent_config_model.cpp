/*
 * Splits an agent's configured servers into plugins and the rest by their source, and derives the
 * card's short texts and a hook's file path from the same entries. Both lists and the subtitle go
 * through one test, so the counts in the subtitle match the rows shown. The functions keep no
 * state and work on the values passed in.
 */
#include "ui/modules/agent/agent_config_model.h"

#include "base/last_path_component.h"
#include "base/standardized_path.h"
#include "search/global_search_results.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

namespace qm {

namespace {

bool isPlugin(const AgentMCPServerEntry &entry)
{
    return entry.source == QLatin1StringView("plugin");
}

} // namespace

QList<AgentMCPServerEntry> pluginEntries(const AgentCLIConfig &config)
{
    QList<AgentMCPServerEntry> entries;
    for (const AgentMCPServerEntry &entry : config.mcpServers) {
        if (isPlugin(entry))
            entries.append(entry);
    }
    return entries;
}

QList<AgentMCPServerEntry> mcpEntries(const AgentCLIConfig &config)
{
    QList<AgentMCPServerEntry> entries;
    for (const AgentMCPServerEntry &entry : config.mcpServers) {
        if (!isPlugin(entry))
            entries.append(entry);
    }
    return entries;
}

QString agentConfigSubtitle(const AgentCLIConfig &config)
{
    qsizetype plugins = 0;
    for (const AgentMCPServerEntry &entry : config.mcpServers)
        plugins += isPlugin(entry) ? 1 : 0;
    // The rest is found by subtraction: 3 servers with 1 plugin leave 2, the length mcpEntries
    // would have.
    const qsizetype mcp = config.mcpServers.size() - plugins;
    QStringList parts{GlobalSearchResults::agentLabel(config.source)};
    if (plugins > 0)
        parts.append(QString::number(plugins) + QStringLiteral(" plugins"));
    if (mcp > 0)
        parts.append(QString::number(mcp) + QStringLiteral(" MCP"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString defaultModeLabel(AgentSessionSource source)
{
    return source == AgentSessionSource::codex ? QStringLiteral("Default Approvals") : QStringLiteral("Default");
}

QString hookCommandDisplayText(const QString &command)
{
    return lastPathComponent(command);
}

std::optional<QString> hookCommandPath(const QString &command, const std::optional<QString> &projectFolder)
{
    if (command.isEmpty())
        return std::nullopt;
    // The tilde goes first: QDir takes "~/x" for a relative path, which would then be joined to
    // the project folder.
    const QString expanded = expandTilde(command);
    if (QDir::isAbsolutePath(expanded))
        return QDir::cleanPath(expanded);
    if (!projectFolder || projectFolder->isEmpty())
        return std::nullopt;
    // "./hooks/../run.sh" in "/work/app" becomes "/work/app/run.sh". The file need not exist;
    // fillHookMenu checks that.
    return QDir::cleanPath(*projectFolder + u'/' + expanded);
}

QString pluginRowHelp(const AgentMCPServerEntry &plugin)
{
    return plugin.readmePath ? QStringLiteral("Open plugin README") : QStringLiteral("Reveal plugin folder");
}

QString pluginReadmeTitle(const AgentMCPServerEntry &plugin)
{
    return plugin.name + QStringLiteral(" README");
}

} // namespace qm
