#include "agents/opencode/opencode_agent_context.h"
#include "agents/opencode/opencode_database.h"
#include "agent_record_printers.h"
#include "opencode_test_database.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

using test::OpenCodeTestDatabase;

// Sets just the fields the conversion tests need. The title stays unset, which the goal test
// relies on for its untitled session.
OpenCodeSessionRecord record(qint64 toolCallCount)
{
    OpenCodeSessionRecord r;
    r.sessionID = QStringLiteral("ses_1");
    r.cwd = QStringLiteral("/work/app");
    r.toolCallCount = toolCallCount;
    return r;
}

// The number comes from the record's own count and not from the length of its call list, which is
// empty here. Only 1 takes the singular; 0 reads "0 tool calls".
TEST(OpenCodeAgentContext, StatusCountsEveryToolCallOfTheSession)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 tool calls in latest OpenCode session."},
        {1, "1 tool call in latest OpenCode session."},
        {130, "130 tool calls in latest OpenCode session."},
    };
    for (const auto &[count, text] : cases)
        EXPECT_EQ(openCodeContext(record(count), QStringLiteral("/db")).statusText, QString::fromLatin1(text));
}

// A session's title serves as its goal, and archiving the session completes that goal. Without a
// title there is a summary but neither a goal nor a history.
TEST(OpenCodeAgentContext, SessionTitleStandsForTheGoal)
{
    OpenCodeSessionRecord live = record(0);
    live.title = QStringLiteral("Fix the importer");
    live.startedAt = Date::fromSecondsSince1970(100);
    live.updatedAt = Date::fromSecondsSince1970(200);
    // Copied from the live session, so that the archived flag is the one difference between the
    // two records.
    OpenCodeSessionRecord archived = live;
    archived.isArchived = true;

    const AgentGoalContext activeGoal{QStringLiteral("Fix the importer"), AgentGoalStatus::active,
                                      Date::fromSecondsSince1970(100), Date::fromSecondsSince1970(200), std::nullopt,
                                      std::nullopt, std::nullopt};
    AgentGoalContext completeGoal = activeGoal;
    completeGoal.status = AgentGoalStatus::complete;
    // No completion time is set on the record; the last update, 200, is used for it.
    completeGoal.completedAt = Date::fromSecondsSince1970(200);

    EXPECT_EQ(openCodeGoal(live), activeGoal);
    EXPECT_EQ(openCodeGoal(archived), completeGoal);
    const auto summary = openCodeContext(archived, QStringLiteral("/db")).summary;
    ASSERT_TRUE(summary);
    // The history holds the session's one goal, already in its completed form.
    EXPECT_EQ(summary->goalHistory, QList<AgentGoalContext>{completeGoal});

    const auto untitled = openCodeContext(record(0), QStringLiteral("/db")).summary;
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->goal, std::nullopt);
    EXPECT_TRUE(untitled->goalHistory.isEmpty());
}

