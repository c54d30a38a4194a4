#include "agents/agent_input_discovery.h"
#include "agents/agent_todo_lists.h"
#include "agents/claude/claude_context_loader.h"
#include "agents/claude/claude_transcript_parser.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <utime.h>

namespace qm::AgentContext {
namespace {

// This must equal the working directory recorded in the main transcript, because sessions are
// matched to a project by that and not by the folder they lie in.
const QString project = QStringLiteral("/home/dev/src/demo-app");
const QString mainSession = QStringLiteral("5f1c2a9e-7b3d-4c1e-9a2f-1d2e3f4a5b6c");

// The parse result is dereferenced unchecked, so the argument must be a valid ISO date.
Date at(const char *time)
{
    return *parseISODate(QString::fromUtf8(time));
}

// Returns void because ASSERT_EQ needs it. A failure leaves only this helper; the calling test
// runs on.
void setModificationTime(const QString &path, time_t seconds)
{
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Looks up the home folder on each call, so it is only meaningful while the fixture's HOME is in
// force. The folder name comes from the same function that the program uses; one test below spells
// it out by hand instead.
QString projectFolder(const QString &projectPath)
{
    return QDir::homePath() + QStringLiteral("/.claude/projects/") + claudeProjectFolderName(projectPath);
}

// Each test gets a home of its own, so transcripts of one test never show up in another's
// project folder when the tests share a process.
class ClaudeTranscript : public ::testing::Test {
protected:
    // Members are initialised in order of declaration, and homeVariable reads home, so the two
    // must not be swapped.
    QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
};
using ClaudeContext = ClaudeTranscript;

// Copies a fixture transcript to where Claude Code keeps the project's sessions.
QString installTranscript(const char *fixture, const QString &projectPath, time_t modified,
                          const QString &fileName = QString())
{
    const QString name = fileName.isEmpty() ? QString::fromUtf8(fixture) : fileName;
    const QString path = projectFolder(projectPath) + u'/' + name;
    // The content has to be written before the time is set, since writing would move the
    // modification time to the present.
    test::writeFile(path, test::readFile(test::fixturePath(QStringLiteral("agents/claude/") + QString::fromUtf8(fixture))));
    setModificationTime(path, modified);
    return path;
}

QStringList toolNames(const QList<ToolCallTimelineEntry> &entries)
{
    QStringList names;
    for (const ToolCallTimelineEntry &entry : entries)
        names.append(entry.toolName);
    return names;
}

// One record per line: a user prompt, then `toolCalls` Bash calls, one a minute from `start`.
QByteArray generatedSession(const QString &sessionID, const QString &cwd, int toolCalls, const QDateTime &start)
{
    // The counter i drives both the minute and the call id, so toolu_10 happens ten minutes after
    // start. A test can therefore tell from an id which part of the session was kept.
    QByteArray text;
    for (int i = 0; i < toolCalls; ++i) {
        // With a UTC start this gives text such as 2025-03-01T12:01:00.000Z, the form that
        // transcripts use.
        const QString time = start.addSecs(60 * i).toString(Qt::ISODateWithMs);
        text += QStringLiteral(R"({"type":"assistant","sessionId":"%1","cwd":"%2","timestamp":"%3","message":{"role":"assistant","model":"claude-opus-4-1","content":[{"type":"tool_use","id":"toolu_%4","name":"Bash","input":{"command":"echo %4"}}]}})")
                    .arg(sessionID, cwd, time, QString::number(i))
                    .toUtf8()
            + '\n';
    }
    return text;
}

TEST_F(ClaudeTranscript, MainSessionYieldsSummaryToolCallsGoalsAndTodos)
{
    // The file time is 09:11:40 UTC on 1 March 2025, later than the expected updatedAt of
    // 09:10:30, so the test would notice if the file's date were used in place of the last
    // record's.
    const QString path = installTranscript("demo-app-main.jsonl", project, 1740820300);
    const ParsedSessionResult result = parseClaudeSession(path, project);
    ASSERT_TRUE(result.summary);
    const AgentTranscriptSummary &summary = *result.summary;
    EXPECT_EQ(summary.source, AgentSessionSource::claudeCode);
    EXPECT_EQ(summary.sessionID, mainSession);
    EXPECT_EQ(summary.cwd, project);
    EXPECT_EQ(summary.filePath, path);
    EXPECT_EQ(summary.title, QStringLiteral("CSV importer for admin"));
    EXPECT_EQ(summary.lastPrompt, QStringLiteral("thanks"));
    EXPECT_EQ(summary.model, QStringLiteral("claude-sonnet-4-5-20250929")) << "a sidechain's model never wins";
    EXPECT_EQ(summary.permissionMode, QStringLiteral("acceptEdits"));
    EXPECT_EQ(summary.contextTokens, 125) << "all-zero usage and sidechain usage leave the count";
    EXPECT_EQ(summary.contextWindow, std::nullopt);
    EXPECT_EQ(summary.sessionFileChangeCount, 2);
    EXPECT_EQ(summary.startedAt, at("2025-03-01T09:00:00.000Z"));
    EXPECT_EQ(summary.updatedAt, at("2025-03-01T09:10:30.000Z"));
    EXPECT_EQ(summary.userMessageCount, 10);
    EXPECT_EQ(summary.assistantMessageCount, 13);
    EXPECT_EQ(summary.toolCallCount, 10);

    // "/goal completely rewrite ..." sets a goal; "/goal complete Ship ..." completes the first one in place.
    ASSERT_TRUE(summary.goal);
    EXPECT_EQ(summary.goal->text, QStringLiteral("Ship the CSV importer"));
    EXPECT_EQ(summary.goal->status, AgentGoalStatus::complete);
    EXPECT_EQ(summary.goal->completedAt, at("2025-03-01T09:07:00.000Z"));
    ASSERT_EQ(summary.goalHistory.size(), 2);
    // "completely" must not be taken for the word "complete" followed by more text: the goal keeps
    // its full wording and stays active.
    EXPECT_EQ(summary.goalHistory[0].text, QStringLiteral("completely rewrite the parser"));
    EXPECT_EQ(summary.goalHistory[0].status, AgentGoalStatus::active);
    EXPECT_EQ(summary.goalHistory[0].createdAt, at("2025-03-01T09:03:30.000Z"));
    // The history ends with the goal that the summary presents as current, here the one completed
    // at 09:07, after the goal created at 09:03:30.
    EXPECT_EQ(summary.goalHistory[1], *summary.goal);

    // A shell call goes by the program it runs, not by "Bash": the first entry is named "git" and
    // its detail holds the whole command.
    EXPECT_EQ(toolNames(result.toolCalls),
              (QStringList{QStringLiteral("git"), QStringLiteral("Read"), QStringLiteral("Edit"), QStringLiteral("Write"),
                           QStringLiteral("Edit"), QStringLiteral("TodoWrite"), QStringLiteral("Grep"),
                           QStringLiteral("cd"), QStringLiteral("ls"), QStringLiteral("TaskCreate")}));
    QList<ToolCallStatus> statuses;
    for (const ToolCallTimelineEntry &entry : result.toolCalls)
        statuses.append(entry.status);
    using S = ToolCallStatus;
    // The positions match the names above: the first Edit failed, the Write and the second Edit
    // succeeded, and cd, ls and TaskCreate have no known outcome.
    EXPECT_EQ(statuses, (QList<S>{S::succeeded, S::succeeded, S::failed, S::succeeded, S::succeeded, S::succeeded,
                                  S::succeeded, S::unknown, S::unknown, S::unknown}));
    EXPECT_EQ(result.toolCalls[0].detail, QStringLiteral("command: git status --short"));
    EXPECT_EQ(result.toolCalls[1].cwd, project + QStringLiteral("/web"));
    EXPECT_EQ(result.toolCalls[6].detail, QStringLiteral("path: src"));
    // Here the detail is the tool's whole input as compact JSON, unlike the labelled "command:"
    // and "path:" details above.
    EXPECT_EQ(result.toolCalls[9].detail, QStringLiteral("{\"subject\":\"Hidden task\"}"));
    // An id joins source, session, call id and time in seconds: 1740819606.0 is 09:00:06 UTC on 1
    // March 2025.
    EXPECT_EQ(result.toolCalls[0].id(), QStringLiteral("claudeCode|") + mainSession + QStringLiteral("|toolu_01|1740819606.0"));
    // A call without an id gets "no-id", which leaves the time, here 09:08:00, to tell it from
    // other such calls in the session.
    EXPECT_EQ(result.toolCalls[8].id(), QStringLiteral("claudeCode|") + mainSession + QStringLiteral("|no-id|1740820080.0"));

    // The TodoWrite list is handed on; the later TaskCreate stays behind it.
    EXPECT_EQ(latestCachedTodoItems(project),
              (QList<AgentTodoItem>{{QStringLiteral("Parse CSV rows"), AgentTodoStatus::completed, AgentSessionSource::claudeCode},
                                    {QStringLiteral("Wire the upload button"), AgentTodoStatus::inProgress, AgentSessionSource::claudeCode},
                                    {QStringLiteral("Write importer tests"), AgentTodoStatus::pending, AgentSessionSource::claudeCode}}));
}

TEST_F(ClaudeTranscript, TaskToolsBuildTheTodoListInFirstSeenOrder)
{
    const QString taskProject = QStringLiteral("/home/dev/src/task-app");
    const QString path = installTranscript("task-app-tasks.jsonl", taskProject, 1740999000);
    // latestCachedTodoItems is given only a project and reads what this parse stored, so the parse
    // has to come first.
    ASSERT_TRUE(parseClaudeSession(path, taskProject).summary);
    EXPECT_EQ(latestCachedTodoItems(taskProject),
              (QList<AgentTodoItem>{{QStringLiteral("Design schema"), AgentTodoStatus::completed, AgentSessionSource::claudeCode},
                                    {QStringLiteral("Build API"), AgentTodoStatus::pending, AgentSessionSource::claudeCode},
                                    {QStringLiteral("Task 7"), AgentTodoStatus::completed, AgentSessionSource::claudeCode}}));
}

TEST_F(ClaudeTranscript, ForeignSessionIsEmptyAndUnchangedFilesComeFromTheCache)
{
    // The file lies in this project's folder but records another working directory, so it must
    // count as foreign.
    const QString path = installTranscript("other-app.jsonl", project, 1740830000);
    EXPECT_EQ(parseClaudeSession(path, project), ParsedSessionResult());
    // The same file gives a full result for its own project right after the empty one, so a cached
    // result must be tied to the project as well as to the path.
    const auto related = parseClaudeSession(path, QStringLiteral("/home/dev/src/other-app"));
    ASSERT_TRUE(related.summary);
    EXPECT_EQ(related.toolCalls.size(), 1);

    // Same modification date: the cached result stands even though the content changed.
    test::writeFile(path, "garbage\n");
    // Writing has changed the time, so it is put back to the same second to make the cache entry
    // match again.
    setModificationTime(path, 1740830000);
    EXPECT_EQ(parseClaudeSession(path, QStringLiteral("/home/dev/src/other-app")), related);
    // A single second is enough to discard the cached result; the garbage is then parsed and
    // yields nothing.
    setModificationTime(path, 1740830001);
    EXPECT_EQ(parseClaudeSession(path, QStringLiteral("/home/dev/src/other-app")), ParsedSessionResult());
}

TEST_F(ClaudeTranscript, TailReadDropsTheCutLineAndKeepsTheLast120Calls)
{
    const QString path = projectFolder(project) + QStringLiteral("/big.jsonl");
    // A first record so long that the 250,000-byte limit cuts it; its tool call must not count.
    QByteArray text = R"({"type":"assistant","sessionId":"big","cwd":"/home/dev/src/demo-app","timestamp":"2025-01-01T00:00:00.000Z","message":{"content":[{"type":"tool_use","id":"toolu_cut","name":"Write","input":{"content":")"
        + QByteArray(300000, 'x') + "\"}}]}}\n";
    // These 130 records take well under 300 bytes each, less than 39,000 in all, so the last
    // 250,000 bytes begin inside the run of x and hold every generated record whole.
    text += generatedSession(QStringLiteral("big"), project, 130,
                             QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC));
    test::writeFile(path, text);
    const ParsedSessionResult result = parseClaudeSession(path, project);
    ASSERT_TRUE(result.summary);
    // The counts cover all 130 calls read, although the list of calls is capped at 120.
    EXPECT_EQ(result.summary->toolCallCount, 130);
    EXPECT_EQ(result.summary->assistantMessageCount, 130);
    // The start is that of the first whole record. The January date belongs to the cut line and
    // must not appear.
    EXPECT_EQ(result.summary->startedAt, at("2025-03-01T12:00:00.000Z"));
    ASSERT_EQ(result.toolCalls.size(), 120);
    // Ids run from 0 to 129, and the cap drops the oldest ten, so the list starts at toolu_10.
    EXPECT_EQ(result.toolCalls.first().toolCallID, QStringLiteral("toolu_10"));
    EXPECT_EQ(result.toolCalls.last().toolCallID, QStringLiteral("toolu_129"));
}

TEST_F(ClaudeTranscript, MissingSessionIdAndTimestamps)
{
    // No record names a session, so the file name without its extension has to serve as the id,
    // "7d1e".
    const QString path = projectFolder(project) + QStringLiteral("/7d1e.jsonl");
    test::writeFile(path, R"({"type":"assistant","cwd":"/home/dev/src/demo-app","message":{"content":[{"type":"tool_use","id":"t0","name":"Read","input":{"file_path":"a"}}]}}
{"type":"user","cwd":"/home/dev/src/demo-app","timestamp":"2025-03-01T10:00:00Z","message":{"content":"hi"}}
{"type":"assistant","cwd":"/home/dev/src/demo-app","message":{"model":"m","content":"plain text, not a list","usage":{"input_tokens":5}}}
{"type":"assistant","cwd":"/home/dev/src/demo-app","message":{"content":[{"type":"tool_use","id":"t1","name":"Read","input":{"file_path":"b"}}]}}
)");
    const ParsedSessionResult result = parseClaudeSession(path, project);
    ASSERT_TRUE(result.summary);
    EXPECT_EQ(result.summary->sessionID, QStringLiteral("7d1e"));
    // The only model and usage stand in the record whose content is a string. Both are ignored,
    // yet that record still counts as one of the three assistant messages.
    EXPECT_EQ(result.summary->model, std::nullopt);
    EXPECT_EQ(result.summary->contextTokens, std::nullopt);
    EXPECT_EQ(result.summary->assistantMessageCount, 3);
    ASSERT_EQ(result.toolCalls.size(), 2);
    // Nothing before the first call has a time, so it gets the distant past. The second call lacks
    // one too, but takes over 10:00 from the user record before it.
    EXPECT_EQ(result.toolCalls[0].timestamp, distantPast());
    EXPECT_EQ(result.toolCalls[1].timestamp, at("2025-03-01T10:00:00Z"));
}

TEST_F(ClaudeContext, MergesTheProjectsSessionsNewestFirst)
{
    installTranscript("demo-app-main.jsonl", project, 1740820300, QStringLiteral("main.jsonl"));
    installTranscript("demo-app-older.jsonl", project, 1740816000, QStringLiteral("older.jsonl"));
    // This file is the newest in the folder but belongs to another project, so it must neither
    // become the latest session nor add calls.
    installTranscript("other-app.jsonl", project, 1740830000, QStringLiteral("other.jsonl"));

    // The trailing slash must not keep the project from matching its folder or its sessions.
    const AgentContextPart part = loadClaudeContext(project + QStringLiteral("/"));
    EXPECT_EQ(part.statusText, QStringLiteral("10 tool calls in latest Claude session."));
    ASSERT_TRUE(part.summary);
    EXPECT_EQ(part.summary->sessionID, mainSession);
    QStringList goals;
    for (const AgentGoalContext &goal : part.summary->goalHistory)
        goals.append(goal.text);
    // The merged history runs newest first, the reverse of a single parsed session's: both goals
    // of the main session, last one leading, then that of the older session.
    EXPECT_EQ(goals, (QStringList{QStringLiteral("Ship the CSV importer"), QStringLiteral("completely rewrite the parser"),
                                  QStringLiteral("fix the flaky upload test")}));
    // Ten calls come from the main session and two from the older one. The merged list is newest
    // first, so it opens with TaskCreate, which closes the main session's own list.
    ASSERT_EQ(part.toolCalls.size(), 12);
    EXPECT_EQ(part.toolCalls.first().toolName, QStringLiteral("TaskCreate"));
    EXPECT_EQ(part.toolCalls.last().toolCallID, QStringLiteral("toolu_b1"));
    EXPECT_EQ(part.toolCalls.last().status, ToolCallStatus::failed);
}

TEST_F(ClaudeContext, StatusTextsWhenNothingMatches)
{
    // The same folder passes through three stages, absent, without transcripts, then with only a
    // foreign transcript, and each has its own status text. The order matters because each step
    // builds on the last.
    const QString lonely = QStringLiteral("/home/dev/src/lonely");
    EXPECT_EQ(loadClaudeContext(lonely).statusText, QStringLiteral("No Claude project directory matched."));
    QDir().mkpath(projectFolder(lonely) + QStringLiteral("/subagents"));
    // A .jsonl file below subagents does not count as a transcript of the project.
    test::writeFile(projectFolder(lonely) + QStringLiteral("/subagents/agent.jsonl"), "{}\n");
    EXPECT_EQ(loadClaudeContext(lonely).statusText, QStringLiteral("No Claude transcripts found."));
    installTranscript("other-app.jsonl", lonely, 1740830000);
    const AgentContextPart part = loadClaudeContext(lonely);
    EXPECT_EQ(part.statusText, QStringLiteral("No Claude transcript matched focused project."));
    EXPECT_FALSE(part.summary);
    EXPECT_TRUE(part.toolCalls.isEmpty());
}

TEST_F(ClaudeContext, StopsAfterFourSessionsWithTimesAndReturnsThe80NewestCalls)
{
    const QString busy = QStringLiteral("/home/dev/src/busy");
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        const QString path = projectFolder(busy) + QStringLiteral("/s%1.jsonl").arg(i);
        // Both the day of the records and the file time grow with i, so s5 is the newest by either
        // measure.
        test::writeFile(path, generatedSession(QStringLiteral("s%1").arg(i), busy, 30,
                                               QDateTime(QDate(2025, 3, 1 + i), QTime(9, 0), Qt::UTC)));
        setModificationTime(path, 1740000000 + i);
        paths.append(path);
    }
    // Newest on disk but without any timestamp: kept, counted, yet it cannot end the walk.
    const QString untimed = projectFolder(busy) + QStringLiteral("/untimed.jsonl");
    test::writeFile(untimed, R"({"type":"user","sessionId":"untimed","cwd":"/home/dev/src/busy","message":{"content":"x"}})" "\n");
    // Later than the 1740000005 of s5, so this file is the first in line.
    setModificationTime(untimed, 1740000100);

