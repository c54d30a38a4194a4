/*
 * Checks how the context of several coding agents is read and merged into one snapshot. Most tests
 * pass in fake loaders that return prepared parts and log their calls, so a test can tell which
 * sources were read, in which order and with which fingerprint. The pane's agent decides whether
 * one agent or all three are read, and a fingerprint from an earlier build decides whether
 * anything is read at all. The last test runs the default loaders on files and a database written
 * below a temporary home folder.
 */
#include "agents/agent_snapshot_assembly.h"
#include "agents/opencode/opencode_database.h"
#include "agent_record_printers.h"
#include "opencode_test_database.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

// Builds a timeline entry whose session ID is the source's raw value. Without an id the entry has
// no tool call ID at all, which is different from an empty one.
ToolCallTimelineEntry call(AgentSessionSource source, double seconds, const QString &id = QString())
{
    ToolCallTimelineEntry entry;
    entry.source = source;
    entry.sessionID = rawValue(source);
    entry.timestamp = Date::fromSecondsSince1970(seconds);
    entry.toolName = QStringLiteral("Read");
    entry.toolCallID = id.isEmpty() ? std::nullopt : std::optional(id);
    return entry;
}

// The callers give each agent a different mode text, so a mode that reaches the config loader
// shows whose session it came from.
AgentTranscriptSummary summary(AgentSessionSource source, const char *permissionMode)
{
    AgentTranscriptSummary s;
    s.source = source;
    s.sessionID = rawValue(source);
    s.permissionMode = QString::fromLatin1(permissionMode);
    return s;
}

// Loaders that hand back prepared parts and record what they were asked.
struct FakeLoaders {
    // Loader names in the order of their calls. Tests compare the whole list, so an extra read, a
    // missing read or a changed order fails.
    QStringList calls;
    AgentContextPart claude{summary(AgentSessionSource::claudeCode, "Accept Edits"), {}, QStringLiteral("claude read")};
    AgentContextPart codex{summary(AgentSessionSource::codex, "Workspace Write"), {}, QStringLiteral("codex read")};
    OpenCodeAgentContext openCode{summary(AgentSessionSource::openCode, "build"), {}, {}, QStringLiteral("opencode read")};
    QList<AgentTodoItem> todos;
    SkillEntriesResult skills{{}, QStringLiteral("No skills found.")};
    std::optional<QString> configPermissionMode;
    // These four stay empty until their loader has run, so a recorded value also proves that the
    // loader was called.
    std::optional<qint64> configFingerprint;
    std::optional<qint64> todoFingerprint;
    std::optional<qint64> skillsFingerprint;

    // The closures hold this object's address, so it has to outlive the returned loaders and must
    // not be moved or copied in between. They read the fields when called, which means that parts
    // changed after this call are still picked up, and that clearing the call log works while the
    // same loaders stay in use.
    SnapshotLoaders loaders()
    {
        SnapshotLoaders l;
        l.skills = [this](qint64 fingerprint, Date) {
            calls.append(QStringLiteral("skills"));
            skillsFingerprint = fingerprint;
            return skills;
        };
        l.claude = [this](const QString &) {
            calls.append(QStringLiteral("claude"));
            return claude;
        };
        l.codex = [this](const QString &) {
            calls.append(QStringLiteral("codex"));
            return codex;
        };
        l.openCode = [this](const QString &) {
            calls.append(QStringLiteral("openCode"));
            return openCode;
        };
        l.todos = [this](const QString &, const std::optional<qint64> &fingerprint) {
            calls.append(QStringLiteral("todos"));
            todoFingerprint = fingerprint;
            return todos;
        };
        // Records the mode and fingerprint passed in and returns a default config, so tests with
        // fake loaders check the arguments and not the config's contents.
        l.cliConfig = [this](const QString &, DetectedBinary, const std::optional<QString> &mode,
                             const std::optional<qint64> &fingerprint) -> std::optional<AgentCLIConfig> {
            calls.append(QStringLiteral("config"));
            configPermissionMode = mode;
            configFingerprint = fingerprint;
            return AgentCLIConfig{};
        };
        return l;
    }
};

