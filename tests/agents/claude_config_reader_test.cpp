/*
 * Checks how Claude Code's settings become an AgentCLIConfig, once through loadCLIConfig on files
 * in temporary folders and otherwise through parseClaudeCLIConfig on JSON held in memory. The
 * first test writes a home and a project tree, points HOME at the home folder and only then loads,
 * so that order matters. The in-memory tests pass home settings, the MCP document and project
 * settings as optional objects, with fixed made-up paths. Entries carry the path of their origin,
 * so an expected list proves which input won as well as which value.
 */
#include "agents/agent_config_loading.h"
#include "agents/claude/claude_config_reader.h"
#include "agent_record_printers.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

// Malformed text gives a null document, whose object() is empty, so a typo in a test's JSON shows
// up as missing settings and not as a parse error.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The paths serve as labels to compare against, and the home folder does not exist, so enabled
// plugins find no installed folder or README here.
AgentCLIConfig parse(const std::optional<QJsonObject> &global, const std::optional<QJsonObject> &mcp,
                     const std::optional<QJsonObject> &project)
{
    return parseClaudeCLIConfig(global, mcp, project, QStringLiteral("/home/settings.json"),
                                QStringLiteral("/home/mcp_config.json"), QStringLiteral("/p/settings.local.json"),
                                QStringLiteral("/nonexistent-home"), std::nullopt);
}

