/*
 * Finds, reads and merges OpenCode's global and project settings into one configuration value.
 * Loading picks at most one file per group and hands objects and paths to the parse step, which
 * reads no files itself. The parts merge differently: for display values the project's key wins,
 * permission rules of both files are listed one after the other, and servers are replaced by name.
 * Each listed permission, detail and server keeps the path of the file that supplied it.
 */
#include "agents/opencode/opencode_config_reader.h"

#include "agents/agent_input_discovery.h"
#include "agents/opencode/opencode_json_config_parser.h"
#include "agents/transcript_reading.h"
#include "base/regular_file_reading.h"
#include "base/text_order.h"

#include <QtCore/QJsonArray>
#include <algorithm>

namespace qm {

namespace {

// Sorts with the same comparison that orders the server list, so the rules come out in one fixed
// order that does not lean on how QJsonObject keeps its keys.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    std::stable_sort(keys.begin(), keys.end(), AgentContext::unicodeScalarLess);
    return keys;
}

// The whole text must match: "DENY" counts, while "deny all" or "deny" with a space after it does
// not.
bool isDenyText(const QString &text)
{
    return text.compare(QLatin1StringView("deny"), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList OpenCodeConfigReader::globalConfigPaths(const QString &homeDirectory)
{
    const QString folder = homeDirectory + QStringLiteral("/.config/opencode");
    return {folder + QStringLiteral("/opencode.json"), folder + QStringLiteral("/opencode.jsonc")};
}

QStringList OpenCodeConfigReader::projectConfigPaths(const std::optional<QString> &projectPath)
{
    if (!projectPath)
        return {};
    const QString &project = *projectPath;
    return {project + QStringLiteral("/opencode.json"), project + QStringLiteral("/opencode.jsonc"),
            project + QStringLiteral("/.opencode/opencode.json"), project + QStringLiteral("/.opencode/opencode.jsonc")};
}

AgentCLIConfig OpenCodeConfigReader::load(const std::optional<QString> &projectPath,
                                          const std::optional<QString> &activePermissionMode) const
{
    // The two groups are searched separately, so a missing global file does not affect the
    // project's file, and the reverse.
    const auto global = loadFirstJSONConfig(globalConfigPaths(homeDirectory));
    const auto project = loadFirstJSONConfig(projectConfigPaths(projectPath));
    // A group without a usable file is passed on as nullopt, not as an empty object, so that its
    // path is not listed among the files read.
    return parse(global ? std::optional(global->object) : std::nullopt,
                 project ? std::optional(project->object) : std::nullopt,
                 global ? std::optional(global->path) : std::nullopt,
                 project ? std::optional(project->path) : std::nullopt, activePermissionMode);
}

std::optional<OpenCodeConfigReader::ConfigFile> OpenCodeConfigReader::loadFirstJSONConfig(const QStringList &paths)
{
    for (const QString &path : paths) {
        const std::optional<QByteArray> bytes = readFileBytes(path);
        if (!bytes)
            continue;
        // A file that exists but does not parse is passed over like a missing one: with a broken
        // opencode.json, a valid opencode.jsonc beside it is still used.
        if (auto object = OpenCodeJSONConfigParser::parse(*bytes))
            return ConfigFile{path, *object};
    }
    return std::nullopt;
}

AgentCLIConfig OpenCodeConfigReader::parse(const std::optional<QJsonObject> &globalConfigJSON,
                                           const std::optional<QJsonObject> &projectConfigJSON,
                                           const std::optional<QString> &globalConfigPath,
                                           const std::optional<QString> &projectConfigPath,
                                           const std::optional<QString> &activePermissionMode)
{
    // An empty object stands in for a missing file. Looking up a key in it gives an undefined
    // value, which the helpers below treat as nothing to show.
    const QJsonObject global = globalConfigJSON.value_or(QJsonObject());
    const QJsonObject project = projectConfigJSON.value_or(QJsonObject());

    AgentCLIConfig config;
    config.source = AgentSessionSource::openCode;
    // A project "agent" that shows nothing still hides the global one.
    const QJsonValue agent = project.contains(QLatin1StringView("agent")) ? project.value(QLatin1StringView("agent"))
                                                                          : global.value(QLatin1StringView("agent"));
    config.defaultMode = configDisplayValue(agent);

    // The lists are joined, not merged: a tool ruled on in both files appears twice, the global
    // entry first, and the source tells them apart.
    config.permissions = permissionEntries(global.value(QLatin1StringView("permission")), QStringLiteral("global"),
                                           globalConfigPath)
        + permissionEntries(project.value(QLatin1StringView("permission")), QStringLiteral("project"),
                            projectConfigPath);

    if (globalConfigPath)
        config.configPaths.append(*globalConfigPath);
    if (projectConfigPath)
        config.configPaths.append(*projectConfigPath);

    config.details = configDetails(globalConfigJSON, projectConfigJSON, globalConfigPath, projectConfigPath);

    QMap<QString, OpenCodeServerConfig> servers;
    // Global must come before project, because a later insert under the same name replaces the
    // earlier one. The replacement is whole: no setting of the global entry is carried into the
    // project's.
    appendServers(global.value(QLatin1StringView("mcp")), QStringLiteral("global"), globalConfigPath, servers);
    appendServers(project.value(QLatin1StringView("mcp")), QStringLiteral("project"), projectConfigPath, servers);
    for (auto it = servers.cbegin(); it != servers.cend(); ++it) {
        // Tested after merging, so a project entry with "enabled" false also removes a global
        // server of the same name. A missing or non-boolean "enabled" leaves the server listed.
        const QJsonValue enabled = it->config.value(QLatin1StringView("enabled"));
        if (enabled.isBool() && !enabled.toBool())
            continue;
        AgentMCPServerEntry entry;
        entry.name = it.key();
        entry.command = serverCommand(it->config);
        entry.source = it->source;
        entry.configPath = it->path;
        config.mcpServers.append(entry);
    }
    // QMap hands out its keys in QString order; this puts the names in the comparison used for the
    // permission rules.
    std::stable_sort(config.mcpServers.begin(), config.mcpServers.end(),
                     [](const AgentMCPServerEntry &a, const AgentMCPServerEntry &b) {
                         return AgentContext::unicodeScalarLess(a.name, b.name);
                     });
    config.activePermissionMode = activePermissionMode;
    return config;
}

QList<AgentConfigDetailEntry> OpenCodeConfigReader::configDetails(const std::optional<QJsonObject> &globalConfig,
                                                                  const std::optional<QJsonObject> &projectConfig,
                                                                  const std::optional<QString> &globalPath,
                                                                  const std::optional<QString> &projectPath)
{
    static const std::pair<const char *, const char *> rows[] = {
        {"Model", "model"}, {"Small Model", "small_model"}, {"Agent", "agent"}, {"Theme", "theme"}};
    QList<AgentConfigDetailEntry> details;
    for (const auto &[label, key] : rows) {
        const QLatin1StringView name(key);
        std::optional<QString> value;
        std::optional<QString> path;
        // Tests for the key, not for a usable value. If the project has "model" as a blank text
        // and the global file has "m1", the project branch is taken, yields nothing, and the row
        // is left out.
        if (projectConfig && projectConfig->contains(name)) {
            value = configDisplayValue(projectConfig->value(name));
            path = projectPath;
        } else if (globalConfig && globalConfig->contains(name)) {
            value = configDisplayValue(globalConfig->value(name));
            path = globalPath;
        }
        // The path travels with the value, so each row names the file it was really taken from.
        if (value)
            details.append({QString::fromLatin1(label), *value, path});
    }
    return details;
}

std::optional<QString> OpenCodeConfigReader::configDisplayValue(const QJsonValue &value)
{
    if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // The order puts a model before its provider: an object with providerID "p" and modelID
        // "m" gives "m". Members that are not text are skipped, and the text found is returned
        // untrimmed, unlike a plain text value.
        for (const char *key : {"modelID", "id", "providerID"}) {
            const QJsonValue member = object.value(QLatin1StringView(key));
            if (member.isString())
                return member.toString();
        }
    }
    return std::nullopt;
}

QList<AgentPermissionEntry> OpenCodeConfigReader::permissionEntries(const QJsonValue &value, const QString &source,
                                                                    const std::optional<QString> &configPath)
{
    QList<AgentPermissionEntry> entries;
    // A single text is one rule for everything, so it is listed as it stands, with no tool name in
    // front.
    if (value.isString()) {
        const QString rule = value.toString();
        entries.append({rule, source, isDenyText(rule), configPath});
        return entries;
    }
    if (!value.isObject())
        return entries;
    const QJsonObject rules = value.toObject();
    // A text action gives one entry, such as "edit: deny". An object gives one entry per pattern:
    // tool "bash" with pattern "rm *" starts with "bash rm *: ". Actions of other types are left
    // out.
    for (const QString &key : sortedKeys(rules)) {
        const QJsonValue action = rules.value(key);
        if (action.isString()) {
            entries.append({key + QStringLiteral(": ") + action.toString(), source, isDenyText(action.toString()),
                            configPath});
        } else if (action.isObject()) {
            const QJsonObject patterns = action.toObject();
            for (const QString &pattern : sortedKeys(patterns)) {
                // The same text is shown and tested for deny, so the flag cannot disagree with
                // what the entry displays.
                const QString description = AgentContext::textRepresentation(patterns.value(pattern));
                entries.append({key + u' ' + pattern + QStringLiteral(": ") + description, source,
                                isDenyText(description), configPath});
            }
        }
    }
    return entries;
}

// Adds to the map the caller passes in and overwrites entries of the same name, so the order of
// calls decides which file wins.
void OpenCodeConfigReader::appendServers(const QJsonValue &value, const QString &source,
                                         const std::optional<QString> &path,
                                         QMap<QString, OpenCodeServerConfig> &servers)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An entry that is not an object is ignored and therefore does not replace one already in
        // the map.
        if (it.value().isObject())
            servers.insert(it.key(), OpenCodeServerConfig{it.value().toObject(), source, path});
    }
}

QString OpenCodeConfigReader::serverCommand(const QJsonObject &server)
{
    const QJsonValue command = server.value(QLatin1StringView("command"));
    if (command.isArray()) {
        const QJsonArray parts = command.toArray();
        // One element that is not text rules out the whole array, and the search goes on to the
        // URL. An empty array passes the test and gives an empty command.
        const bool allTexts = std::all_of(parts.begin(), parts.end(), [](const QJsonValue &v) { return v.isString(); });
        if (allTexts) {
            QStringList words;
            for (const QJsonValue &part : parts)
                words.append(part.toString());
            // The words "npx", "-y" and "server" become "npx -y server". Words with spaces are not
            // quoted, so the result is for display and cannot be split back reliably.
            return words.join(u' ');
        }
    }
    if (command.isString())
        return command.toString();
    for (const char *key : {"url", "type"}) {
        const QJsonValue member = server.value(QLatin1StringView(key));
        if (member.isString())
            return member.toString();
    }
    return QStringLiteral("unknown");
}

} // namespace qm