const SnapshotInputState inputState{1, 2, 3, 4};
const QString project = QStringLiteral("/home/dev/src/demo-app");

// Runs once for each agent that can be focused. The focused agent has to supply the summary, the
// timeline and the permission mode, while the other two get no summary and a status text naming
// the focused pane.
TEST(AgentSnapshotAssembly, AFocusedAgentIsReadAloneAndTheOthersPause)
{
    struct Case {
        DetectedBinary binary;
        QString read;
        QString pausedText;
        std::optional<QString> permissionMode;
    };
    const Case cases[] = {
        {DetectedBinary::claudeCode, QStringLiteral("claude"), QStringLiteral("Paused while focusing Claude Code pane."),
         QStringLiteral("Accept Edits")},
        {DetectedBinary::codex, QStringLiteral("codex"), QStringLiteral("Paused while focusing Codex pane."),
         QStringLiteral("Workspace Write")},
        {DetectedBinary::openCode, QStringLiteral("openCode"), QStringLiteral("Paused while focusing OpenCode pane."),
         QStringLiteral("build")},
    };
    for (const Case &c : cases) {
        FakeLoaders fake;
        // All three get a call, each with its own source, so that reading a paused agent would add
        // a second timeline entry.
        fake.claude.toolCalls = {call(AgentSessionSource::claudeCode, 10)};
        fake.codex.toolCalls = {call(AgentSessionSource::codex, 20)};
        fake.openCode.toolCalls = {call(AgentSessionSource::openCode, 30)};
        const AgentContextSnapshot snapshot = buildSnapshot(project, c.binary, inputState, Date(), fake.loaders());
        // The two paused loaders are not called at all, rather than called and ignored. The config
        // comes after the agent's read because it is given the permission mode found in that
        // session's summary.
        EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("skills"), c.read, QStringLiteral("todos"), QStringLiteral("config")}));

        const bool claude = c.binary == DetectedBinary::claudeCode;
        const bool codex = c.binary == DetectedBinary::codex;
        const bool openCode = c.binary == DetectedBinary::openCode;
        EXPECT_EQ(snapshot.claudeSummary.has_value(), claude);
        EXPECT_EQ(snapshot.codexSummary.has_value(), codex);
        EXPECT_EQ(snapshot.openCodeSummary.has_value(), openCode);
        EXPECT_EQ(snapshot.claudeStatusText, claude ? QStringLiteral("claude read") : c.pausedText);
        EXPECT_EQ(snapshot.codexStatusText, codex ? QStringLiteral("codex read") : c.pausedText);
        EXPECT_EQ(snapshot.openCodeStatusText, openCode ? QStringLiteral("opencode read") : c.pausedText);
        // Stops the test here if the timeline is empty, since first() below needs an element.
        ASSERT_EQ(snapshot.toolTimeline.size(), 1);
        const AgentSessionSource focusedSource = claude ? AgentSessionSource::claudeCode
            : codex                                      ? AgentSessionSource::codex
                                                         : AgentSessionSource::openCode;
        EXPECT_EQ(snapshot.toolTimeline.first().source, focusedSource) << "only the focused agent's calls";
        EXPECT_EQ(snapshot.toolTimelineStatusText, QStringLiteral("1 recent tool calls."));
        EXPECT_EQ(fake.configPermissionMode, c.permissionMode);
    }
}