TEST(ClaudeConfigReader, SettingsServersHooksPermissionsAndPluginsFromAHomeTree)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    // loadCLIConfig receives no home path, so HOME has to point at the temporary tree before the
    // load. The object must also outlive that call.
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    const QString settings = home + QStringLiteral("/.claude/settings.json");
    const QString mcp = home + QStringLiteral("/.claude/mcp_config.json");
    const QString local = project + QStringLiteral("/.claude/settings.local.json");
    test::writeFile(settings, R"J({
        "model": "opus",
        "reasoningEffort": "high",
        "permissions": {"defaultMode": "acceptEdits", "allow": ["Bash(npm test:*)", "Read"], "deny": ["Bash(rm:*)"]},
        "hooks": {
            "Stop": [{"hooks": [{"type": "command", "command": "say done"}]}],
            "PreToolUse": [
                {"matcher": "Bash", "hooks": [{"type": "command", "command": "./check.sh"}, {"type": "command"}]},
                {"matcher": "Edit|Write", "hooks": [{"type": "command", "command": "./fmt.sh"}]}
            ]
        },
        "enabledPlugins": {"formatter@tools": true, "disabled@tools": false, "github@official": true}
    })J");
    // The server "github" and the plugin "github@official" are expected side by side below, so the
    // part before the @ does not make them duplicates.
    test::writeFile(mcp, R"J({"mcpServers": {"github": {"command": "gh-mcp"}, "Sentry": {"url": "https://x"}}})J");
    // Each member here meets the home file in a different way: the effort replaces the home value
    // under another key, the permission rules are added to the home ones, and the default mode and
    // the Stop hook have no effect.
    test::writeFile(local, R"J({
        "model_reasoning_effort": "medium",
        "permissions": {"defaultMode": "plan", "allow": ["WebFetch"], "deny": ["Bash(git push:*)"]},
        "hooks": {"Stop": [{"hooks": [{"command": "ignored"}]}]}
    })J");
    // The README lies one level below the version folder, and the plugin entry must still find it.
    test::writeFile(home + QStringLiteral("/.claude/plugins/cache/tools/formatter/1.0.0/docs/README.md"), "# formatter\n");
    // An empty hooks folder inside a plugin contributes nothing: the hooks expected below come
    // from settings.json alone.
    QDir().mkpath(home + QStringLiteral("/.claude/plugins/cache/tools/formatter/1.0.0/hooks"));

    const auto config = loadCLIConfig(project, DetectedBinary::claudeCode, QStringLiteral("Accept Edits"), std::nullopt);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->source, AgentSessionSource::claudeCode);
    EXPECT_EQ(config->configPaths, (QStringList{settings, mcp, local}));
    // The local file has no model, so "opus" keeps the home path, while "medium" displaces "high"
    // and brings the local path with it.
    EXPECT_EQ(config->details, (QList<AgentConfigDetailEntry>{{QStringLiteral("Model"), QStringLiteral("opus"), settings},
                                                              {QStringLiteral("Effort"), QStringLiteral("medium"), local}}));
    // The default mode keeps the raw spelling of the home file, whereas the active mode is the
    // text handed to loadCLIConfig, unchanged.
    EXPECT_EQ(config->defaultMode, QStringLiteral("acceptEdits"));
    EXPECT_EQ(config->activePermissionMode, QStringLiteral("Accept Edits"));

    const QString formatterFolder = home + QStringLiteral("/.claude/plugins/cache/tools/formatter/1.0.0");
    // Servers and plugins form one list sorted by name with capitals first, hence "Sentry" before
    // "formatter@tools". Sentry has a url but no command, so it reads "unknown". "disabled@tools"
    // is false and drops out, and "github@official" is enabled but has no folder in the cache, so
    // both of its paths stay empty.
    EXPECT_EQ(config->mcpServers,
              (QList<AgentMCPServerEntry>{
                  {QStringLiteral("Sentry"), QStringLiteral("unknown"), QStringLiteral("global"), mcp, std::nullopt, std::nullopt},
                  {QStringLiteral("formatter@tools"), QStringLiteral("plugin"), QStringLiteral("plugin"), settings,
                   formatterFolder, formatterFolder + QStringLiteral("/docs/README.md")},
                  {QStringLiteral("github"), QStringLiteral("gh-mcp"), QStringLiteral("global"), mcp, std::nullopt, std::nullopt},
                  {QStringLiteral("github@official"), QStringLiteral("plugin"), QStringLiteral("plugin"), settings,
                   std::nullopt, std::nullopt},
              }));
    // Events come in name order, so PreToolUse precedes Stop although the file lists Stop first;
    // within an event the file's order holds. The second Bash handler has no command and becomes
    // "unknown" instead of vanishing, and a group without a matcher has none in its entry.
    EXPECT_EQ(config->hooks, (QList<AgentHookEntry>{
                                 {QStringLiteral("PreToolUse"), QStringLiteral("Bash"), QStringLiteral("./check.sh"), settings},
                                 {QStringLiteral("PreToolUse"), QStringLiteral("Bash"), QStringLiteral("unknown"), settings},
                                 {QStringLiteral("PreToolUse"), QStringLiteral("Edit|Write"), QStringLiteral("./fmt.sh"), settings},
                                 {QStringLiteral("Stop"), std::nullopt, QStringLiteral("say done"), settings},
                             }));
    // Home rules come before project rules, and within a file the allowed ones come before the
    // denied ones. The flag is true for a deny rule.
    EXPECT_EQ(config->permissions, (QList<AgentPermissionEntry>{
                                       {QStringLiteral("Bash(npm test:*)"), QStringLiteral("global"), false, settings},
                                       {QStringLiteral("Read"), QStringLiteral("global"), false, settings},
                                       {QStringLiteral("Bash(rm:*)"), QStringLiteral("global"), true, settings},
                                       {QStringLiteral("WebFetch"), QStringLiteral("project"), false, local},
                                       {QStringLiteral("Bash(git push:*)"), QStringLiteral("project"), true, local},
                                   }));
}

