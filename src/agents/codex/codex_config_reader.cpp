/*
 * Reads two configuration texts into one AgentCLIConfig. Each text is first split into a top-level
 * map and one map per table, then the project's maps are laid over the global ones, and the detail
 * rows, plugin entries and default mode are taken from the merged maps. The unmerged project
 * document is kept beside them, because it alone can tell which of the two files a shown value is
 * credited to. Values stay text throughout, so a switch counts as on when its text equals "true".
 * Nothing is stored between calls.
 */
#include "agents/codex/codex_config_reader.h"

#include "agents/agent_input_discovery.h"
#include "agents/claude/claude_config_reader.h"
#include "agents/codex/codex_session_meta.h"
#include "agents/plugin_discovery.h"
#include "base/characters.h"
#include "base/text_order.h"
#include "probes/text_lines.h"

#include <algorithm>

namespace qm::AgentContext {

namespace {

const QString projectsPrefix = QStringLiteral("projects.");
const QString pluginsPrefix = QStringLiteral("plugins.");

} // namespace

// A lone double quote both starts and ends the text, so the size check returns it unchanged.
// Quotes are stripped as one outer pair: "a" gives a, while "a" # note does not end with a quote
// and comes back whole.
QString unquoteTomlValue(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
        return trimmed.mid(1, trimmed.size() - 2).toString();
    return trimmed.toString();
}

SimpleTomlDocument parseSimpleTOML(QStringView text)
{
    SimpleTomlDocument document;
    // Stays unset until the first header, which keeps assignments before it apart from those under
    // a header with an empty name.
    std::optional<QString> currentTable;
    qsizetype start = 0;
    // The bound includes text.size(), so a last line without a line break is read like the others.
    // After it start becomes size + 1 and the loop ends. Empty text makes one pass over an empty
    // line.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        const QStringView line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).toString();
            currentTable = name;
            // A table may be opened twice. Inserting without this check would replace the keys
            // gathered under the first header with an empty table. A header with no keys below it
            // still leaves an empty table.
            if (!document.sections.contains(name))
                document.sections.insert(name, TomlTable());
            continue;
        }
        // "=" at the very start cannot split; the first one after other text does.
        qsizetype split = -1;
        // Finds the first character other than "=" and searches for the split after it. "a=b=c"
        // gives key a and value b=c, "=a=b" gives key =a and value b, and a line of nothing but
        // "=" leaves split at -1.
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != u'=') {
                split = line.indexOf(u'=', i + 1);
                break;
            }
        }
        // The line is already trimmed, so "a=" has nothing after the sign and is dropped. An empty
        // value has to be written as a pair of quotes to be stored.
        if (split < 0 || split + 1 >= line.size())
            continue;
        const QString key = line.left(split).trimmed().toString();
        const QString value = unquoteTomlValue(line.mid(split + 1));
        if (currentTable)
            document.sections[*currentTable].insert(key, value);
        else
            document.topLevel.insert(key, value);
    }
    return document;
}

std::optional<QString> codexTrustLevel(const QString &projectPath, const QMap<QString, TomlTable> &sections)
{
    // Both sides go through normalizedPath before they are compared, since the comparison below is
    // on plain text.
    const QString target = normalizedPath(projectPath);
    std::optional<QString> level;
    qsizetype longest = -1;
    for (auto table = sections.cbegin(); table != sections.cend(); ++table) {
        // A table without a trust level is passed over, so a nearer folder that sets only other
        // keys does not hide an ancestor's level.
        if (!table.key().startsWith(projectsPrefix) || !table->contains(QStringLiteral("trust_level")))
            continue;
        // The table name still carries its quotes: projects."/w/a" loses the prefix, then the
        // quotes, and leaves /w/a.
        const QString candidate = normalizedPath(unquoteTomlValue(QStringView(table.key()).mid(projectsPrefix.size())));
        // A configured folder covers the folders inside it; the nearest one decides.
        if (target != candidate && !target.startsWith(candidate + u'/'))
            continue;
        const qsizetype length = characterCount(candidate);
        // Among covering folders the longest path is the nearest: for /w/a/b, the table for /w/a
        // (4 characters) beats the one for /w (2). The slash in the test above keeps /w/a from
        // covering /w/ab. On equal length the first table in map order stays.
        if (length > longest) {
            longest = length;
            level = table->value(QStringLiteral("trust_level"));
        }
    }
    return level;
}

