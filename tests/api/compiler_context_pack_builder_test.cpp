/*
 * Checks the five context packs built from sidebar state: status, handoff, diff, debug and
 * activity. Each preview function takes the inputs and a time and returns a kind, a one-line
 * summary and JSON text, which the tests parse back and compare. Optional values that are unknown
 * are left out of the JSON instead of being written as null. Long lists are capped, but the
 * summaries differ: handoff and debug count what was kept, while diff and activity count
 * everything. Suggested shell commands are compared as text, and their quoting is also run through
 * a real shell.
 */
#include "api/compiler_context_pack_builder.h"

#include "models/json_coding.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace CompilerContextPackBuilder;

// Passed to the preview functions as the current time, so generatedAt and times set relative to it
// have fixed texts.
const Date kNow = Date::fromReferenceSeconds(790000000); // 2026-01-13T12:26:40Z

// Text that does not parse becomes an empty object, so the comparisons on it fail instead of the
// test crashing.
QJsonObject json(const CompilerContextPackPreview &preview)
{
    return parseJsonObject(preview.jsonText.toUtf8()).value_or(QJsonObject());
}

AgentTodoItem todo(const QString &text, AgentTodoStatus status)
{
    return AgentTodoItem{text, status, AgentSessionSource::claudeCode};
}

// The default time is 1000 s before kNow, which the debug pack shows as 12:10:00Z.
ToolCallTimelineEntry toolCall(const QString &name, AgentSessionSource source = AgentSessionSource::claudeCode,
                               ToolCallStatus status = ToolCallStatus::succeeded, double seconds = 789999000)
{
    ToolCallTimelineEntry entry;
    entry.source = source;
    entry.sessionID = QStringLiteral("s1");
    entry.timestamp = Date::fromReferenceSeconds(seconds);
    entry.toolName = name;
    entry.detail = name + QStringLiteral(" detail");
    entry.status = status;
    return entry;
}

// Window, pane and the id %7 are fixed; the id is what the expected tmux select-pane commands
// name.
TmuxPaneContext focusedPane(const QString &path, const QString &session = QStringLiteral("work"))
{
    return TmuxPaneContext{session, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%7"), path,
                           QStringLiteral("claude"), DetectedBinary::claudeCode};
}