// Prepares 203 calls, 81 each for Claude Code and Codex and 41 for OpenCode, so the merge has to
// drop 83 of them and the oldest one kept shows where the cut falls.
TEST(AgentSnapshotAssembly, OtherPanesReadAllThreeAndMergeTheNewest120Calls)
{
    FakeLoaders fake;
    for (int i = 0; i < 80; ++i) {
        // Claude Code gets 1000, 997, 994 and so on, Codex 999, 996, 993, so a merge by time
        // alternates between the two lists.
        fake.claude.toolCalls.append(call(AgentSessionSource::claudeCode, 1000 - i * 3));
        fake.codex.toolCalls.append(call(AgentSessionSource::codex, 1000 - i * 3 - 1));
    }
    for (int i = 0; i < 40; ++i)
        fake.openCode.toolCalls.append(call(AgentSessionSource::openCode, 2000 - i, QStringLiteral("oc%1").arg(i)));
    // The same instant in all three: Claude Code, then Codex, then OpenCode.
    fake.openCode.toolCalls.append(call(AgentSessionSource::openCode, 5000, QStringLiteral("tie")));
    // Put in front here but at the end of the other two lists, so the expected order of the tie
    // cannot come from the position inside a list. The three also share one tool call ID and must
    // still stay separate entries.
    fake.codex.toolCalls.prepend(call(AgentSessionSource::codex, 5000, QStringLiteral("tie")));
    fake.claude.toolCalls.append(call(AgentSessionSource::claudeCode, 5000, QStringLiteral("tie")));

    const Date now = Date::fromSecondsSince1970(1700000000);
    // This agent has no session loader of its own, so the pane counts as unfocused and all three
    // sessions are read.
    const AgentContextSnapshot snapshot = buildSnapshot(project, DetectedBinary::geminiCLI, inputState, now, fake.loaders());
    EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("skills"), QStringLiteral("claude"), QStringLiteral("codex"),
                                       QStringLiteral("openCode"), QStringLiteral("todos"), QStringLiteral("config")}));
    EXPECT_EQ(snapshot.updatedAt, now);
    ASSERT_EQ(snapshot.toolTimeline.size(), 120);
    EXPECT_EQ(snapshot.toolTimelineStatusText, QStringLiteral("120 recent tool calls."));
    EXPECT_EQ(snapshot.toolTimeline[0].source, AgentSessionSource::claudeCode);
    EXPECT_EQ(snapshot.toolTimeline[1].source, AgentSessionSource::codex);
    EXPECT_EQ(snapshot.toolTimeline[2].source, AgentSessionSource::openCode);
    // The comparison has to be strict: with >= the three entries of the same instant would count
    // as unsorted.
    EXPECT_TRUE(std::is_sorted(snapshot.toolTimeline.cbegin(), snapshot.toolTimeline.cend(),
                               [](const ToolCallTimelineEntry &a, const ToolCallTimelineEntry &b) {
                                   return a.timestamp > b.timestamp;
                               }));
    // After the 3 ties and 40 OpenCode calls 77 places are left. Claude Code starts the
    // alternation and takes 39 of them, i = 0 to 38, so the last timestamp is 1000 - 114 = 886.
    EXPECT_EQ(snapshot.toolTimeline.last().timestamp, Date::fromSecondsSince1970(1000 - 38 * 3))
        << "3 ties, 40 OpenCode calls, then 77 alternating Claude Code and Codex calls ending on a Claude Code one";
    EXPECT_EQ(fake.configPermissionMode, std::nullopt) << "no agent focused, no session's mode";
    EXPECT_EQ(fake.skillsFingerprint, 4);
    EXPECT_EQ(fake.configFingerprint, 3);
    EXPECT_EQ(fake.todoFingerprint, 2);
}

TEST(AgentSnapshotAssembly, TodoListAndItsStatusText)
{
    const auto todo = [](const char *text, AgentTodoStatus status, AgentSessionSource source) {
        return AgentTodoItem{QString::fromLatin1(text), status, source};
    };
    // Two of the five are completed. The unknown status counts towards the total but not as
    // complete, and the order given here has to survive, since the lists are compared as a whole.
    const QList<AgentTodoItem> loaded = {
        todo("a", AgentTodoStatus::completed, AgentSessionSource::claudeCode),
        todo("b", AgentTodoStatus::completed, AgentSessionSource::claudeCode),
        todo("c", AgentTodoStatus::unknown, AgentSessionSource::claudeCode),
        todo("d", AgentTodoStatus::inProgress, AgentSessionSource::claudeCode),
        todo("e", AgentTodoStatus::pending, AgentSessionSource::claudeCode),
    };
    const QList<AgentTodoItem> openCodeTodos = {todo("oc", AgentTodoStatus::pending, AgentSessionSource::openCode)};
    struct Case {
        DetectedBinary binary;
        QList<AgentTodoItem> loaded;
        QList<AgentTodoItem> openCode;
        QList<AgentTodoItem> expected;
        const char *text;
    };
    const Case cases[] = {
        {DetectedBinary::unknown, loaded, openCodeTodos, loaded, "2/5 complete."},
        {DetectedBinary::openCode, loaded, openCodeTodos, openCodeTodos, "0/1 complete."},
        {DetectedBinary::openCode, loaded, {}, loaded, "2/5 complete."},
        {DetectedBinary::claudeCode, {}, {}, {}, "No agent todo found."},
    };
    for (const Case &c : cases) {
        FakeLoaders fake;
        fake.todos = c.loaded;
        fake.openCode.todos = c.openCode;
        const AgentContextSnapshot snapshot = buildSnapshot(project, c.binary, inputState, Date(), fake.loaders());
        EXPECT_EQ(snapshot.agentTodoItems, c.expected) << c.text;
        EXPECT_EQ(snapshot.agentTodoStatusText, QString::fromLatin1(c.text));
        EXPECT_EQ(snapshot.toolTimelineStatusText, QStringLiteral("No tool calls found."));
        EXPECT_EQ(snapshot.skillsStatusText, QStringLiteral("No skills found."));
    }
}

