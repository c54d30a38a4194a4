#pragma once

// OpenCode's configuration as the agent configuration module shows it: which files were
// read, model, small model, agent and theme, permission rules, MCP servers and the
// default agent. One global and one project file are used, the first candidate of each
// group that reads as a JSON object (comments and trailing commas allowed).

#include "models/agent_context_models.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// One MCP server's settings and the file they came from.
struct OpenCodeServerConfig {
    QJsonObject config;
    QString source; // "global" or "project"
    std::optional<QString> path;
};

struct OpenCodeConfigReader {
    QString homeDirectory;

    AgentCLIConfig load(const std::optional<QString> &projectPath,
                        const std::optional<QString> &activePermissionMode) const;

    // ~/.config/opencode/opencode.json, then opencode.jsonc.
    static QStringList globalConfigPaths(const QString &homeDirectory);
    // opencode.json, opencode.jsonc, .opencode/opencode.json, .opencode/opencode.jsonc
    // appended to the project path as text; none without a project.
    static QStringList projectConfigPaths(const std::optional<QString> &projectPath);

    struct ConfigFile {
        QString path;
        QJsonObject object;
    };
    // The first file that reads and parses into an object; the rest are not read.
    static std::optional<ConfigFile> loadFirstJSONConfig(const QStringList &paths);

    static AgentCLIConfig parse(const std::optional<QJsonObject> &globalConfigJSON,
                                const std::optional<QJsonObject> &projectConfigJSON,
                                const std::optional<QString> &globalConfigPath,
                                const std::optional<QString> &projectConfigPath,
                                const std::optional<QString> &activePermissionMode);
    // "Model", "Small Model", "Agent", "Theme": the project's value when it has the key
    // (even one that shows nothing), else the global one.
    static QList<AgentConfigDetailEntry> configDetails(const std::optional<QJsonObject> &globalConfig,
                                                       const std::optional<QJsonObject> &projectConfig,
                                                       const std::optional<QString> &globalPath,
                                                       const std::optional<QString> &projectPath);
    // Text trimmed (nothing when blank), or an object's "modelID", "id" or "providerID";
    // nothing for any other value.
    static std::optional<QString> configDisplayValue(const QJsonValue &value);
    // A rule text, or an object of "tool: action" and "tool pattern: action" rules in
    // ascending key order; "deny" in any letter case marks a deny rule.
    static QList<AgentPermissionEntry> permissionEntries(const QJsonValue &value, const QString &source,
                                                         const std::optional<QString> &configPath);
    static void appendServers(const QJsonValue &value, const QString &source, const std::optional<QString> &path,
                              QMap<QString, OpenCodeServerConfig> &servers);
    // The command line, else the URL, else the type, else "unknown".
    static QString serverCommand(const QJsonObject &server);
};

} // namespace qm
