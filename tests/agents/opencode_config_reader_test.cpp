/*
 * Checks the path from OpenCode's configuration files to one merged configuration. The parser
 * turns JSON with comments into an object, the reader picks one usable file from the global folder
 * and one from the project, and the static parse function merges the two objects. The merge is
 * tested on objects made in memory, while the choice of files is tested on real files in temporary
 * folders.
 */
#include "agents/opencode/opencode_config_reader.h"
#include "agents/opencode/opencode_json_config_parser.h"
#include "agent_record_printers.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Comment marks and commas inside strings have to survive, as in the URL and in "x,}". A comma can
// also become a trailing one only after a comment behind it is removed, as in the "gone" case. An
// unclosed block comment, a root that is not an object and a byte that is not valid UTF-8 each
// give no object at all.
TEST(OpenCodeConfigReader, JsonWithCommentsAndTrailingCommas)
{
    struct Case {
        const char *text;
        const char *expected; // compact JSON, or nullptr when nothing parses
    };
    // QJsonObject keeps its keys sorted, so the expected text lists "b" before "url" although the
    // input has them the other way round.
    const Case cases[] = {
        {R"({"a": 1})", R"({"a":1})"},
        {"{\n  // the model\n  \"model\": \"m\", // trailing note\n}", R"({"model":"m"})"},
        {R"({"url": "https://example.test//x", /* block */ "b": [1, 2,],})", R"({"b":[1,2],"url":"https://example.test//x"})"},
        {R"({"s": "quote \" // not a comment", "t": 1,})", R"({"s":"quote \" // not a comment","t":1})"},
        {"{\"a\": [1,\n  // gone\n  ],\n}", R"({"a":[1]})"},
        {R"({"a": "x,}", "b": [1, 2], "c": 3} // x)", R"({"a":"x,}","b":[1,2],"c":3})"},
        {R"({"a": 1 /* never closed)", nullptr},
        {R"([1, 2,])", nullptr},
        {"{\"a\": 1} // end", R"({"a":1})"},
        {"\xff{}", nullptr},
    };
    for (const Case &c : cases) {
        const auto object = OpenCodeJSONConfigParser::parse(QByteArray(c.text));
        if (!c.expected) {
            EXPECT_EQ(object, std::nullopt) << c.text;
            // There is no object to compare in these cases, and the code below dereferences it.
            continue;
        }
        ASSERT_TRUE(object) << c.text;
        EXPECT_EQ(QJsonDocument(*object).toJson(QJsonDocument::Compact), QByteArray(c.expected)) << c.text;
    }
}

// Within a group the .json file wins over the .jsonc file, and the loser is not merged in. The
// second is used only when the first cannot be parsed.
TEST(OpenCodeConfigReader, FirstUsableFileOfEachGroup)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    const QString globalJson = home + QStringLiteral("/.config/opencode/opencode.json");
    const QString globalJsonc = home + QStringLiteral("/.config/opencode/opencode.jsonc");
    test::writeFile(globalJson, R"({"model": "from-json"})");
    test::writeFile(globalJsonc, R"({"model": "from-jsonc"})");
    const QString projectJsonc = project + QStringLiteral("/.opencode/opencode.jsonc");
    test::writeFile(projectJsonc, "{\n  \"theme\": \"tokyonight\", // mine\n}\n");

    const OpenCodeConfigReader reader{home};
    AgentCLIConfig config = reader.load(project, std::nullopt);
    EXPECT_EQ(config.configPaths, (QStringList{globalJson, projectJsonc}));
    EXPECT_EQ(config.details, (QList<AgentConfigDetailEntry>{{QStringLiteral("Model"), QStringLiteral("from-json"), globalJson},
                                                             {QStringLiteral("Theme"), QStringLiteral("tokyonight"), projectJsonc}}));

    // Cuts the JSON off in the middle, so the file exists but is unusable. The same reader must
    // notice this, so it has to read the files again on each load.
    test::writeFile(globalJson, R"({"model": )");
    // Without a project only the global group is searched, which leaves a single path in the
    // result.
    config = reader.load(std::nullopt, QStringLiteral("build"));
    EXPECT_EQ(config.configPaths, QStringList{globalJsonc});
    EXPECT_EQ(config.details.value(0).value, QStringLiteral("from-jsonc"));
    EXPECT_EQ(config.activePermissionMode, QStringLiteral("build"));
}