TEST(CompilerContextPack, DurationText)
{
    // Seconds are cut to whole minutes, not rounded: 3599 gives 59m. Negative spans count as 0,
    // and a minutes part of zero is dropped after the hours, so 3600 is 1h but 3660 is 1h 1m. For
    // 86399, 23 hours take 82800 and the remaining 3599 give 59m.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0m"},     {59, "0m"},  {-5, "0m"},      {-3600, "0m"},        {60, "1m"},
        {3599, "59m"}, {3600, "1h"}, {3660, "1h 1m"}, {7200, "2h"}, {86399, "23h 59m"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(compilerDurationText(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(CompilerContextPack, FocusDeltaRoundsTimeAwayAndKeepsTheCounts)
{
    SinceLastFocusSummary summary;
    summary.previousSessionName = QStringLiteral("work");
    summary.previousWindowIndex = QStringLiteral("2");
    summary.lastUnfocusedAt = kNow.addingSeconds(-60);
    summary.toolCallDelta = 4;
    summary.agentTodoDelta = -1;
    summary.gitStatusDelta = 2;

    // Halves round away from zero: 12.5 becomes 13 and -0.5 becomes -1, where rounding half up
    // would give 0. An unknown time stays unknown.
    const std::pair<std::optional<double>, std::optional<qint64>> cases[] = {
        {12.5, 13}, {12.4, 12}, {-0.5, -1}, {std::nullopt, std::nullopt}};
    for (const auto &[timeAway, seconds] : cases) {
        summary.timeAway = timeAway;
        const std::optional<CompilerFocusDelta> delta = focusSnapshot(summary);
        ASSERT_TRUE(delta);
        EXPECT_EQ(delta->timeAwaySeconds, seconds) << timeAway.value_or(-999);
        const QJsonObject object = delta->toJson();
        // An unknown time drops the key altogether instead of writing null or 0.
        EXPECT_EQ(object.contains(u"timeAwaySeconds"), seconds.has_value());
        EXPECT_EQ(object.value(u"toolCallDelta").toInteger(), 4);
        EXPECT_EQ(object.value(u"agentTodoDelta").toInteger(), -1);
        EXPECT_EQ(object.value(u"gitStatusDelta").toInteger(), 2);
        EXPECT_EQ(object.value(u"lastUnfocusedAt").toString(), QStringLiteral("2026-01-13T12:25:40Z"));
        EXPECT_FALSE(object.contains(u"previousPaneIndex"));
    }
    EXPECT_EQ(focusSnapshot(std::nullopt), std::nullopt);
}

TEST(CompilerContextPack, StatusPackCountsAndLeavesOutWhatIsUnknown)
{
    CompilerContextPackInputs empty;
    const CompilerContextPackPreview emptyPreview = statusPreview(empty, kNow);
    EXPECT_EQ(emptyPreview.kind, CompilerContextPackKind::status);
    EXPECT_EQ(emptyPreview.summary, QStringLiteral("0 open todo \u2022 0 tool calls \u2022 0 dirty files"));
    const QJsonObject bare = json(emptyPreview);
    // QJsonObject returns its keys sorted, so the list can be compared as a whole. With no focused
    // pane there is no pane key.
    EXPECT_EQ(bare.keys(), (QStringList{"agent", "focus", "generatedAt", "pack", "project", "repo", "version"}));
    EXPECT_EQ(bare.value(u"pack").toString(), QStringLiteral("status"));
    EXPECT_EQ(bare.value(u"version").toInteger(), 1);
    EXPECT_EQ(bare.value(u"generatedAt").toString(), QStringLiteral("2026-01-13T12:26:40Z"));
    EXPECT_EQ(bare.value(u"project").toObject(), (QJsonObject{{"name", "No Project"}}));
    // Comparing whole objects also shows that latestToolName is absent when no tool was called.
    EXPECT_EQ(bare.value(u"agent").toObject(),
              (QJsonObject{{"openTodoCount", 0}, {"toolCallCount", 0}, {"configAvailable", false}}));
    EXPECT_EQ(bare.value(u"focus").toObject(), (QJsonObject{{"statusText", "Waiting for tmux focus..."}}));

    CompilerContextPackInputs inputs;
    // A reference into inputs, so the assignments below fill the inputs that statusPreview gets.
    SidebarStoreState &state = inputs.state;
    state.tmuxFocusedPane = focusedPane(QStringLiteral("/work/app"));
    state.tmuxGitBranch = QStringLiteral("main");
    state.tmuxGitStatusEntries = {{"a.txt", GitFileStatus::modified, ""}, {"b.txt", GitFileStatus::untracked, ""}};
    state.tmuxGitDiffSummary = QStringLiteral(" 1 file changed, 2 insertions(+)");
    state.tmuxGitDiffStats = {{"a.txt", 2, 0}};
    state.tmuxDetectionSource = QStringLiteral("hook-pane-focus-in");
    // An item counts as open unless it is completed: pending and unknown make 2 of these 3.
    state.agentTodoItems = {todo("done", AgentTodoStatus::completed), todo("next", AgentTodoStatus::pending),
                            todo("odd", AgentTodoStatus::unknown)};
    state.toolCallTimeline = {toolCall("Edit"), toolCall("Bash")};
    state.agentCLIConfig = AgentCLIConfig{};
    const CompilerContextPackPreview preview = statusPreview(inputs, kNow);
    EXPECT_EQ(preview.summary, QStringLiteral("2 open todo \u2022 2 tool calls \u2022 2 dirty files"));
    const QJsonObject pack = json(preview);
    // No project root is set here; the path comes from the focused pane and the name from its last
    // folder.
    EXPECT_EQ(pack.value(u"project").toObject(),
              (QJsonObject{{"name", "app"}, {"path", "/work/app"}, {"branch", "main"}}));
    EXPECT_EQ(pack.value(u"pane").toObject().value(u"detectedBinary").toString(), QStringLiteral("claude"));
    // Untracked files count as dirty, and the diff summary keeps its leading space.
    EXPECT_EQ(pack.value(u"repo").toObject(), (QJsonObject{{"dirtyFileCount", 2},
                                                          {"diffSummary", " 1 file changed, 2 insertions(+)"},
                                                          {"diffStatCount", 1}}));
    const QJsonObject agent = pack.value(u"agent").toObject();
    EXPECT_EQ(agent.value(u"openTodoCount").toInteger(), 2);
    EXPECT_EQ(agent.value(u"latestToolName").toString(), QStringLiteral("Edit")) << "the newest call comes first";
    EXPECT_TRUE(agent.value(u"configAvailable").toBool());
    EXPECT_EQ(pack.value(u"focus").toObject().value(u"source").toString(), QStringLiteral("hook-pane-focus-in"));
}

TEST(CompilerContextPack, PreviewsOfOneStateASecondApartDiffer)
{
    const CompilerContextPackInputs inputs;
    EXPECT_EQ(statusPreview(inputs, kNow), statusPreview(inputs, kNow));
    // Only the time differs here. It is written into jsonText as generatedAt, so previews of an
    // unchanged state still compare unequal; detecting a change of state by comparing previews
    // needs the same time for both.
    EXPECT_NE(statusPreview(inputs, kNow), statusPreview(inputs, kNow.addingSeconds(1)));
    const QList<CompilerContextPackPreview> all = previews(inputs, kNow);
    ASSERT_EQ(all.size(), 5);
    for (qsizetype index = 0; index < all.size(); ++index) {
        // previews follows the order of allCompilerContextPackKinds, and each pack names its own
        // kind, so a new kind has to be added to both in step.
        EXPECT_EQ(all[index].kind, allCompilerContextPackKinds[size_t(index)]);
        EXPECT_EQ(json(all[index]).value(u"pack").toString(), rawValue(all[index].kind));
    }
}

TEST(CompilerContextPack, HandoffPackTrimsTheBriefAndCapsNextActions)
{
    CompilerContextPackInputs inputs;
    for (int index = 0; index < 20; ++index)
        inputs.state.agentTodoItems.append(todo(QStringLiteral("task %1").arg(index), AgentTodoStatus::pending));
    // The finished item sits among the first 12, so the result tells filtering first from capping
    // first: capping first would leave 11 actions ending in task 10.
    inputs.state.agentTodoItems.insert(3, todo(QStringLiteral("finished"), AgentTodoStatus::completed));
    inputs.agentEditableModuleContent = QStringLiteral("\n\n  # Goal\nShip it.\n \n");
    const CompilerContextPackPreview preview = handoffPreview(inputs, kNow);
    // This summary counts the actions kept, 12, not the 20 open ones.
    EXPECT_EQ(preview.summary, QStringLiteral("12 next actions \u2022 0 suggested commands"));
    const QJsonObject pack = json(preview);
    const QJsonArray actions = pack.value(u"nextActions").toArray();
    ASSERT_EQ(actions.size(), 12);
    EXPECT_EQ(actions.first().toString(), QStringLiteral("task 0"));
    EXPECT_EQ(actions.last().toString(), QStringLiteral("task 11"));
    EXPECT_FALSE(actions.contains(QStringLiteral("finished")));
    // Blank lines and spaces around the brief go, the line break inside it stays.
    EXPECT_EQ(pack.value(u"journalMarkdown").toString(), QStringLiteral("# Goal\nShip it."));
    EXPECT_EQ(pack.value(u"suggestedCommands").toArray(), QJsonArray());
    EXPECT_FALSE(pack.contains(u"pane"));
    EXPECT_FALSE(pack.contains(u"sinceLastFocus"));

    // A brief of white space trims to nothing and is treated like none at all.
    inputs.agentEditableModuleContent = QStringLiteral(" \n\t\n ");
    EXPECT_FALSE(json(handoffPreview(inputs, kNow)).contains(u"journalMarkdown"));
    inputs.state.agentTodoItems.clear();
    inputs.agentEditableModuleContent.reset();
    EXPECT_EQ(handoffPreview(inputs, kNow).summary, QStringLiteral("0 next actions \u2022 0 suggested commands"));
}

TEST(CompilerContextPack, SuggestedCommandsQuoteWhatTheShellWouldRead)
{
    struct Case {
        std::optional<QString> projectPath; // the tmux project root
        std::optional<QString> session;     // a focused pane in that session
        QStringList expected;
    };
    // A project gives the first two commands and a focused pane the two tmux ones. Letters, digits
    // and the marks in the last case stay bare; spaces, quotes, semicolons, dollar signs and
    // backticks bring single quotes. A single quote can't be escaped inside single quotes, so the
    // one in it's closes the quoting, follows as a backslash and quote, and opens the quoting
    // again.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {"/work/app", std::nullopt, {"cd /work/app", "git status --short"}},
        {"/work/app", "work", {"cd /work/app", "git status --short", "tmux attach -t work", "tmux select-pane -t %7"}},
        {"/work/my app", "my session",
         {"cd '/work/my app'", "git status --short", "tmux attach -t 'my session'", "tmux select-pane -t %7"}},
        {"/work/it's", "x;rm -rf ~",
         {"cd '/work/it'\\''s'", "git status --short", "tmux attach -t 'x;rm -rf ~'", "tmux select-pane -t %7"}},
        {"/work/$(reboot)", "a`b`",
         {"cd '/work/$(reboot)'", "git status --short", "tmux attach -t 'a`b`'", "tmux select-pane -t %7"}},
        {"/w/_a.b%c+d,e:f@g=h-i", "S-1",
         {"cd /w/_a.b%c+d,e:f@g=h-i", "git status --short", "tmux attach -t S-1", "tmux select-pane -t %7"}},
    };
    for (const Case &c : cases) {
        CompilerContextPackInputs inputs;
        inputs.state.tmuxProjectRootPath = c.projectPath;
        if (c.session)
            inputs.state.tmuxFocusedPane = focusedPane(c.projectPath.value_or("/"), *c.session);
        EXPECT_EQ(suggestedCommands(inputs), c.expected) << c.projectPath.value_or("-").toStdString();
    }

    // A frontmost Codex window without a project leaves only the tmux pane to go to.
    CompilerContextPackInputs paneOnly;
    paneOnly.state.isCodexFrontmost = true;
    paneOnly.state.tmuxFocusedPane = focusedPane(QStringLiteral("/work/app"));
    EXPECT_EQ(suggestedCommands(paneOnly), (QStringList{"tmux attach -t work", "tmux select-pane -t %7"}));
    EXPECT_EQ(handoffPreview(paneOnly, kNow).summary, QStringLiteral("0 next actions \u2022 2 suggested commands"));
}

TEST(CompilerContextPack, QuotedPathsAndNamesReachTheShellUnchanged)
{
    const QString parent = test::makeTempFolder(QStringLiteral("quoting"));
    const QStringList names = {QStringLiteral("plain"), QStringLiteral("with space"), QStringLiteral("it's"),
                               QStringLiteral("$(touch pwned)"), QStringLiteral("a;touch pwned;'b'"),
                               QStringLiteral("`touch pwned`"), QStringLiteral("new\nline"), QStringLiteral("-dash")};
    for (const QString &name : names) {
        const QString folder = parent + u'/' + name;
        ASSERT_TRUE(QDir().mkpath(folder)) << name.toStdString();
        // cd gets an absolute path and printf gets its format first, so a name starting with a
        // dash is not taken for an option. The && stops at the first failure, which then shows in
        // the exit code.
        const QString script = QStringLiteral("cd ") + shellQuoted(folder) + QStringLiteral(" && pwd && printf %s ")
            + shellQuoted(name);
        const CommandResult result = runCommand({QStringLiteral("sh"), QStringLiteral("-c"), script}, 8);
        EXPECT_EQ(result.exitCode, 0) << name.toStdString() << ": " << result.stderr.toStdString();
        // pwd adds a newline and printf %s adds none, so this is the exact output even for the
        // name holding a line break.
        EXPECT_EQ(result.stdout, folder + u'\n' + name) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/pwned")));
    // An empty string must still reach the command as an argument; unquoted, it would vanish.
    EXPECT_EQ(shellQuoted(QString()), QStringLiteral("''"));
}

TEST(CompilerContextPack, DiffPackCutsLongDiffsBetweenCharacters)
{
    CompilerContextPackInputs inputs;
    // Snippets are cut after 320 characters; this one sits on the limit and is kept whole.
    const QString exact(320, u'x');
    // The 320th character is the first emoji, which takes UTF-16 units 320 and 321. Cutting by
    // units would leave half a surrogate pair; the expected snippet keeps the whole emoji and
    // drops the second.
    const QString emoji = QString(319, u'e') + QStringLiteral("\U0001F600\U0001F600");
    // Here the limit falls just before an e with a combining accent, and both code points are
    // dropped together.
    const QString accented = QString(320, u'a') + QStringLiteral("e\u0301");
    inputs.state.tmuxGitStatusEntries = {
        {"exact.txt", GitFileStatus::modified, exact},
        {"long.txt", GitFileStatus::added, exact + u'y'},
        {"emoji.txt", GitFileStatus::deleted, emoji},
        {"accent.txt", GitFileStatus::renamed, accented},
        {"new.txt", GitFileStatus::untracked, QString()},
        {"staged.txt", GitFileStatus::staged, QStringLiteral("+1")},
    };
    // Brings the list to 6 + 24 = 30 files, 6 more than the 24 that the pack lists; the summary
    // still says 30.
    for (int index = 0; index < 24; ++index)
        inputs.state.tmuxGitStatusEntries.append({QStringLiteral("f%1").arg(index), GitFileStatus::modified, ""});
    inputs.state.tmuxGitDiffStats = {{"exact.txt", 3, 1}};
    const CompilerContextPackPreview preview = diffPreview(inputs, kNow);
    EXPECT_EQ(preview.summary, QStringLiteral("30 changed files \u2022 1 diff stats"));
    const QJsonObject pack = json(preview);
    EXPECT_EQ(pack.keys(), (QStringList{"changedFiles", "diffStats", "generatedAt", "pack", "version"}));
    const QJsonArray files = pack.value(u"changedFiles").toArray();
    ASSERT_EQ(files.size(), 24);
    auto file = [&](int index) { return files[index].toObject(); };
    EXPECT_EQ(file(0).value(u"diffSnippet").toString(), exact);
    // The marker, a line break and an ellipsis, comes on top of the 320 characters.
    EXPECT_EQ(file(1).value(u"diffSnippet").toString(), exact + QStringLiteral("\n\u2026"));
    EXPECT_EQ(file(2).value(u"diffSnippet").toString(),
              QString(319, u'e') + QStringLiteral("\U0001F600\n\u2026"));
    EXPECT_EQ(file(3).value(u"diffSnippet").toString(), QString(320, u'a') + QStringLiteral("\n\u2026"));
    // Without a diff the snippet is an empty string, not a missing key.
    EXPECT_EQ(file(4), (QJsonObject{{"path", "new.txt"}, {"status", "?"}, {"diffSnippet", ""}}));
    // Entry 4, the untracked one, was checked above and is skipped.
    const QStringList letters = {file(0).value(u"status").toString(), file(1).value(u"status").toString(),
                                 file(2).value(u"status").toString(), file(3).value(u"status").toString(),
                                 file(5).value(u"status").toString()};
    EXPECT_EQ(letters, (QStringList{"M", "A", "D", "R", "S"}));
    EXPECT_EQ(pack.value(u"diffStats").toArray(),
              (QJsonArray{QJsonObject{{"fileName", "exact.txt"}, {"additions", 3}, {"deletions", 1}}}));

    EXPECT_EQ(diffPreview(CompilerContextPackInputs{}, kNow).summary,
              QStringLiteral("0 changed files \u2022 0 diff stats"));
}

TEST(CompilerContextPack, DebugPackKeepsWarningsAndTheNewestCalls)
{
    CompilerContextPackInputs inputs;
    auto tile = [](const QString &title, StatusLevel level) {
        return StatusItem{QUuid::createUuid(), title, title + QStringLiteral(" detail"), QStringLiteral("icon"), level};
    };
    // good and neutral are filtered out before the cap. What remains is warn, bad and w0 to w9, 12
    // in all; the first 8 end at w5, and the summary counts those 8.
    inputs.state.statuses = {tile("good", StatusLevel::good), tile("warn", StatusLevel::warning),
                             tile("neutral", StatusLevel::neutral), tile("bad", StatusLevel::critical)};
    for (int index = 0; index < 10; ++index)
        inputs.state.statuses.append(tile(QStringLiteral("w%1").arg(index), StatusLevel::warning));
    // These 2 calls and the 18 below, newest first, are cut to 12 from the front: apply_patch,
    // Read and t0 to t9. Failed and unknown calls are kept like the others.
    inputs.state.toolCallTimeline = {toolCall("apply_patch", AgentSessionSource::codex, ToolCallStatus::failed),
                                     toolCall("Read", AgentSessionSource::claudeCode, ToolCallStatus::unknown)};
    for (int index = 0; index < 18; ++index)
        inputs.state.toolCallTimeline.append(toolCall(QStringLiteral("t%1").arg(index)));
    const CompilerContextPackPreview preview = debugPreview(inputs, kNow);
    EXPECT_EQ(preview.summary, QStringLiteral("8 diagnostics \u2022 12 recent events"));
    const QJsonObject pack = json(preview);
    EXPECT_EQ(pack.keys(), (QStringList{"claudeStatus", "codexStatus", "diagnostics", "generatedAt", "openCodeStatus",
                                        "pack", "recentEvents", "tmuxStatus", "version"}));
    const QJsonArray diagnostics = pack.value(u"diagnostics").toArray();
    ASSERT_EQ(diagnostics.size(), 8);
    EXPECT_EQ(diagnostics[0].toObject(),
              (QJsonObject{{"title", "warn"}, {"detail", "warn detail"}, {"level", "warning"}}));
    EXPECT_EQ(diagnostics[1].toObject().value(u"level").toString(), QStringLiteral("critical"));
    EXPECT_EQ(diagnostics[7].toObject().value(u"title").toString(), QStringLiteral("w5"));
    const QJsonArray events = pack.value(u"recentEvents").toArray();
    ASSERT_EQ(events.size(), 12);
    EXPECT_EQ(events[0].toObject(), (QJsonObject{{"source", "codex"},
                                                 {"timestamp", "2026-01-13T12:10:00Z"},
                                                 {"title", "apply_patch"},
                                                 {"detail", "apply_patch detail"},
                                                 {"status", "failed"}}));
    EXPECT_EQ(events[1].toObject().value(u"status").toString(), QStringLiteral("unknown"));
    EXPECT_EQ(events[11].toObject().value(u"title").toString(), QStringLiteral("t9"));
    // Without a project the status is a waiting text rather than a missing key.
    EXPECT_EQ(pack.value(u"claudeStatus").toString(), QStringLiteral("Waiting for project context..."));

    EXPECT_EQ(debugPreview(CompilerContextPackInputs{}, kNow).summary,
              QStringLiteral("0 diagnostics \u2022 0 recent events"));
}

// The counts are the same in each row, so totals over 20 rows are simple products: 40 spans, 60
// commits, 200 lines added and 80 removed.
GlobalProjectActivitySummary activityRow(const QString &name, double focusSeconds)
{
    GlobalProjectActivitySummary row;
    row.projectPath = QStringLiteral("/work/") + name;
    row.projectName = name;
    row.focusSecondsToday = focusSeconds;
    row.focusSpanCount = 2;
    row.commitsToday = 3;
    row.linesAdded = 10;
    row.linesRemoved = 4;
    row.liveSessionCount = 1;
    return row;
}

TEST(CompilerContextPack, ActivityPackListsSixteenProjectsAndTotalsThemAll)
{
    const CompilerContextPackPreview empty = activityPreview(CompilerContextPackInputs{}, kNow);
    EXPECT_EQ(empty.summary, QStringLiteral("0 projects \u2022 0 commits \u2022 0m focused"));
    const QJsonObject emptyPack = json(empty);
    EXPECT_EQ(emptyPack.value(u"projects").toArray(), QJsonArray());
    EXPECT_EQ(emptyPack.value(u"recentCommits").toArray(), QJsonArray());
    EXPECT_FALSE(emptyPack.contains(u"currentProjectPath"));
    // The default of -1 keeps a total that is not a number from passing as 0.
    for (const QString &total : emptyPack.value(u"summary").toObject().keys())
        EXPECT_EQ(emptyPack.value(u"summary").toObject().value(total).toInteger(-1), 0) << total.toStdString();

    CompilerContextPackInputs inputs;
    QList<GlobalProjectActivitySummary> &rows = inputs.state.globalProjectActivities;
    // Focus adds up to 201.3 s, reported as 201 and, in whole minutes, as 3m; the 17 rows below
    // add none.
    rows = {activityRow("a", 100.4), activityRow("b", 100.4), activityRow("c", 0.5)};
    for (int index = 0; index < 17; ++index)
        rows.append(activityRow(QStringLiteral("p%1").arg(index), 0));
    // Taken after the last append to rows, since an append can move the elements and leave the
    // reference dangling.
    GlobalProjectActivitySummary &first = rows.first();
    first.githubRepo = QStringLiteral("me/a");
    first.lastFocusedAt = kNow.addingSeconds(-30);
    first.latestSessionLabel = QStringLiteral("work:1.0");
    // 10 commits and 15 file changes here, then 25 global commits, exceed the limits of 8, 12 and
    // 20 checked below.
    for (int index = 0; index < 10; ++index)
        first.recentCommits.append({"/work/a", "a", QStringLiteral("c%1").arg(index), "subject", kNow});
    for (int index = 0; index < 15; ++index)
        first.recentFileChanges.append({QStringLiteral("id%1").arg(index), QStringLiteral("f%1").arg(index), "M",
                                        index == 0 ? std::optional<QString>("+x") : std::nullopt, 1, 0});
    for (int index = 0; index < 25; ++index)
        inputs.state.globalGitRecentCommits.append({"/work/a", "a", QStringLiteral("g%1").arg(index), "s", kNow});

    const CompilerContextPackPreview preview = activityPreview(inputs, kNow);
    EXPECT_EQ(preview.summary, QStringLiteral("20 projects \u2022 60 commits \u2022 3m focused"));
    const QJsonObject pack = json(preview);
    // Totals cover the 20 rows, not the 16 listed: the listed ones alone would give 48 commits.
    EXPECT_EQ(pack.value(u"summary").toObject(), (QJsonObject{{"projectCount", 20},
                                                             {"totalFocusSecondsToday", 201},
                                                             {"totalFocusSpanCount", 40},
                                                             {"totalCommitsToday", 60},
                                                             {"totalLinesAdded", 200},
                                                             {"totalLinesRemoved", 80}}));
    const QJsonArray projects = pack.value(u"projects").toArray();
    ASSERT_EQ(projects.size(), 16);
    const QJsonObject a = projects[0].toObject();
    EXPECT_EQ(a.value(u"focusSecondsToday").toInteger(), 100);
    // 0.5 s rounds up to 1, while 100.4 above rounds down to 100.
    EXPECT_EQ(projects[2].toObject().value(u"focusSecondsToday").toInteger(), 1);
    EXPECT_EQ(a.value(u"githubRepo").toString(), QStringLiteral("me/a"));
    EXPECT_EQ(a.value(u"lastFocusedAt").toString(), QStringLiteral("2026-01-13T12:26:10Z"));
    EXPECT_EQ(a.value(u"latestSessionLabel").toString(), QStringLiteral("work:1.0"));
    EXPECT_EQ(a.value(u"recentCommits").toArray().size(), 8);
    EXPECT_EQ(a.value(u"recentCommits").toArray()[0].toObject(), (QJsonObject{{"repoName", "a"},
                                                                             {"repoPath", "/work/a"},
                                                                             {"commitHash", "c0"},
                                                                             {"subject", "subject"},
                                                                             {"authoredAt", "2026-01-13T12:26:40Z"}}));
    const QJsonArray changes = a.value(u"recentFileChanges").toArray();
    ASSERT_EQ(changes.size(), 12);
    // The last two values given for the change, 1 and 0, have no key in the pack.
    EXPECT_EQ(changes[0].toObject(), (QJsonObject{{"path", "f0"}, {"status", "M"}, {"diffPreview", "+x"}}));
    EXPECT_FALSE(changes[1].toObject().contains(u"diffPreview"));
    const QJsonObject b = projects[1].toObject();
    // Optional values that activityRow does not set must be missing keys, not empty strings or
    // nulls.
    for (const char16_t *absent : {u"githubRepo", u"lastFocusedAt", u"latestSessionLabel"})
        EXPECT_FALSE(b.contains(QStringView(absent)));
    EXPECT_EQ(pack.value(u"recentCommits").toArray().size(), 20);
}

} // namespace
} // namespace qm
