/*
 * Exercises the Codex session parser and the project context loader on rollout files placed under
 * a temporary home folder. Some rollouts are copied from fixtures, others are built line by line
 * as JSON so that limits are hit with known counts. The fixture redirects HOME before a test body
 * runs; the body then writes rollouts, adjusts modification times where age or order matters, and
 * only then parses or loads. Results also land in caches outside the fixture, so one test reads
 * plan items back after parsing and another has to invalidate the file listing between two loads.
 */
#include "agents/agent_input_discovery.h"
#include "agents/agent_todo_lists.h"
#include "agents/codex/codex_context_loader.h"
#include "agents/codex/codex_rollout_parser.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <utime.h>

namespace qm::AgentContext {
namespace {

const QString project = QStringLiteral("/home/dev/src/demo-app");
const QString demoSession = QStringLiteral("0195a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");

// The text must be a valid ISO date, because the parsed optional is dereferenced without a check.
Date at(const char *time)
{
    return *parseISODate(QString::fromUtf8(time));
}

void setModificationTime(const QString &path, double secondsSince1970)
{
    // The conversion to time_t drops the fraction, so two files need times a whole second apart to
    // keep a definite order.
    const utimbuf times{time_t(secondsSince1970), time_t(secondsSince1970)};
    // On failure ASSERT_EQ leaves only this helper. The calling test records a fatal failure but
    // runs on.
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Both values are pasted into the JSON unescaped, so they must not contain quotes or backslashes.
// An empty cwd gives an empty string in the record, not a missing key.
QByteArray metaLine(const QString &id, const QString &cwd)
{
    return QStringLiteral(R"({"timestamp":"2025-03-02T09:00:00.000Z","type":"session_meta","payload":{"id":"%1","cwd":"%2"}})")
               .arg(id, cwd)
               .toUtf8()
        + '\n';
}

// A rollout with `calls` exec_command calls, one a minute from `start`.
QByteArray generatedRollout(const QString &id, const QString &cwd, int calls, const QDateTime &start)
{
    QByteArray text = metaLine(id, cwd);
    for (int i = 0; i < calls; ++i) {
        // The index fills both the command and the call ID, so call 10 runs "echo 10" as "call_10"
        // ten minutes after the start. Tests use these IDs to tell which calls survived a limit.
        text += QStringLiteral(R"({"timestamp":"%1","type":"response_item","payload":{"type":"function_call","name":"exec_command","arguments":"{\"cmd\":\"echo %2\"}","call_id":"call_%2"}})")
                    .arg(start.addSecs(60 * i).toString(Qt::ISODateWithMs), QString::number(i))
                    .toUtf8()
            + '\n';
    }
    return text;
}

// Gives each test its own home folder. The folder must stay declared before the environment
// variable, since members are initialised in declaration order and the second reads the first.
class CodexRollout : public ::testing::Test {
protected:
    QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};