// Plain values and servers of the project replace global ones with the same key, while permission
// rules of both are kept side by side.
TEST(OpenCodeConfigReader, ProjectValuesOverrideGlobalOnes)
{
    const QJsonObject global = QJsonDocument::fromJson(R"({
        "model": {"providerID": "anthropic", "modelID": "claude-sonnet-4-5"},
        "small_model": "  haiku  ",
        "agent": "build",
        "theme": "opencode",
        "permission": {"webfetch": "Deny", "bash": {"rm -rf *": "deny", "git push": "ask"}, "edit": "allow", "x": 1},
        "mcp": {
            "context7": {"type": "remote", "url": "https://mcp.example.test/mcp"},
            "Local": {"type": "local", "command": ["npx", "-y", "server"]},
            "off": {"command": "x", "enabled": false},
            "shared": {"command": "global-one"},
            "bare": {},
            "broken": "not an object"
        }
    })").object();
    // The number as theme and the blank agent cannot be shown, yet they still hide the global
    // "opencode" and "build". The project names no model, so the global ones remain.
    const QJsonObject project = QJsonDocument::fromJson(R"({
        "theme": 7,
        "agent": "  ",
        "permission": "DENY",
        "mcp": {"shared": {"command": "project-one", "enabled": true}, "typed": {"type": "local"}}
    })").object();
    // The two paths are mere labels for where a value came from; these files do not exist, and
    // nothing is read from them.
    const AgentCLIConfig config = OpenCodeConfigReader::parse(global, project, QStringLiteral("/g.json"),
                                                              QStringLiteral("/p.json"), QStringLiteral("plan"));
    EXPECT_EQ(config.source, AgentSessionSource::openCode);
    EXPECT_EQ(config.details, (QList<AgentConfigDetailEntry>{
                                  {QStringLiteral("Model"), QStringLiteral("claude-sonnet-4-5"), QStringLiteral("/g.json")},
                                  {QStringLiteral("Small Model"), QStringLiteral("haiku"), QStringLiteral("/g.json")},
                              }))
        << "a project value that shows nothing hides the global one";
    EXPECT_EQ(config.defaultMode, std::nullopt);

    const auto server = [](const char *name, const char *command, const char *source, const char *path) {
        return AgentMCPServerEntry{QString::fromLatin1(name), QString::fromLatin1(command), QString::fromLatin1(source),
                                   QString::fromLatin1(path), std::nullopt, std::nullopt};
    };
    // The list is sorted by name with capitals first, so Local precedes bare. A disabled server
    // and one that is not an object are left out. The command column shows the command with its
    // arguments joined by spaces, or else the URL, then the type, then "unknown".
    EXPECT_EQ(config.mcpServers, (QList<AgentMCPServerEntry>{
                                     server("Local", "npx -y server", "global", "/g.json"),
                                     server("bare", "unknown", "global", "/g.json"),
                                     server("context7", "https://mcp.example.test/mcp", "global", "/g.json"),
                                     server("shared", "project-one", "project", "/p.json"),
                                     server("typed", "local", "project", "/p.json"),
                                 }));

    const auto rule = [](const char *text, const char *source, bool deny, const char *path) {
        return AgentPermissionEntry{QString::fromLatin1(text), QString::fromLatin1(source), deny, QString::fromLatin1(path)};
    };
    // Global rules come first, then the project's. A nested rule joins tool, pattern and action,
    // so "git push" under bash reads "bash git push: ask". The deny flag ignores case while the
    // text keeps its spelling, and the numeric rule "x" is dropped.
    EXPECT_EQ(config.permissions, (QList<AgentPermissionEntry>{
                                      rule("bash git push: ask", "global", false, "/g.json"),
                                      rule("bash rm -rf *: deny", "global", true, "/g.json"),
                                      rule("edit: allow", "global", false, "/g.json"),
                                      rule("webfetch: Deny", "global", true, "/g.json"),
                                      rule("DENY", "project", true, "/p.json"),
                                  }));
    EXPECT_TRUE(config.hooks.isEmpty());
    // The active mode is the one handed in by the caller, whatever the files say.
    EXPECT_EQ(config.activePermissionMode, QStringLiteral("plan"));
}

// Missing files are not an error: apart from its source, the result equals a default
// configuration, with no paths listed.
TEST(OpenCodeConfigReader, NoFilesGiveAnEmptyConfiguration)
{
    const AgentCLIConfig config = OpenCodeConfigReader{test::makeTempFolder()}.load(QStringLiteral("/no/project"), std::nullopt);
    EXPECT_EQ(config, AgentCLIConfig{.source = AgentSessionSource::openCode});
}

} // namespace
} // namespace qm