AgentCLIConfig parseCodexCLIConfig(const QString &globalConfigText, const std::optional<QString> &projectConfigText,
                                   const std::optional<QString> &projectPath, const QString &globalConfigPath,
                                   const std::optional<QString> &projectConfigPath, const QString &homeDirectory,
                                   const std::optional<QString> &activePermissionMode)
{
    const SimpleTomlDocument global = parseSimpleTOML(globalConfigText);
    // A missing project text is parsed as empty text, which gives an empty document, so the
    // overlay below changes nothing.
    const SimpleTomlDocument project = parseSimpleTOML(projectConfigText.value_or(QString()));

    // The project overlays the global file key by key, in the top level and in each table.
    TomlTable topLevel = global.topLevel;
    for (auto it = project.topLevel.cbegin(); it != project.topLevel.cend(); ++it)
        topLevel.insert(it.key(), it.value());
    QMap<QString, TomlTable> sections = global.sections;
    for (auto table = project.sections.cbegin(); table != project.sections.cend(); ++table) {
        // The index operator creates the table when the global file lacks it, so tables found just
        // in the project are merged too.
        TomlTable &merged = sections[table.key()];
        for (auto it = table->cbegin(); it != table->cend(); ++it)
            merged.insert(it.key(), it.value());
    }

    const auto pathFor = [&](bool fromProject) -> std::optional<QString> {
        return fromProject ? projectConfigPath : std::optional(globalConfigPath);
    };

    AgentCLIConfig config;
    config.source = AgentSessionSource::codex;
    // The order of this list is the order of the rows. A key set in neither file gives no row.
    for (const auto &[label, key] : {std::pair{"Model", "model"}, std::pair{"Effort", "model_reasoning_effort"},
                                     std::pair{"Personality", "personality"}, std::pair{"Service", "service_tier"}}) {
        const QString name = QString::fromLatin1(key);
        if (!topLevel.contains(name))
            continue;
        // The key is looked up in the unmerged project document: once present there, its value has
        // won the overlay, even if the global file holds the same text.
        appendDetail(config.details, QString::fromLatin1(label), topLevel.value(name),
                     pathFor(project.topLevel.contains(name)));
    }

    if (projectPath) {
        if (const auto trust = codexTrustLevel(*projectPath, sections)) {
            // Rebuilds the table name with its quotes, because parseSimpleTOML keeps them in
            // section names.
            const QString ownTable = projectsPrefix + u'"' + *projectPath + u'"';
            const bool fromProject = project.sections.contains(ownTable)
                && project.sections.value(ownTable).contains(QStringLiteral("trust_level"));
            appendDetail(config.details, QStringLiteral("Trust"), *trust, pathFor(fromProject));
        }
    }

    QStringList features;
    const TomlTable mergedFeatures = sections.value(QStringLiteral("features"));
    // Reads the merged table, so a project's "false" switches off a feature that the global file
    // enables.
    for (auto it = mergedFeatures.cbegin(); it != mergedFeatures.cend(); ++it) {
        if (it.value() == u"true")
            features.append(it.key());
    }
    std::stable_sort(features.begin(), features.end(), unicodeScalarLess);
    if (!features.isEmpty()) {
        const TomlTable projectFeatures = project.sections.value(QStringLiteral("features"));
        // The features share one row and thus one path: a single feature set to "true" by the
        // project is enough to name the project's file for the whole row.
        const bool fromProject = std::any_of(projectFeatures.cbegin(), projectFeatures.cend(),
                                             [](const QString &value) { return value == u"true"; });
        appendDetail(config.details, QStringLiteral("Features"), features.join(QStringLiteral(", ")),
                     pathFor(fromProject));
    }

    const QString cacheRoot = homeDirectory + QStringLiteral("/.codex/plugins/cache");
    for (auto table = sections.cbegin(); table != sections.cend(); ++table) {
        // A table without "enabled" yields a null string here, which differs from "true", so such
        // a plugin is left out.
        if (!table.key().startsWith(pluginsPrefix) || table->value(QStringLiteral("enabled")) != u"true")
            continue;
        AgentMCPServerEntry entry;
        entry.name = unquoteTomlValue(QStringView(table.key()).mid(pluginsPrefix.size()));
        entry.command = QStringLiteral("plugin");
        entry.source = QStringLiteral("plugin");
        entry.configPath = pathFor(project.sections.contains(table.key()));
        const QStringList folders = pluginDirectoryCandidates(entry.name, cacheRoot);
        // The first candidate folder supplies both paths. Without a candidate the plugin is still
        // listed, with these two fields left at their defaults.
        if (!folders.isEmpty()) {
            entry.resourcePath = folders.first();
            entry.readmePath = findReadmePath(folders.first(), 2);
        }
        config.mcpServers.append(entry);
    }
    // The entries were added in the order of the full table names, quotes included. Sorting by the
    // unquoted name fixes the displayed order, and equal names keep their table order.
    std::stable_sort(config.mcpServers.begin(), config.mcpServers.end(),
                     [](const AgentMCPServerEntry &a, const AgentMCPServerEntry &b) {
                         return unicodeScalarLess(a.name, b.name);
                     });

    config.defaultMode = humanizedCodexValue(topLevel.contains(QStringLiteral("approvals_reviewer"))
                                                 ? std::optional(topLevel.value(QStringLiteral("approvals_reviewer")))
                                                 : std::nullopt);
    config.configPaths.append(globalConfigPath);
    if (projectConfigPath)
        config.configPaths.append(*projectConfigPath);
    config.activePermissionMode = activePermissionMode;
    return config;
}

} // namespace qm::AgentContext