    // The day folder is fixed, whatever dates the records inside a rollout carry. Tests that need
    // an old or new file change its modification time instead.
    QString sessionPath(const QString &name) const
    {
        return home + QStringLiteral("/.codex/sessions/2025/03/02/") + name;
    }
    QString install(const char *fixture, const QString &name) const
    {
        const QString path = sessionPath(name);
        test::writeFile(path, test::readFile(test::fixturePath(QStringLiteral("agents/codex/") + QString::fromUtf8(fixture))));
        return path;
    }
};
using CodexContext = CodexRollout;

// Checks one full session from end to end: summary fields, goal, tool calls in transcript order,
// and the plan that parsing leaves behind for a separate lookup.
TEST_F(CodexRollout, DemoSessionYieldsSummaryToolCallsGoalAndPlan)
{
    const QString path = install("demo-app-rollout.jsonl", QStringLiteral("rollout-2025-03-02T10-00-00-") + demoSession
                                                               + QStringLiteral(".jsonl"));
    const ParsedSessionResult result = parseCodexSession(path, project);
    ASSERT_TRUE(result.summary);
    const AgentTranscriptSummary &summary = *result.summary;
    EXPECT_EQ(summary.source, AgentSessionSource::codex);
    EXPECT_EQ(summary.sessionID, demoSession);
    EXPECT_EQ(summary.cwd, project);
    EXPECT_EQ(summary.title, std::nullopt);
    EXPECT_EQ(summary.lastPrompt, std::nullopt);
    EXPECT_EQ(summary.model, QStringLiteral("gpt-5-codex"));
    EXPECT_EQ(summary.permissionMode, QStringLiteral("Workspace Write · On Request"));
    EXPECT_EQ(summary.contextTokens, 12000);
    EXPECT_EQ(summary.contextWindow, 272000);
    EXPECT_EQ(summary.sessionFileChangeCount, 2);
    EXPECT_EQ(summary.startedAt, at("2025-03-02T10:00:00.000Z"));
    EXPECT_EQ(summary.updatedAt, at("2025-03-02T10:05:00.000Z"));
    EXPECT_EQ(summary.userMessageCount, 4);
    EXPECT_EQ(summary.assistantMessageCount, 1);
    EXPECT_EQ(summary.toolCallCount, 9);

    // The last value, 235, is the gap in seconds between the two distinct dates: 1740909840 -
    // 1740909605. The goal is expected both as the current one and as the single history entry, so
    // a finished goal is not removed from either place.
    const AgentGoalContext expectedGoal{QStringLiteral("Fix CI"),
                                        AgentGoalStatus::complete,
                                        Date::fromSecondsSince1970(1740909605),
                                        Date::fromSecondsSince1970(1740909840),
                                        Date::fromSecondsSince1970(1740909840),
                                        5400,
                                        235};
    EXPECT_EQ(summary.goal, expectedGoal);
    EXPECT_EQ(summary.goalHistory, QList<AgentGoalContext>{expectedGoal});

    // Names and statuses are gathered into parallel lists so that a mismatch prints the whole
    // sequence. Position n in one list describes the same call as position n in the other.
    QStringList names;
    QList<ToolCallStatus> statuses;
    for (const ToolCallTimelineEntry &entry : result.toolCalls) {
        names.append(entry.toolName);
        statuses.append(entry.status);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("create_goal"), QStringLiteral("npm"), QStringLiteral("git"),
                                  QStringLiteral("apply_patch"), QStringLiteral("update_plan"), QStringLiteral("shell"),
                                  QStringLiteral("cat"), QStringLiteral("update_goal"), QStringLiteral("npm")}));
    using S = ToolCallStatus;
    EXPECT_EQ(statuses, (QList<S>{S::unknown, S::failed, S::succeeded, S::succeeded, S::unknown, S::unknown, S::unknown,
                                  S::unknown, S::unknown}));
    EXPECT_EQ(result.toolCalls[1].detail, QStringLiteral("cmd: npm test -- --runInBand"));
    EXPECT_EQ(result.toolCalls[5].toolCallID, QStringLiteral("transcript-1"));
    EXPECT_EQ(result.toolCalls[5].detail, QStringLiteral("ls"));
    // The entry's identity joins source, session, call ID and the time in seconds with one
    // decimal. Here 1740909750 is 10:02:30 UTC, 150 seconds after the session started.
    EXPECT_EQ(result.toolCalls[6].id(),
              QStringLiteral("codex|") + demoSession + QStringLiteral("|transcript-2|1740909750.0"));

    // The lookup takes only the project, not the parsed result, so it depends on the parse above
    // having filled the cache. Filtering by source keeps plan items of other agents out of the
    // comparison.
    QList<AgentTodoItem> plan;
    for (const AgentTodoItem &item : latestCachedTodoItems(project)) {
        if (item.source == AgentSessionSource::codex)
            plan.append(item);
    }
    EXPECT_EQ(plan, (QList<AgentTodoItem>{{QStringLiteral("Reproduce the failure"), AgentTodoStatus::completed, AgentSessionSource::codex},
                                          {QStringLiteral("Fix the upload race"), AgentTodoStatus::inProgress, AgentSessionSource::codex},
                                          {QStringLiteral("Add a regression test"), AgentTodoStatus::pending, AgentSessionSource::codex}}));
}

