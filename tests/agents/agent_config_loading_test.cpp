/*
 * Checks how the settings files of command-line agents become a configuration and how that result
 * is cached. Each test gets a temporary home and project folder, with HOME pointing at the first,
 * writes settings there and looks at what loadCLIConfig and cachedCLIConfig return. The last
 * argument of both is a fingerprint: an equal number reuses the cached entry, another number reads
 * the files again, and loads with nullopt follow the files on each call.
 */
#include "agents/agent_config_loading.h"
#include "agent_record_printers.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

class AgentConfigLoading : public ::testing::Test {
protected:
    // Members initialise in declaration order, so `home` has to stand before the variable and the
    // settings path that are built from it.
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    const QString settings = home + QStringLiteral("/.claude/settings.json");

    // Gives the value of the first detail. A missing configuration and one without details both
    // come out as nullopt, so a test that must tell them apart checks the configuration itself.
    std::optional<QString> model(const std::optional<AgentCLIConfig> &config)
    {
        if (!config || config->details.isEmpty())
            return std::nullopt;
        return config->details.first().value;
    }
};

TEST_F(AgentConfigLoading, OtherAgentsHaveNoConfiguration)
{
    // Readable settings are in place, so the nullopt results below come from the choice of binary
    // and not from missing input.
    test::writeFile(settings, R"({"model": "opus"})");
    for (const DetectedBinary binary : {DetectedBinary::geminiCLI, DetectedBinary::t3Code, DetectedBinary::unknown})
        EXPECT_EQ(loadCLIConfig(project, binary, QStringLiteral("plan"), 7), std::nullopt) << rawValue(binary).toStdString();
    for (const AgentSessionSource source : {AgentSessionSource::claudeCode, AgentSessionSource::codex, AgentSessionSource::openCode})
        EXPECT_EQ(cachedCLIConfig(cliConfigCacheKey(source, project), 7), std::nullopt);
}

TEST_F(AgentConfigLoading, CachedPerAgentAndProjectWhileTheFingerprintHolds)
{
    test::writeFile(settings, R"({"model": "opus"})");
    EXPECT_EQ(model(loadCLIConfig(project, DetectedBinary::claudeCode, QStringLiteral("Default"), 1)), QStringLiteral("opus"));

    // The file now says "sonnet" while the fingerprint stays 1, so an answer of "opus" can only
    // come from the cache.
    test::writeFile(settings, R"({"model": "sonnet"})");
    const auto cached = loadCLIConfig(project + u'/', DetectedBinary::claudeCode, QStringLiteral("Plan"), 1);
    EXPECT_EQ(model(cached), QStringLiteral("opus")) << "same fingerprint, trailing slash or not: nothing is read";
    EXPECT_EQ(cached->activePermissionMode, QStringLiteral("Plan"));
    EXPECT_EQ(cachedCLIConfig(cliConfigCacheKey(AgentSessionSource::claudeCode, project), 1)->activePermissionMode,
              QStringLiteral("Default"))
        << "the entry itself keeps the mode it was loaded with";
    EXPECT_EQ(model(loadCLIConfig(project, DetectedBinary::codex, std::nullopt, 1)), std::nullopt)
        << "each agent has its own entry";

    EXPECT_EQ(model(loadCLIConfig(project, DetectedBinary::claudeCode, std::nullopt, 2)), QStringLiteral("sonnet"));
    // The load under 2 took the place of the entry stored under 1, so the older fingerprint no
    // longer finds anything.
    EXPECT_EQ(cachedCLIConfig(cliConfigCacheKey(AgentSessionSource::claudeCode, project), 1), std::nullopt);
}

TEST_F(AgentConfigLoading, WithoutAFingerprintTheFilesDecide)
{
    test::writeFile(settings, R"({"model": "opus"})");
    EXPECT_EQ(model(loadCLIConfig(project, DetectedBinary::claudeCode, std::nullopt, std::nullopt)), QStringLiteral("opus"));
    test::writeFile(settings, R"(["model", "sonnet"])");
    EXPECT_EQ(model(loadCLIConfig(project, DetectedBinary::claudeCode, std::nullopt, std::nullopt)), std::nullopt)
        << "a settings array counts as no settings";
    test::writeFile(settings, R"({"model": "sonnet-4"})");
    EXPECT_EQ(model(loadCLIConfig(project, DetectedBinary::claudeCode, std::nullopt, std::nullopt)), QStringLiteral("sonnet-4"));
}

TEST_F(AgentConfigLoading, MissingFilesStillGiveAConfiguration)
{
    const auto codex = loadCLIConfig(project, DetectedBinary::codex, std::nullopt, std::nullopt);
    ASSERT_TRUE(codex);
    EXPECT_EQ(codex->configPaths, (QStringList{home + QStringLiteral("/.codex/config.toml"),
                                               project + QStringLiteral("/.codex/config.toml")}));
    EXPECT_TRUE(codex->details.isEmpty());

    // The trailing comma and the line comment are not plain JSON; the model comes out only if the
    // reader accepts both.
    test::writeFile(project + QStringLiteral("/opencode.jsonc"), "{\"model\": \"anthropic/claude\", // mine\n}");
    const auto openCode = loadCLIConfig(project, DetectedBinary::openCode, QStringLiteral("build"), std::nullopt);
    ASSERT_TRUE(openCode);
    // The codex paths above are listed although neither file exists; here just the file that was
    // written is.
    EXPECT_EQ(openCode->configPaths, QStringList{project + QStringLiteral("/opencode.jsonc")});
    EXPECT_EQ(model(openCode), QStringLiteral("anthropic/claude"));
    EXPECT_EQ(openCode->activePermissionMode, QStringLiteral("build"));
}

} // namespace
} // namespace qm::AgentContext
