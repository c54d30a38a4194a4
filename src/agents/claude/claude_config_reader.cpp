/*
 * Turns up to three parsed JSON documents into one AgentCLIConfig. Model settings consult both
 * settings documents, while hooks, plugins and the default mode come from the global settings
 * alone, and permission rules from both are listed one after the other instead of being merged.
 * Every section checks the JSON type before reading, so an absent document or a value of the wrong
 * shape just leaves its rows out. Servers and hooks are sorted once all rows are in; the other
 * lists keep the order in which they were appended.
 */
#include "agents/claude/claude_config_reader.h"

#include "agents/plugin_discovery.h"
#include "base/text_order.h"
#include "models/json_coding.h"

#include <QtCore/QJsonArray>
#include <algorithm>

namespace qm::AgentContext {

namespace {

// Nothing sorts permissions later, so the order here and the order of the two calls is the order
// shown. With allow ["A", "B"] and deny ["C"], the rows are A and B with isDeny false, then C with
// isDeny true. A missing list adds no rows.
void appendPermissions(QList<AgentPermissionEntry> &permissions, const QJsonObject &rules, const QString &source,
                       const std::optional<QString> &configPath)
{
    for (const auto &[key, isDeny] : {std::pair{"allow", false}, std::pair{"deny", true}}) {
        for (const QString &rule : jsonStringList(rules.value(QLatin1StringView(key))).value_or(QStringList()))
            permissions.append({rule, source, isDeny, configPath});
    }
}

} // namespace

// Only an empty string is dropped here; a value of spaces alone would pass. The calls in this file
// are guarded by mergedString, which has already skipped blank text.
void appendDetail(QList<AgentConfigDetailEntry> &details, const QString &label, const std::optional<QString> &value,
                  const std::optional<QString> &configPath)
{
    if (value && !value->isEmpty())
        details.append({label, *value, configPath});
}

AgentCLIConfig parseClaudeCLIConfig(const std::optional<QJsonObject> &globalSettingsJSON,
                                    const std::optional<QJsonObject> &globalMCPJSON,
                                    const std::optional<QJsonObject> &projectSettingsJSON,
                                    const std::optional<QString> &globalSettingsPath,
                                    const std::optional<QString> &globalMCPPath,
                                    const std::optional<QString> &projectSettingsPath, const QString &homeDirectory,
                                    const std::optional<QString> &activePermissionMode)
{
    // The first non-blank text among the keys, project settings before global ones; the
    // value keeps its spaces.
    const auto mergedString = [&](std::initializer_list<const char *> keys)
        -> std::optional<std::pair<QString, std::optional<QString>>> {
        // The array order is the precedence. Pointers avoid copying the documents, and each
        // document is paired with its path so that a detail can name the file its value came from.
        const std::pair<const std::optional<QJsonObject> *, const std::optional<QString> *> documents[] = {
            {&projectSettingsJSON, &projectSettingsPath}, {&globalSettingsJSON, &globalSettingsPath}};
        for (const auto &[document, path] : documents) {
            if (!*document)
                continue;
            // The key loop sits inside the document loop, so any spelling in the project settings
            // beats every spelling in the global ones. A project "model_reasoning_effort" of "low"
            // wins over a global "modelReasoningEffort" of "high".
            for (const char *key : keys) {
                const auto value = jsonString(**document, QLatin1StringView(key));
                // A blank project value does not hide a global one; the search goes on to the next
                // key and then to the next document.
                if (value && !value->trimmed().isEmpty())
                    return std::pair{*value, *path};
            }
        }
        return std::nullopt;
    };

    AgentCLIConfig config;
    config.source = AgentSessionSource::claudeCode;
    if (const auto model = mergedString({"model"}))
        appendDetail(config.details, QStringLiteral("Model"), model->first, model->second);
    if (const auto effort = mergedString({"modelReasoningEffort", "reasoningEffort", "model_reasoning_effort"}))
        appendDetail(config.details, QStringLiteral("Effort"), effort->first, effort->second);
    if (const auto fallback = mergedString({"fallbackModel"}))
        appendDetail(config.details, QStringLiteral("Fallback Model"), fallback->first, fallback->second);

    // An absent document becomes an empty object, so the lookups below give undefined values and
    // their isObject() tests skip the sections.
    const QJsonObject global = globalSettingsJSON.value_or(QJsonObject());
    const QJsonValue globalPermissions = global.value(QLatin1StringView("permissions"));
    if (globalPermissions.isObject()) {
        config.defaultMode = jsonString(globalPermissions.toObject(), QLatin1StringView("defaultMode"));
        appendPermissions(config.permissions, globalPermissions.toObject(), QStringLiteral("global"), globalSettingsPath);
    }

    const QJsonValue hooks = global.value(QLatin1StringView("hooks"));
    if (hooks.isObject()) {
        const QJsonObject events = hooks.toObject();
        for (auto event = events.begin(); event != events.end(); ++event) {
            // Each event name maps to a list of groups, and each group holds an optional matcher
            // and its own list of hooks. The nesting is flattened to one row per hook: a group
            // with two hooks gives two rows with the same event and matcher.
            for (const QJsonObject &group : jsonObjectList(event.value()).value_or(QList<QJsonObject>())) {
                const auto matcher = jsonString(group, QLatin1StringView("matcher"));
                for (const QJsonObject &hook : jsonObjectList(group.value(QLatin1StringView("hooks"))).value_or(QList<QJsonObject>())) {
                    // A hook without a command text still gets a row, so it stays visible in the
                    // list.
                    config.hooks.append({event.key(), matcher,
                                         jsonString(hook, QLatin1StringView("command")).value_or(QStringLiteral("unknown")),
                                         globalSettingsPath});
                }
            }
        }
    }

    if (globalMCPJSON) {
        const QJsonValue servers = globalMCPJSON->value(QLatin1StringView("mcpServers"));
        if (servers.isObject()) {
            const QJsonObject object = servers.toObject();
            for (auto server = object.begin(); server != object.end(); ++server) {
                AgentMCPServerEntry entry;
                entry.name = server.key();
                // A server whose value is not an object, or has no command text, is still listed
                // by name.
                entry.command = server.value().isObject()
                    ? jsonString(server.value().toObject(), QLatin1StringView("command")).value_or(QStringLiteral("unknown"))
                    : QStringLiteral("unknown");
                entry.source = QStringLiteral("global");
                entry.configPath = globalMCPPath;
                config.mcpServers.append(entry);
            }
        }
    }

    // Enabled plugins go into the same list as the MCP servers and are told apart by their source,
    // "plugin".
    const QJsonValue plugins = global.value(QLatin1StringView("enabledPlugins"));
    if (plugins.isObject()) {
        const QJsonObject object = plugins.toObject();
        // One value of another type voids the whole map, as the agent itself would reject it.
        const bool allBooleans = std::all_of(object.begin(), object.end(), [](const QJsonValue &v) { return v.isBool(); });
        // For example, {"a": true, "b": "yes"} lists neither plugin, while {"a": true, "b": false}
        // lists only "a".
        if (allBooleans) {
            const QString cacheRoot = homeDirectory + QStringLiteral("/.claude/plugins/cache");
            for (auto plugin = object.begin(); plugin != object.end(); ++plugin) {
                if (!plugin.value().toBool())
                    continue;
                AgentMCPServerEntry entry;
                entry.name = plugin.key();
                entry.command = QStringLiteral("plugin");
                entry.source = QStringLiteral("plugin");
                entry.configPath = globalSettingsPath;
                // The first candidate folder is used. A plugin without one is still listed, just
                // without resource and readme paths.
                const QStringList folders = pluginDirectoryCandidates(plugin.key(), cacheRoot);
                if (!folders.isEmpty()) {
                    entry.resourcePath = folders.first();
                    entry.readmePath = findReadmePath(folders.first(), 2);
                }
                config.mcpServers.append(entry);
            }
        }
    }

    if (projectSettingsJSON) {
        const QJsonValue projectPermissions = projectSettingsJSON->value(QLatin1StringView("permissions"));
        if (projectPermissions.isObject())
            appendPermissions(config.permissions, projectPermissions.toObject(), QStringLiteral("project"),
                              projectSettingsPath);
    }

    // Stability matters for equal names: a server from the MCP document stays ahead of a plugin of
    // the same name, because servers were appended first.
    std::stable_sort(config.mcpServers.begin(), config.mcpServers.end(),
                     [](const AgentMCPServerEntry &a, const AgentMCPServerEntry &b) {
                         return unicodeScalarLess(a.name, b.name);
                     });
    // Hooks of the same event keep the order of their groups and of the commands within each
    // group.
    std::stable_sort(config.hooks.begin(), config.hooks.end(), [](const AgentHookEntry &a, const AgentHookEntry &b) {
        return unicodeScalarLess(a.event, b.event);
    });

    // A path is listed whenever the caller supplied it, even if its document is absent.
    for (const auto *path : {&globalSettingsPath, &globalMCPPath, &projectSettingsPath}) {
        if (*path)
            config.configPaths.append(**path);
    }
    config.activePermissionMode = activePermissionMode;
    return config;
}

} // namespace qm::AgentContext