TEST(AgentSnapshotAssembly, UnchangedInputsReadNothing)
{
    // An empty home keeps the agent files of whoever runs the test out of the fingerprint.
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const QString projectFolder = test::makeTempFolder(QStringLiteral("project"));
    FakeLoaders fake;
    const SnapshotLoaders loaders = fake.loaders();

    // Without an earlier fingerprint there is nothing to compare with, so this call has to build.
    const AgentContextBuildResult first =
        buildSnapshotIfInputsChanged(projectFolder, DetectedBinary::unknown, false, std::nullopt, loaders);
    ASSERT_TRUE(first.snapshot);
    EXPECT_EQ(fake.calls.size(), 6);

    // Cleared so that the empty log checked below speaks for the second call alone.
    fake.calls.clear();
    const AgentContextBuildResult unchanged =
        buildSnapshotIfInputsChanged(projectFolder, DetectedBinary::unknown, false, first.fingerprint, loaders);
    EXPECT_FALSE(unchanged.snapshot);
    EXPECT_EQ(unchanged.fingerprint, first.fingerprint);
    EXPECT_TRUE(fake.calls.isEmpty()) << "no loader may run for unchanged inputs";

    EXPECT_TRUE(buildSnapshotIfInputsChanged(projectFolder, DetectedBinary::unknown, true, first.fingerprint, loaders).snapshot)
        << "a forced poll builds anyway";
    EXPECT_TRUE(buildSnapshotIfInputsChanged(projectFolder, DetectedBinary::codex, false, first.fingerprint, loaders).snapshot)
        << "another agent in the pane is another input";

    test::writeFile(projectFolder + QStringLiteral("/TODO.md"), "- [ ] ship\n");
    const AgentContextBuildResult changed =
        buildSnapshotIfInputsChanged(projectFolder, DetectedBinary::unknown, false, first.fingerprint, loaders);
    EXPECT_TRUE(changed.snapshot);
    EXPECT_NE(changed.fingerprint, first.fingerprint);
}