TEST(OpenCodeAgentContext, LatestSessionFromTheDefaultDatabase)
{
    // Has to come before the default path is asked for, and has to stay in scope until the last
    // load, since the path is derived from HOME.
    test::ScopedEnvironmentVariable home{"HOME", test::makeTempFolder(QStringLiteral("home")).toUtf8()};
    const QString path = OpenCodeDatabase::defaultDatabaseURL();
    {
        OpenCodeTestDatabase db(path);
        db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"),
                       .title = QStringLiteral("Port the parser"), .permission = QStringLiteral("build"),
                       .created = 1700000000000, .updated = 1700000600000});
        // The model, the context tokens and the assistant message count checked below all come
        // from this one message.
        db.addMessage(QStringLiteral("msg_1"), QStringLiteral("ses_1"),
                      {{QStringLiteral("role"), QStringLiteral("assistant")},
                       {QStringLiteral("modelID"), QStringLiteral("gpt-5")},
                       {QStringLiteral("tokens"), QJsonObject{{QStringLiteral("total"), 42000}}}},
                      1700000100000);
        db.exec("BEGIN");
        // Ten calls more than the list of 120 can hold, so that a total taken from the list's
        // length would be noticed.
        for (int i = 0; i < 130; ++i) {
            const qint64 start = 1700000000000 + i * 1000;
            db.addPart(QStringLiteral("prt_%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("msg_1"), QStringLiteral("ses_1"),
                       OpenCodeTestDatabase::toolPart(QStringLiteral("call_%1").arg(i), QStringLiteral("read"),
                                                      QStringLiteral("completed"),
                                                      {{QStringLiteral("filePath"), QStringLiteral("/work/app/f%1.ts").arg(i)}},
                                                      start),
                       start);
        }
        db.exec("COMMIT");
        db.addTodo(QStringLiteral("ses_1"), QStringLiteral("Write tests"), QStringLiteral("completed"), 1);
    }

    // The trailing slash is deliberate: the session was stored as /work/app and must still be
    // found.
    const OpenCodeAgentContext context = loadOpenCodeContext(QStringLiteral("/work/app/"));
    EXPECT_EQ(context.statusText, QStringLiteral("130 tool calls in latest OpenCode session."));
    ASSERT_TRUE(context.summary);
    const AgentTranscriptSummary &summary = *context.summary;
    EXPECT_EQ(summary.source, AgentSessionSource::openCode);
    EXPECT_EQ(summary.filePath, path);
    EXPECT_EQ(summary.model, QStringLiteral("gpt-5"));
    EXPECT_EQ(summary.permissionMode, QStringLiteral("build"));
    EXPECT_EQ(summary.contextTokens, 42000);
    // The rows above give the tokens used but no window size, so the window stays empty and no
    // value is made up for it.
    EXPECT_EQ(summary.contextWindow, std::nullopt);
    EXPECT_EQ(summary.toolCallCount, 130);
    EXPECT_EQ(summary.assistantMessageCount, 1);
    ASSERT_TRUE(summary.goal);
    EXPECT_EQ(summary.goal->text, QStringLiteral("Port the parser"));

    ASSERT_EQ(context.toolCalls.size(), 120);
    const ToolCallTimelineEntry &newest = context.toolCalls.first();
    // The last call written has i = 129 and starts at 1700000129000 milliseconds. Its tool "read"
    // is shown as "Read", "completed" becomes succeeded, and the folder is the session's, as the
    // input names no workdir.
    EXPECT_EQ(newest, (ToolCallTimelineEntry{AgentSessionSource::openCode, QStringLiteral("ses_1"), QStringLiteral("/work/app"),
                                             Date::fromSecondsSince1970(1700000129), QStringLiteral("Read"),
                                             QStringLiteral("/work/app/f129.ts"), ToolCallStatus::succeeded,
                                             QStringLiteral("call_129")}));
    EXPECT_EQ(context.todos, (QList<AgentTodoItem>{{QStringLiteral("Write tests"), AgentTodoStatus::completed,
                                                    AgentSessionSource::openCode}}));

    // The database is still there and readable, so this message comes from the folder not
    // matching.
    EXPECT_EQ(loadOpenCodeContext(QStringLiteral("/work/other")).statusText,
              QStringLiteral("No OpenCode session matched focused project."));
}

// A missing database gives the same status text as a project without a session, so callers have no
// separate error to handle.
TEST(OpenCodeAgentContext, NoDatabaseIsNoSession)
{
    test::ScopedEnvironmentVariable home{"HOME", test::makeTempFolder(QStringLiteral("home")).toUtf8()};
    const OpenCodeAgentContext context = loadOpenCodeContext(QStringLiteral("/work/app"));
    EXPECT_EQ(context.statusText, QStringLiteral("No OpenCode session matched focused project."));
    EXPECT_FALSE(context.summary);
    EXPECT_TRUE(context.toolCalls.isEmpty());
    // SQLite creates a missing file when it is opened with default flags. Merely looking for a
    // session must not leave an empty database in the user's home.
    EXPECT_FALSE(QFileInfo::exists(OpenCodeDatabase::defaultDatabaseURL()));
}

} // namespace
} // namespace qm::AgentContext
