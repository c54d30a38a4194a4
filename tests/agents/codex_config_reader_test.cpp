/*
 * Checks how Codex's config.toml files become an AgentCLIConfig, from the bottom up: first the
 * line-based TOML reader and its unquoting, then the search for a folder's trust level, then the
 * overlay of a project file on the global one. The reader covers only part of TOML, and the tests
 * pin what it does with the rest, since the later steps work on its tables. Entries name the file
 * they came from, so the overlay tests check origin as well as value.
 */
#include "agents/agent_config_loading.h"
#include "agents/codex/codex_config_reader.h"
#include "agent_record_printers.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

TEST(CodexConfigReader, SimpleTomlSubset)
{
    // The input mixes three line ends, \r\n, \n and the Unicode line separator U+2028, and each
    // must end an entry.
    const SimpleTomlDocument document = parseSimpleTOML(QStringLiteral(
        "model = \"gpt-5-codex\"\r\n"
        "# a comment\n"
        "effort = \"high\" # trailing\n"
        "==weird = x\n"
        "empty =\n"
        "url = \"http://h/?a=b\"\n"
        "args = [\n  \"-y\",\n]\n"
        "[projects.\"/work/app\"]\n"
        "trust_level = \"trusted\"\n"
        "[features] # not a header\n"
        "web_search = true\n"
        "[[profiles]]\n"
        "name = 'single'\n"
        "[projects.\"/work/app\"]\n"
        "sandbox = workspace-write\u2028"
        "dotted.key = 1\n"
        "model = \"override\"\n"));
    // Quotes are removed only when they enclose the whole value, so the trailing comment leaves
    // effort as it stands. The url is divided at its first equals sign only, a key without a value
    // is dropped, and a multi-line array keeps just its opening bracket, because the lines after
    // it hold no equals sign.
    EXPECT_EQ(document.topLevel, (TomlTable{{QStringLiteral("model"), QStringLiteral("gpt-5-codex")},
                                            {QStringLiteral("effort"), QStringLiteral("\"high\" # trailing")},
                                            {QStringLiteral("==weird"), QStringLiteral("x")},
                                            {QStringLiteral("url"), QStringLiteral("http://h/?a=b")},
                                            {QStringLiteral("args"), QStringLiteral("[")}}));
    // One pair of brackets is removed from a header, so [[profiles]] is stored as "[profiles]".
    // Keys are sorted, not in file order.
    EXPECT_EQ(document.sections.keys(), (QStringList{QStringLiteral("[profiles]"), QStringLiteral("projects.\"/work/app\"")}));
    // Only double quotes are removed; single quotes remain part of the value.
    EXPECT_EQ(document.sections.value(QStringLiteral("[profiles]")),
              (TomlTable{{QStringLiteral("name"), QStringLiteral("'single'")}}));
    // The table is opened twice and its entries are merged. A header followed by a comment leaves
    // the current table open, so web_search lands here, and the later model does not touch the one
    // at top level.
    EXPECT_EQ(document.sections.value(QStringLiteral("projects.\"/work/app\"")),
              (TomlTable{{QStringLiteral("trust_level"), QStringLiteral("trusted")},
                         {QStringLiteral("web_search"), QStringLiteral("true")}, // the commented header is no header
                         {QStringLiteral("sandbox"), QStringLiteral("workspace-write")},
                         {QStringLiteral("dotted.key"), QStringLiteral("1")},
                         {QStringLiteral("model"), QStringLiteral("override")}}));

    // Outer blanks are trimmed first. A lone quote stays, since unquoting takes two of them, while
    // a bare pair becomes empty text.
    const std::pair<const char *, const char *> values[] = {
        {"  \"quoted\"  ", "quoted"}, {"\"", "\""}, {"\"\"", ""}, {"\"a\" # c", "\"a\" # c"}, {"bare", "bare"},
    };
    for (const auto &[raw, unquoted] : values)
        EXPECT_EQ(unquoteTomlValue(QString::fromLatin1(raw)), QString::fromLatin1(unquoted)) << raw;
}

TEST(CodexConfigReader, TrustLevelOfTheNearestConfiguredFolder)
{
    // One name ends in a slash, one table lacks a trust level and one covers the root, which are
    // the special cases that the lookups below run into.
    const QMap<QString, TomlTable> sections = {
        {QStringLiteral("projects.\"/work\""), {{QStringLiteral("trust_level"), QStringLiteral("untrusted")}}},
        {QStringLiteral("projects.\"/work/app/\""), {{QStringLiteral("trust_level"), QStringLiteral("trusted")}}},
        {QStringLiteral("projects.\"/work/apple\""), {{QStringLiteral("sandbox"), QStringLiteral("x")}}},
        {QStringLiteral("projects./"), {{QStringLiteral("trust_level"), QStringLiteral("root")}}},
    };
    // The search climbs by whole folders: "/work/app/src " is trimmed and finds /work/app, while
    // /work/apple has no level of its own and takes that of /work, not of the similarly spelled
    // /work/app. The root's level holds for "/" alone, so /elsewhere gets none.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"/work/app", QStringLiteral("trusted")},       {"/work/app/src ", QStringLiteral("trusted")},
        {"/work/apple", QStringLiteral("untrusted")},   {"/work", QStringLiteral("untrusted")},
        {"/", QStringLiteral("root")},                  {"/elsewhere", std::nullopt},
    };
    for (const auto &[project, level] : cases)
        EXPECT_EQ(codexTrustLevel(QString::fromLatin1(project), sections), level) << project;
}