TEST(ClaudeConfigReader, ProjectTextWinsUnlessBlank)
{
    struct Case {
        const char *global;
        const char *project;
        std::optional<AgentConfigDetailEntry> expected;
    };
    // Blankness is judged on the trimmed text, but the value is kept as written: "   " falls back
    // to "opus", while "  sonnet " wins with its spaces. The number 3 is not text and also falls
    // back to the home value, and a model given as an array yields no detail at all.
    const Case cases[] = {
        {R"J({"reasoningEffort": "low"})J", R"J({"model_reasoning_effort": "high"})J",
         AgentConfigDetailEntry{QStringLiteral("Effort"), QStringLiteral("high"), QStringLiteral("/p/settings.local.json")}},
        {R"J({"model": "opus"})J", R"J({"model": "   "})J",
         AgentConfigDetailEntry{QStringLiteral("Model"), QStringLiteral("opus"), QStringLiteral("/home/settings.json")}},
        {R"J({"model": "opus"})J", R"J({"model": "  sonnet "})J",
         AgentConfigDetailEntry{QStringLiteral("Model"), QStringLiteral("  sonnet "), QStringLiteral("/p/settings.local.json")}},
        {R"J({"fallbackModel": "haiku"})J", R"J({"fallbackModel": 3})J",
         AgentConfigDetailEntry{QStringLiteral("Fallback Model"), QStringLiteral("haiku"), QStringLiteral("/home/settings.json")}},
        {R"J({"model": ["opus"]})J", "{}", std::nullopt},
    };
    for (const Case &c : cases) {
        const AgentCLIConfig config = parse(object(c.global), std::nullopt, object(c.project));
        // first() needs a non-empty list, so an empty one is mapped to nullopt before the
        // comparison. The project JSON is printed to tell which row failed.
        EXPECT_EQ(config.details.isEmpty() ? std::nullopt : std::optional(config.details.first()), c.expected) << c.project;
    }
}

TEST(ClaudeConfigReader, MembersOfTheWrongTypeAreSkipped)
{
    // A list counts only as a whole: the 7 costs "Read" its place in allow, while the separate
    // deny list survives. The valid "ok" command is likewise lost along with its malformed
    // neighbours in hooks, and the project's allow is a string, so it adds no rule.
    const AgentCLIConfig config = parse(object(R"J({
            "permissions": {"allow": ["Read", 7], "deny": ["Bash(rm:*)"]},
            "enabledPlugins": {"a@m": true, "b@m": "yes"},
            "hooks": {"Stop": [{"hooks": [{"command": "ok"}]}, "not an object"], "Start": {"hooks": []}}
        })J"),
                                        object(R"J({"mcpServers": {"x": "not an object"}})J"),
                                        object(R"J({"permissions": {"defaultMode": "plan", "allow": "Read"}})J"));
    EXPECT_EQ(config.permissions,
              (QList<AgentPermissionEntry>{{QStringLiteral("Bash(rm:*)"), QStringLiteral("global"), true,
                                            QStringLiteral("/home/settings.json")}}));
    // The server x is still listed although its value is no object; only its command becomes
    // "unknown". Plugin a@m is missing because b@m holds a string.
    EXPECT_EQ(config.mcpServers, (QList<AgentMCPServerEntry>{{QStringLiteral("x"), QStringLiteral("unknown"), QStringLiteral("global"),
                                                              QStringLiteral("/home/mcp_config.json"), std::nullopt, std::nullopt}}))
        << "one non-boolean in enabledPlugins voids them all";
    EXPECT_TRUE(config.hooks.isEmpty());
    EXPECT_EQ(config.defaultMode, std::nullopt) << "the project's default mode is not read";
}

TEST(ClaudeConfigReader, NoDocumentsStillNameTheirPaths)
{
    // The paths are reported even for documents that do not exist, so a caller cannot take
    // configPaths as proof that a file was found.
    const AgentCLIConfig config = parse(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(config.configPaths, (QStringList{QStringLiteral("/home/settings.json"), QStringLiteral("/home/mcp_config.json"),
                                               QStringLiteral("/p/settings.local.json")}));
    EXPECT_TRUE(config.details.isEmpty() && config.mcpServers.isEmpty() && config.hooks.isEmpty()
                && config.permissions.isEmpty());
    EXPECT_EQ(config.defaultMode, std::nullopt);
}

} // namespace
} // namespace qm::AgentContext
