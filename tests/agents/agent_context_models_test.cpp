/*
 * Pins down how the agent context records behave as values: which fields form an id, what equality
 * and hashing take in, which raw strings parse, and that a snapshot survives the trip through
 * JSON. The records are built in memory, without a store or files. Ids are coarser than equality,
 * so two records can share an id and still be different values; code that compares by id alone
 * would miss a change of status or tool name.
 */
#include "models/agent_context_models.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Fixes everything but the time and the call id, so a difference between two entries made here
// comes from those two arguments alone.
ToolCallTimelineEntry toolCall(double secondsSince1970, std::optional<QString> callID)
{
    return ToolCallTimelineEntry{AgentSessionSource::codex, QStringLiteral("s-1"), std::nullopt,
                                 Date::fromSecondsSince1970(secondsSince1970), QStringLiteral("git"),
                                 QStringLiteral("cmd: git status"), ToolCallStatus::succeeded, callID};
}

TEST(AgentContextRecords, ToolCallIdJoinsSourceSessionCallAndShortestSeconds)
{
    struct Case {
        double seconds;
        std::optional<QString> callID;
        const char *expected;
    };
    // The parts are joined as source, session, call id and seconds. A missing call id reads
    // "no-id", a whole number of seconds keeps one decimal (1700000000.0), and 1740820080.482 must
    // show no extra digits from its binary form.
    const Case cases[] = {
        {1700000000.0, QStringLiteral("call_1"), "codex|s-1|call_1|1700000000.0"},
        {1740820080.482, std::nullopt, "codex|s-1|no-id|1740820080.482"},
        {1740820080.25, QStringLiteral("c"), "codex|s-1|c|1740820080.25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolCall(c.seconds, c.callID).id(), QString::fromUtf8(c.expected));

    // Two calls without ids at the same instant share a row key but stay distinct values.
    ToolCallTimelineEntry other = toolCall(1700000000.0, std::nullopt);
    // The tool name is not part of the id: both entries get "codex|s-1|no-id|1700000000.0".
    other.toolName = QStringLiteral("npm");
    EXPECT_EQ(other.id(), toolCall(1700000000.0, std::nullopt).id());
    EXPECT_NE(other, toolCall(1700000000.0, std::nullopt));
}

TEST(AgentContextRecords, RawValuesAreExactAndCaseSensitive)
{
    // The raw value is spelled differently from the enumerator here, so "inProgress" must be
    // refused although it matches the constant's name.
    EXPECT_EQ(agentTodoStatusFromRawValue(u"in_progress"), AgentTodoStatus::inProgress);
    EXPECT_EQ(agentTodoStatusFromRawValue(u"inProgress"), std::nullopt);
    EXPECT_EQ(agentSessionSourceFromRawValue(u"openCode"), AgentSessionSource::openCode);
    EXPECT_EQ(agentSessionSourceFromRawValue(u"opencode"), std::nullopt);
    EXPECT_EQ(agentGoalStatusFromRawValue(u"cancelled"), AgentGoalStatus::cancelled);
    EXPECT_EQ(agentGoalStatusFromRawValue(u"Cancelled"), std::nullopt);
    EXPECT_EQ(toolCallStatusFromRawValue(u"failed"), ToolCallStatus::failed);
    EXPECT_EQ(rawValue(AgentTodoStatus::inProgress), QStringLiteral("in_progress"));
}

TEST(AgentContextRecords, IdentitiesLeaveOutStatusButEqualityDoesNot)
{
    const AgentTodoItem pending{QStringLiteral("Ship"), AgentTodoStatus::pending, AgentSessionSource::claudeCode};
    AgentTodoItem done = pending;
    done.status = AgentTodoStatus::completed;
    EXPECT_EQ(pending.id(), QStringLiteral("claudeCode|Ship"));
    EXPECT_EQ(pending.id(), done.id());
    EXPECT_NE(pending, done);
    // Equal ids do not mean equal hashes: the status has to be fed into the hash, or the two items
    // would collide.
    EXPECT_NE(qHash(pending), qHash(done));

    AgentCLIConfig a;
    a.mcpServers = {{QStringLiteral("one"), QStringLiteral("x"), QStringLiteral("global")},
                    {QStringLiteral("two"), QStringLiteral("y"), QStringLiteral("global")}};
    AgentCLIConfig b = a;
    // The same two servers in another order: order alone has to make the configurations differ.
    std::swap(b.mcpServers[0], b.mcpServers[1]);
    EXPECT_NE(a, b);

    AgentTranscriptSummary first;
    first.goalHistory = {AgentGoalContext{QStringLiteral("Fix CI"), AgentGoalStatus::active}};
    AgentTranscriptSummary second = first;
    // Just a time nested inside the history list changes, so equality has to compare the goals
    // field by field.
    second.goalHistory[0].updatedAt = Date::fromSecondsSince1970(1);
    EXPECT_NE(first, second);
    // Putting the same value in twice must leave one element, which needs equal summaries to hash
    // equally.
    EXPECT_EQ(QSet<AgentTranscriptSummary>({first, first}).size(), 1);
}

TEST(AgentContextRecords, SnapshotRoundTripsThroughJsonAndRejectsUnknownRawValues)
{
    // The fractions used for times in this test (.5, .125, .75) are exact in binary, so the values
    // can be compared after the trip without a tolerance.
    AgentGoalContext goal{QStringLiteral("Fix CI"), AgentGoalStatus::complete,
                          Date::fromSecondsSince1970(1740909605), Date::fromSecondsSince1970(1740909840.5),
                          Date::fromSecondsSince1970(1740909840.5), 5400, 235};
    AgentTranscriptSummary summary;
    summary.source = AgentSessionSource::codex;
    summary.sessionID = QStringLiteral("0195");
    summary.cwd = QStringLiteral("/repo");
    summary.filePath = QStringLiteral("/home/me/.codex/sessions/r.jsonl");
    summary.model = QStringLiteral("gpt-5-codex");
    summary.goal = goal;
    summary.goalHistory = {goal};
    summary.contextTokens = 12000;
    summary.updatedAt = Date::fromSecondsSince1970(1740909900.125);
    summary.userMessageCount = 4;
    summary.toolCallCount = 9;

    AgentContextSnapshot snapshot;
    snapshot.skills = {{QStringLiteral("claude"), QStringLiteral("pdf"), QStringLiteral("/s/pdf"), true}};
    snapshot.codexSummary = summary;
    snapshot.toolTimeline = {toolCall(1700000000.75, QStringLiteral("c1"))};
    snapshot.agentTodoItems = {{QStringLiteral("Ship"), AgentTodoStatus::inProgress, AgentSessionSource::codex}};
    AgentCLIConfig config;
    config.source = AgentSessionSource::claudeCode;
    config.configPaths = {QStringLiteral("/home/me/.claude/settings.json")};
    config.details = {{QStringLiteral("Model"), QStringLiteral("opus"), std::nullopt}};
    config.hooks = {{QStringLiteral("PreToolUse"), QStringLiteral("Bash"), QStringLiteral("lint"), std::nullopt}};
    config.permissions = {{QStringLiteral("Bash(rm:*)"), QStringLiteral("user"), true, std::nullopt}};
    config.activePermissionMode = QStringLiteral("plan");
    snapshot.cliConfig = config;
    snapshot.codexStatusText = QStringLiteral("9 tool calls in latest Codex session.");
    snapshot.updatedAt = Date::fromSecondsSince1970(1740909901.5);

    // Compared field by field, so that a failure names the part that was lost.
    const auto decoded = AgentContextSnapshot::fromJson(snapshot.toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->codexSummary, snapshot.codexSummary);
    // Never set above: an absent summary has to come back absent and not as an empty record.
    EXPECT_FALSE(decoded->claudeSummary);
    EXPECT_EQ(decoded->toolTimeline, snapshot.toolTimeline);
    EXPECT_EQ(decoded->agentTodoItems, snapshot.agentTodoItems);
    EXPECT_EQ(decoded->skills, snapshot.skills);
    EXPECT_EQ(decoded->cliConfig, snapshot.cliConfig);
    EXPECT_EQ(decoded->codexStatusText, snapshot.codexStatusText);
    EXPECT_EQ(decoded->updatedAt, snapshot.updatedAt);

    QJsonObject badItem = snapshot.agentTodoItems[0].toJson();
    // This is the enumerator's name, not the raw value "in_progress", so the item must not parse.
    badItem.insert(QLatin1StringView("status"), QStringLiteral("inProgress"));
    EXPECT_FALSE(AgentTodoItem::fromJson(badItem));
    QJsonObject badSnapshot = snapshot.toJson();
    // One item that does not parse fails the whole snapshot; it is not skipped to keep the rest.
    badSnapshot.insert(QLatin1StringView("agentTodoItems"), QJsonArray{badItem});
    EXPECT_FALSE(AgentContextSnapshot::fromJson(badSnapshot));
}

} // namespace
} // namespace qm