    const AgentContextPart part = loadClaudeContext(busy);
    ASSERT_TRUE(part.summary);
    // The untimed session is read first but does not become the latest one, so the status text
    // counts the calls of s5.
    EXPECT_EQ(part.summary->sessionID, QStringLiteral("s5"));
    EXPECT_EQ(part.statusText, QStringLiteral("30 tool calls in latest Claude session."));
    // The 80 calls are 30 from s5, 30 from s4 and the newest 20 from s3, which is why the list
    // must end in s3.
    ASSERT_EQ(part.toolCalls.size(), 80);
    EXPECT_EQ(part.toolCalls.first().sessionID, QStringLiteral("s5"));
    EXPECT_EQ(part.toolCalls.first().toolCallID, QStringLiteral("toolu_29"));
    EXPECT_EQ(part.toolCalls.last().sessionID, QStringLiteral("s3"));
    // untimed, s5, s4 and s3 were read; the three oldest never were.
    const auto parsed = [&](const QString &path) {
        // The cache serves as evidence: an entry is found only if this file was parsed for this
        // project and still has the same modification time.
        return cachedParsedSession(ParsedSessionCache::claude, parsedSessionCacheKey(busy, path),
                                   transcriptModificationDate(path))
            .has_value();
    };
    EXPECT_TRUE(parsed(untimed));
    EXPECT_TRUE(parsed(paths[3]));
    // s2 is next in line after s3, so this check marks the exact place where the walk stops.
    EXPECT_FALSE(parsed(paths[2]));
    EXPECT_FALSE(parsed(paths[0]));
}