// Covers a rollout without a session_meta record, where identity and folder must come from
// elsewhere.
TEST_F(CodexRollout, HeadlessFilesTurnContextsAndTokenWindows)
{
    const QString path = sessionPath(QStringLiteral("rollout-x.jsonl"));
    test::writeFile(path, R"({"timestamp":"2025-03-02T10:00:00Z","type":"turn_context","payload":{"cwd":"/home/dev/src/demo-app/web","model":"gpt-5"}}
{"timestamp":"2025-03-02T10:00:01Z","type":"turn_context","payload":{"cwd":"/elsewhere","approval_policy":"never","sandbox_policy":{"type":"danger-full-access"}}}
{"timestamp":"2025-03-02T10:00:02Z","type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"input_tokens":10},"model_context_window":1000}}}
{"timestamp":"2025-03-02T10:00:03Z","type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"input_tokens":20}}}}
{"timestamp":"2025-03-02T10:00:04Z","type":"response_item","payload":{"type":"function_call_output","call_id":"never-seen","output":"Process exited with code 0"}}
)");
    const ParsedSessionResult result = parseCodexSession(path, project);
    ASSERT_TRUE(result.summary);
    // With no metadata to supply an ID, the file name without its extension is used.
    EXPECT_EQ(result.summary->sessionID, QStringLiteral("rollout-x"));
    // The first turn context fixes the folder, and the later "/elsewhere" does not replace it. A
    // subfolder of the project counts as a match.
    EXPECT_EQ(result.summary->cwd, project + QStringLiteral("/web"));
    // The policies come from the second turn context, so settings follow a later record even
    // though the folder does not.
    EXPECT_EQ(result.summary->permissionMode, QStringLiteral("Full Access"));
    EXPECT_EQ(result.summary->contextTokens, 20);
    // The newest token record replaces the earlier one as a whole. Its missing window clears the
    // 1000 seen before instead of keeping it beside the new count of 20.
    EXPECT_EQ(result.summary->contextWindow, std::nullopt);
    EXPECT_EQ(result.summary->sessionFileChangeCount, std::nullopt);
    // An output whose call ID was never announced creates no timeline entry and is not counted.
    EXPECT_TRUE(result.toolCalls.isEmpty());
    EXPECT_EQ(result.summary->toolCallCount, 0);

    // Asking for the second folder gives an empty result, which confirms that a later turn context
    // cannot make a session match.
    EXPECT_EQ(parseCodexSession(path, QStringLiteral("/elsewhere")), ParsedSessionResult());
}

TEST_F(CodexRollout, KeepsTheLast120CallsAndTwelveGoals)
{
    QByteArray text = generatedRollout(QStringLiteral("long"), project, 130, QDateTime(QDate(2025, 3, 2), QTime(8, 0), Qt::UTC));
    // The index is padded to two digits and used for both the second and the goal text, so Goal 03
    // is updated at 11:00:03 and Goal 14 is the newest.
    for (int i = 0; i < 15; ++i)
        text += QStringLiteral(R"({"timestamp":"2025-03-02T11:00:%1Z","type":"event_msg","payload":{"type":"thread_goal_updated","goal":{"objective":"Goal %1","status":"active"}}})")
                    .arg(i, 2, 10, QChar(u'0'))
                    .toUtf8()
            + '\n';
    const QString path = sessionPath(QStringLiteral("rollout-long.jsonl"));
    test::writeFile(path, text);
    const ParsedSessionResult result = parseCodexSession(path, project);
    ASSERT_TRUE(result.summary);
    // The total still counts all 130 calls although the list is trimmed to 120. Dropping the
    // oldest ten, call_0 to call_9, leaves call_10 in front.
    EXPECT_EQ(result.summary->toolCallCount, 130);
    ASSERT_EQ(result.toolCalls.size(), 120);
    EXPECT_EQ(result.toolCalls.first().toolCallID, QStringLiteral("call_10"));
    // Goals run newest first, unlike the calls: 15 goals cut to 12 leave Goal 14 down to Goal 03.
    ASSERT_EQ(result.summary->goalHistory.size(), 12);
    EXPECT_EQ(result.summary->goalHistory.first().text, QStringLiteral("Goal 14"));
    EXPECT_EQ(result.summary->goalHistory.last().text, QStringLiteral("Goal 03"));
    EXPECT_EQ(result.summary->goal->updatedAt, at("2025-03-02T11:00:14Z"));
}

// Only a recognisable exit code decides the status: zero succeeds and any other listed code fails.
// Missing, empty or merely friendly output stays unknown, so "Success" without a code is not taken
// as success.
TEST(CodexRolloutLines, ToolStatusFromOutput)
{
    struct Case {
        std::optional<QString> output;
        ToolCallStatus expected;
    };
    const Case cases[] = {
        {std::nullopt, ToolCallStatus::unknown},
        {QString(), ToolCallStatus::unknown},
        {QStringLiteral(R"({"metadata":{"exit_code" : 0}})"), ToolCallStatus::succeeded},
        {QStringLiteral(R"({"metadata":{"exit_code":2}})"), ToolCallStatus::failed},
        {QStringLiteral("Process exited with code 0"), ToolCallStatus::succeeded},
        {QStringLiteral("Chunk\nProcess exited with code 127\n"), ToolCallStatus::failed},
        {QStringLiteral("Success. Updated files"), ToolCallStatus::unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codexToolStatus(c.output), c.expected) << c.output.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(CodexRolloutLines, EmbeddedTranscriptLines)
{
    const auto call = parseEmbeddedCodexTranscriptToolCallLine(u"  [12] tool exec_command call: {\"cmd\":\"ls\"}  ");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->index, QStringLiteral("12"));
    EXPECT_EQ(call->rawToolName, QStringLiteral("exec_command"));
    EXPECT_TRUE(call->input.isObject());
    // Each line breaks one part of the pattern: a non-digit in the index, the wrong keyword, an
    // empty index, an empty name between two spaces, no name at all, and a missing opening
    // bracket.
    for (const char16_t *line : {u"[1a] tool x call: y", u"[1] tools x call: y", u"[] tool x call: y",
                                 u"[1] tool  call: y", u"[1] tool call: y", u"1] tool x call: y"})
        EXPECT_FALSE(parseEmbeddedCodexTranscriptToolCallLine(QStringView(line)))
            << QString::fromUtf16(line).toStdString();
}

// CodexContext is an alias of the fixture above, so these tests get their own suite name but the
// same redirected home.
TEST_F(CodexContext, LoadsOnlyTheProjectsRecentSessions)
{
    install("demo-app-rollout.jsonl", QStringLiteral("rollout-2025-03-02T10-00-00-demo.jsonl"));
    install("other-app-rollout.jsonl", QStringLiteral("rollout-2025-03-02T11-00-00-other.jsonl"));
    const QDateTime later(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
    // Each of these would become the newest session if it were taken.
    QByteArray headless;
    for (int i = 0; i < 25; ++i)
        headless += R"({"timestamp":"2025-03-03T08:00:00Z","type":"turn_context","payload":{"cwd":"/home/dev/src/demo-app"}})" "\n";
    test::writeFile(sessionPath(QStringLiteral("rollout-headless.jsonl")),
                    headless + generatedRollout(QStringLiteral("headless"), project, 3, later));
    test::writeFile(sessionPath(QStringLiteral("rollout-blank-cwd.jsonl")),
                    generatedRollout(QStringLiteral("blank"), QString(), 3, later));
    // A session started in a parent folder of the project is accepted. Its calls are dated a day
    // before the demo session, so they must come last.
    test::writeFile(sessionPath(QStringLiteral("rollout-parent.jsonl")),
                    generatedRollout(QStringLiteral("parent"), QStringLiteral("/home/dev/src"), 2,
                                     QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC)));
    const QString stale = sessionPath(QStringLiteral("rollout-stale.jsonl"));
    test::writeFile(stale, generatedRollout(QStringLiteral("stale"), project, 3, later));
    // This has to follow the write, which would otherwise renew the modification time. The records
    // inside carry the later date, so only the file's age of 15 days can exclude it.
    setModificationTime(stale, Date::now().addingSeconds(-15 * 86400).secondsSince1970());

    const AgentContextPart part = loadCodexContext(project);
    ASSERT_TRUE(part.summary);
    EXPECT_EQ(part.summary->sessionID, demoSession);
    EXPECT_EQ(part.statusText, QStringLiteral("9 tool calls in latest Codex session."));
    ASSERT_EQ(part.toolCalls.size(), 11) << "the demo session's 9 calls and the parent folder's 2";
    // The loader lists calls newest first across sessions, the reverse of the parser's order
    // within one session.
    EXPECT_EQ(part.toolCalls.first().toolName, QStringLiteral("npm"));
    EXPECT_EQ(part.toolCalls.first().timestamp, at("2025-03-02T10:05:00.000Z"));
    EXPECT_EQ(part.toolCalls.last().sessionID, QStringLiteral("parent"));
}

TEST_F(CodexContext, ReadsUntilFourSessionsAndReportsWhenNoneMatch)
{
    EXPECT_EQ(loadCodexContext(project).statusText, QStringLiteral("No Codex sessions matched focused project."));
    // The first load has already listed an empty home. Without this call the second load could
    // reuse that listing and miss the new rollouts.
    invalidateCodexRecentFilesCache();

    const double now = Date::now().secondsSince1970();
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        const QString path = sessionPath(QStringLiteral("rollout-%1.jsonl").arg(i));
        test::writeFile(path, generatedRollout(QStringLiteral("s%1").arg(i), project, 30,
                                               QDateTime(QDate(2025, 3, 1), QTime(i, 0), Qt::UTC)));
        // Times rise by one second per index, which makes s5 the newest file and s0 the oldest.
        setModificationTime(path, now - 600 + i);
        paths.append(path);
    }
    const AgentContextPart part = loadCodexContext(project);
    ASSERT_TRUE(part.summary);
    EXPECT_EQ(part.summary->sessionID, QStringLiteral("s5"));
    EXPECT_EQ(part.statusText, QStringLiteral("30 tool calls in latest Codex session."));
    // Four sessions of 30 calls would give 120, but the merged list stops at 80: 30 from s5, 30
    // from s4 and 20 from s3.
    ASSERT_EQ(part.toolCalls.size(), 80);
    EXPECT_EQ(part.toolCalls.last().sessionID, QStringLiteral("s3"));
    // The two oldest files must have no cached parse, which shows that reading stopped after four
    // sessions instead of parsing everything and trimming later.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(cachedParsedSession(ParsedSessionCache::codex, parsedSessionCacheKey(project, paths[i]),
                                         transcriptModificationDate(paths[i])))
            << "rollout " << i << " was parsed";
}

} // namespace
} // namespace qm::AgentContext