TEST(CodexConfigReader, ProjectFileOverlaysTheGlobalFile)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    const QString global = home + QStringLiteral("/.codex/config.toml");
    const QString local = project + QStringLiteral("/.codex/config.toml");
    // The placeholder becomes the temporary project's path, so that the table names the very
    // folder that is loaded.
    test::writeFile(global, QStringLiteral(
        "model = \"gpt-5\"\n"
        "model_reasoning_effort = \"xhigh\"\n"
        "personality = \"terse\"\n"
        "approvals_reviewer = \"on-request\"\n"
        "[projects.\"%1\"]\n"
        "trust_level = \"untrusted\"\n"
        "[features]\n"
        "web_search = true\n"
        "unified_exec = \"true\"\n"
        "rmcp = True\n"
        "[plugins.\"figma@openai\"]\n"
        "enabled = true\n"
        "[plugins.\"linear@openai\"]\n"
        "enabled = true\n"
        "[plugins.slack]\n"
        "enabled = TRUE\n"
        "[mcp_servers.docs]\n"
        "command = \"docs-mcp\"\n").arg(project).toUtf8());
    test::writeFile(local, QStringLiteral(
        "model = \"gpt-5-codex\"\n"
        "personality = \"\"\n"
        "[projects.\"%1\"]\n"
        "trust_level = \"trusted\"\n"
        "[plugins.\"linear@openai\"]\n"
        "enabled = false\n"
        "[plugins.\"figma@openai\"]\n"
        "note = 1\n").arg(project).toUtf8());
    test::writeFile(home + QStringLiteral("/.codex/plugins/cache/openai/figma/2.0.0/README.md"), "# figma\n");

    const auto config = loadCLIConfig(project, DetectedBinary::codex, std::nullopt, std::nullopt);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->source, AgentSessionSource::codex);
    EXPECT_EQ(config->configPaths, (QStringList{global, local}));
    // Effort exists only in the global file and keeps that path, while model and trust come from
    // the project. A feature counts when its value is true, quoted or not, but "True" is not
    // accepted, so rmcp is missing; the names are sorted.
    EXPECT_EQ(config->details,
              (QList<AgentConfigDetailEntry>{{QStringLiteral("Model"), QStringLiteral("gpt-5-codex"), local},
                                             {QStringLiteral("Effort"), QStringLiteral("xhigh"), global},
                                             {QStringLiteral("Trust"), QStringLiteral("trusted"), local},
                                             {QStringLiteral("Features"), QStringLiteral("unified_exec, web_search"), global}}))
        << "an empty project personality hides the global one";
    const QString figma = home + QStringLiteral("/.codex/plugins/cache/openai/figma/2.0.0");
    // Tables are merged key by key: figma stays enabled through the global file, yet names the
    // local one because that has a table for it too. The project turns linear off, TRUE does not
    // enable slack, and the table mcp_servers.docs adds no entry.
    EXPECT_EQ(config->mcpServers, (QList<AgentMCPServerEntry>{{QStringLiteral("figma@openai"), QStringLiteral("plugin"),
                                                               QStringLiteral("plugin"), local, figma,
                                                               figma + QStringLiteral("/README.md")}}));
    // The default mode comes from approvals_reviewer, with "on-request" turned into words for
    // display.
    EXPECT_EQ(config->defaultMode, QStringLiteral("On Request"));
    EXPECT_TRUE(config->hooks.isEmpty());
    EXPECT_TRUE(config->permissions.isEmpty());
}

TEST(CodexConfigReader, ParentFolderTrustComesFromTheGlobalFile)
{
    const AgentCLIConfig config = parseCodexCLIConfig(
        QStringLiteral("[projects.\"/work\"]\ntrust_level = \"trusted\"\n"),
        QStringLiteral("[projects.\"/work\"]\ntrust_level = \"untrusted\"\n[features]\nx = false\n"),
        QStringLiteral("/work/app"), QStringLiteral("/g.toml"), QStringLiteral("/work/app/.codex/config.toml"),
        QStringLiteral("/nonexistent-home"), QStringLiteral("Full Access"));
    // The level is the project file's "untrusted", which overlays the global "trusted", but the
    // path is the global one because the matching table is for /work and not for /work/app. A
    // feature set to false produces no row.
    EXPECT_EQ(config.details, (QList<AgentConfigDetailEntry>{
                                  {QStringLiteral("Trust"), QStringLiteral("untrusted"), QStringLiteral("/g.toml")}}))
        << "only the project's own table in the project file names that file";
    EXPECT_EQ(config.activePermissionMode, QStringLiteral("Full Access"));
    EXPECT_EQ(config.defaultMode, std::nullopt);

    const AgentCLIConfig empty = parseCodexCLIConfig(QString(), std::nullopt, std::nullopt, QStringLiteral("/g.toml"),
                                                     std::nullopt, QStringLiteral("/nonexistent-home"), std::nullopt);
    // Comparing whole records shows that empty text sets nothing but the source and the global
    // path; an absent project file adds no path of its own.
    EXPECT_EQ(empty, (AgentCLIConfig{.source = AgentSessionSource::codex, .configPaths = {QStringLiteral("/g.toml")}}));
}

} // namespace
} // namespace qm::AgentContext