TEST_F(ClaudeContext, ProjectFolderWithDotsAndUnderscoresUnderTheAgentsNewerName)
{
    const QString dotted = QStringLiteral("/home/dev/src/my_app.v2");
    // Spelled out by hand to pin the naming rule itself: slash, underscore and dot each become a
    // hyphen, so "my_app.v2" turns into "my-app-v2".
    const QString folder = home + QStringLiteral("/.claude/projects/-home-dev-src-my-app-v2");
    test::writeFile(folder + QStringLiteral("/s.jsonl"),
                    generatedSession(QStringLiteral("dotted"), dotted, 3, QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC)));
    const AgentContextPart part = loadClaudeContext(dotted);
    ASSERT_TRUE(part.summary);
    EXPECT_EQ(part.summary->sessionID, QStringLiteral("dotted"));
    EXPECT_EQ(part.statusText, QStringLiteral("3 tool calls in latest Claude session."));

    // The fingerprint has to follow the transcript under this folder name too; otherwise a change
    // to the session would go unnoticed although the loader reads it. It is taken before the
    // rewrite below.
    const qint64 before = computeSnapshotInputState(dotted, DetectedBinary::claudeCode).fingerprint;
    test::writeFile(folder + QStringLiteral("/s.jsonl"), "{}\n");
    EXPECT_NE(computeSnapshotInputState(dotted, DetectedBinary::claudeCode).fingerprint, before);
}

TEST_F(ClaudeContext, WorkerThreadsShareTheCachesSafely)
{
    installTranscript("demo-app-main.jsonl", project, 1740820300);
    installTranscript("demo-app-older.jsonl", project, 1740816000);
    // This load on one thread gives the reference result and also fills the cache for the plain
    // project path.
    const AgentContextPart expected = loadClaudeContext(project);
    // Half the loads hit the cache, half parse afresh under another project key.
    QList<QString> projects;
    for (int i = 0; i < 32; ++i)
        projects.append(i % 2 ? project : project + QString(i, u'/'));
    // Blocks until every load is done, so the comparisons below run on one thread. All results
    // must equal the reference because trailing slashes do not change the project.
    const QList<AgentContextPart> parts = QtConcurrent::blockingMapped(projects, [](const QString &path) {
        return loadClaudeContext(path);
    });
    for (const AgentContextPart &part : parts) {
        EXPECT_EQ(part.summary, expected.summary);
        EXPECT_EQ(part.toolCalls, expected.toolCalls);
        EXPECT_EQ(part.statusText, expected.statusText);
    }
}

} // namespace
} // namespace qm::AgentContext
