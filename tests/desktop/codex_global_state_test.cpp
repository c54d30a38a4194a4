#include "desktop/codex/codex_global_state.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(CodexGlobalState, ReadsTheThreeWorkspaceEntriesLeniently)
{
    const auto state = CodexGlobalState::fromJson(R"({
        "active-workspace-roots": ["/work/a", 7, "/work/b", "/work/a"],
        "electron-saved-workspace-roots": ["/work/b", "/work/Proj/"],
        "thread-workspace-root-hints": {"t1": "/work/a"},
        "other": true})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->activeWorkspaceRoots, (QStringList{"/work/a", "/work/b", "/work/a"}));
    EXPECT_EQ(state->knownWorkspaceRoots(), (QStringList{"/work/a", "/work/b", "/work/Proj/"}));
    EXPECT_EQ(state->threadWorkspaceRootHints.value(QStringLiteral("t1")), QStringLiteral("/work/a"));
    EXPECT_EQ(state->workspaceRoot(QStringLiteral(" proj ")), QStringLiteral("/work/Proj/"));
    EXPECT_EQ(state->workspaceRoot(QStringLiteral("pro")), std::nullopt);
    EXPECT_EQ(state->soleActiveWorkspaceRoot(), std::nullopt);

    const auto mixedHints = CodexGlobalState::fromJson(R"({"thread-workspace-root-hints": {"t1": "/a", "t2": 3}})");
    EXPECT_TRUE(mixedHints->threadWorkspaceRootHints.isEmpty());
}

TEST(CodexGlobalState, OnlyOneDistinctActiveRootIsTheSoleOne)
{
    EXPECT_EQ(CodexGlobalState::fromJson(R"({"active-workspace-roots": ["/a", "/a"]})")->soleActiveWorkspaceRoot(),
              QStringLiteral("/a"));
    const auto savedOnly = CodexGlobalState::fromJson(R"({"electron-saved-workspace-roots": ["/s"]})");
    EXPECT_EQ(savedOnly->soleActiveWorkspaceRoot(), std::nullopt);
    EXPECT_EQ(savedOnly->knownWorkspaceRoots(), QStringList{"/s"});
}

TEST(CodexGlobalState, AFileThatIsNotAJsonObjectGivesNothing)
{
    const QString folder = test::makeTempFolder(QStringLiteral("codex-state"));
    EXPECT_EQ(CodexGlobalState::load(folder + QStringLiteral("/missing.json")), std::nullopt);
    for (const QByteArray &content : {QByteArray("[]"), QByteArray(""), QByteArray("{")}) {
        test::writeFile(folder + QStringLiteral("/state.json"), content);
        EXPECT_EQ(CodexGlobalState::load(folder + QStringLiteral("/state.json")), std::nullopt) << content.constData();
    }
    test::writeFile(folder + QStringLiteral("/state.json"), R"({"active-workspace-roots": ["/a"]})");
    EXPECT_EQ(CodexGlobalState::load(folder + QStringLiteral("/state.json"))->activeWorkspaceRoots, QStringList{"/a"});
}

} // namespace
} // namespace qm