// Builds twice from the same files, first with no agent focused and then with OpenCode focused, to
// compare the mixed and the focused snapshot.
TEST(AgentSnapshotAssembly, LiveLoadersOnAHomeTree)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    // The folder name is the project path with its slashes turned into dashes:
    // /home/dev/src/demo-app becomes -home-dev-src-demo-app.
    test::writeFile(home + QStringLiteral("/.claude/projects/-home-dev-src-demo-app/main.jsonl"),
                    test::readFile(test::fixturePath(QStringLiteral("agents/claude/demo-app-main.jsonl"))));
    test::writeFile(home + QStringLiteral("/.agents/skills/release/SKILL.md"), "---\nname: release\n---\n");
    // The comment and the trailing comma are not valid in strict JSON, so the model checked at the
    // end is found only if the reader accepts both.
    test::writeFile(home + QStringLiteral("/.config/opencode/opencode.jsonc"), "{\n  // mine\n  \"model\": \"gpt-5\",\n}\n");
    {
        // The database path is asked for after HOME points to the temporary folder. The block ends
        // the writer's life before the loaders open the same database.
        test::OpenCodeTestDatabase db(OpenCodeDatabase::defaultDatabaseURL());
        // Times are in milliseconds: the session spans ten minutes and the tool call below lies
        // five minutes in.
        db.addSession({.id = QStringLiteral("ses_1"), .directory = project, .title = QStringLiteral("Tidy the importer"),
                       .agent = QStringLiteral("plan"), .created = 1740900000000, .updated = 1740900600000});
        db.addMessage(QStringLiteral("msg_1"), QStringLiteral("ses_1"), {{QStringLiteral("role"), QStringLiteral("assistant")}});
        db.addPart(QStringLiteral("prt_1"), QStringLiteral("msg_1"), QStringLiteral("ses_1"),
                   test::OpenCodeTestDatabase::toolPart(QStringLiteral("call_1"), QStringLiteral("grep"),
                                                        QStringLiteral("completed"), {{QStringLiteral("pattern"), QStringLiteral("TODO")}},
                                                        1740900300000));
        // The status done has to count as completed, which gives the 1/2 checked below.
        db.addTodo(QStringLiteral("ses_1"), QStringLiteral("Rename the columns"), QStringLiteral("done"), 1);
        db.addTodo(QStringLiteral("ses_1"), QStringLiteral("Add a test"), QStringLiteral("pending"), 2);
    }

    // No loaders are passed, so the default ones read the tree above.
    const AgentContextBuildResult all = buildSnapshotIfInputsChanged(project, DetectedBinary::unknown, false, std::nullopt);
    ASSERT_TRUE(all.snapshot);
    const AgentContextSnapshot &mixed = *all.snapshot;
    EXPECT_TRUE(mixed.claudeSummary);
    EXPECT_EQ(mixed.codexStatusText, QStringLiteral("No Codex sessions matched focused project."));
    EXPECT_TRUE(mixed.openCodeSummary);
    EXPECT_EQ(mixed.openCodeStatusText, QStringLiteral("1 tool call in latest OpenCode session."));
    EXPECT_EQ(mixed.toolTimeline.first().source, AgentSessionSource::openCode) << "the newest call overall";
    EXPECT_TRUE(std::any_of(mixed.toolTimeline.cbegin(), mixed.toolTimeline.cend(),
                            [](const ToolCallTimelineEntry &e) { return e.source == AgentSessionSource::claudeCode; }));
    // With no agent focused there is no config, although an OpenCode config file exists.
    EXPECT_EQ(mixed.cliConfig, std::nullopt);
    EXPECT_EQ(mixed.skillsStatusText, QStringLiteral("1 skills available."));

    // The files have not changed since the first build; the newly focused agent alone makes the
    // fingerprint differ.
    const AgentContextBuildResult focused = buildSnapshotIfInputsChanged(project, DetectedBinary::openCode, false, all.fingerprint);
    ASSERT_TRUE(focused.snapshot);
    const AgentContextSnapshot &snapshot = *focused.snapshot;
    EXPECT_EQ(snapshot.claudeStatusText, QStringLiteral("Paused while focusing OpenCode pane."));
    EXPECT_FALSE(snapshot.claudeSummary);
    ASSERT_EQ(snapshot.toolTimeline.size(), 1);
    // For this grep call the detail is its pattern argument.
    EXPECT_EQ(snapshot.toolTimeline.first().detail, QStringLiteral("TODO"));
    EXPECT_EQ(snapshot.agentTodoStatusText, QStringLiteral("1/2 complete."));
    ASSERT_TRUE(snapshot.cliConfig);
    EXPECT_EQ(snapshot.cliConfig->source, AgentSessionSource::openCode);
    // Comes from the agent column of the session written above, not from the config file, which
    // sets no mode.
    EXPECT_EQ(snapshot.cliConfig->activePermissionMode, QStringLiteral("plan"));
    // value(0) yields a default entry if there are no details, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(snapshot.cliConfig->details.value(0).value, QStringLiteral("gpt-5"));
}

} // namespace
} // namespace qm::AgentContext
