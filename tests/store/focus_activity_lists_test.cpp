/*
 * Checks the functions that turn raw tool calls, git output, processes and agent goals into the
 * short lists shown for a focus. Each function works only on its arguments, so the tests need no
 * store and no fixture. They fix which entries are kept, in what order, where a list is cut off
 * and how the IDs are put together.
 */
#include "store/focus_activity_lists.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The last value of the entry is left empty, and the status defaults to modified, which appears as
// M in the IDs below.
GitStatusEntry changed(const QString &name, GitFileStatus status = GitFileStatus::modified)
{
    return {name, status, QString()};
}

// Twenty calls go in and the first sixteen come out in the same order, so calls 16 to 19 are
// dropped.
TEST(FocusActivityLists, ToolCallsKeepTheirOrderAndIdentity)
{
    QList<ToolCallTimelineEntry> timeline;
    for (int i = 0; i < 20; ++i) {
        ToolCallTimelineEntry entry;
        entry.source = AgentSessionSource::codex;
        entry.sessionID = QStringLiteral("s1");
        entry.timestamp = Date::fromSecondsSince1970(1700000000.25 + i);
        entry.toolName = QStringLiteral("Edit");
        entry.status = i == 0 ? ToolCallStatus::failed : ToolCallStatus::succeeded;
        // The first entry gets no call ID and shows the replacement text no-id. Its timestamp
        // still tells it apart from other calls without an ID.
        if (i > 0)
            entry.toolCallID = QStringLiteral("call-%1").arg(i);
        timeline.append(entry);
    }
    const QList<FocusToolActivity> tools = focusToolActivities(timeline);
    ASSERT_EQ(tools.size(), 16);
    EXPECT_EQ(tools[0].id, "codex|s1|no-id|1700000000.25");
    EXPECT_EQ(tools[0].status, "failed");
    EXPECT_EQ(tools[15].id, "codex|s1|call-15|1700000015.25");
}

// Git names a renamed file differently in its status and in its line counts. The cases cover the
// spellings that have to be matched with one status entry.
TEST(FocusActivityLists, ChangedFilesFindTheirLineCountsAlsoForRenames)
{
    struct Case {
        const char *what;
        QString fileName;
        QList<GitDiffStatEntry> stats;
        std::optional<qint64> additions;
    };
    // In the first case two entries name the same file and are added up: 2 + 3 = 5. Without a
    // match the count stays empty, which is different from zero changed lines.
    const Case cases[] = {
        {"plain name", "a.txt", {{"a.txt", 2, 1}, {"a.txt", 3, 0}}, 5},
        {"rename by its new name", "a.txt -> b.txt", {{"b.txt", 4, 0}}, 4},
        {"rename as git prints it", "a.txt -> b.txt", {{"a.txt => b.txt", 6, 0}}, 6},
        {"rename inside braces", "a.txt -> b.txt", {{"dir/{a.txt => b.txt}", 7, 0}}, 7},
        {"no stats", "c.txt", {{"a.txt", 1, 1}}, std::nullopt},
    };
    for (const Case &c : cases) {
        const QList<FocusGitActivity> files = focusGitActivities({changed(c.fileName)}, c.stats);
        ASSERT_EQ(files.size(), 1) << c.what;
        EXPECT_EQ(files[0].additions, c.additions) << c.what;
        // The ID keeps the file name as the status gave it, with the arrow of a rename included.
        EXPECT_EQ(files[0].id, "M|" + c.fileName) << c.what;
        EXPECT_FALSE(files[0].diffPreview) << c.what;
    }

    QList<GitStatusEntry> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.append(changed(QStringLiteral("f%1").arg(i), GitFileStatus::untracked));
    const QList<FocusGitActivity> files = focusGitActivities(thirty, {});
    // The list is cut after 24 files: f0 to f23 stay, f24 to f29 are dropped.
    ASSERT_EQ(files.size(), 24);
    EXPECT_EQ(files[23].id, "?|f23");
}

TEST(FocusActivityLists, CommitsLoseTheGraphDrawingAndProcessesTheirOrder)
{
    // The second and third line consist of graph drawing only and vanish, so five lines give three
    // commits. The first word after the drawing becomes the ID, even when nothing follows it, as
    // with abc.
    const QList<FocusCommitActivity> commits =
        focusCommitActivities({"* | 1a2b3c4 Fix parser", " | |  ", "|/", "*   9f8e7d6 (HEAD -> main) Merge", "abc"});
    ASSERT_EQ(commits.size(), 3);
    EXPECT_EQ(commits[0].id, "1a2b3c4");
    EXPECT_EQ(commits[0].summary, "1a2b3c4 Fix parser");
    EXPECT_EQ(commits[1].id, "9f8e7d6");
    EXPECT_EQ(commits[2].id, "abc");

    // The two processes differ in their last flag, and only the one where it is true is kept. Its
    // ID joins the process number and the name.
    const QList<FocusProcessActivity> processes =
        focusProcessActivities({{7, QStringLiteral("python3"), QStringLiteral("python3 /elsewhere/app.py"), 90, 0, false},
                                {4242, QStringLiteral("vite"), QStringLiteral("node vite"), 0, 0, true}});
    ASSERT_EQ(processes.size(), 1) << "another project's process is not this one's activity";
    EXPECT_EQ(processes[0].id, "4242|vite");
}

// Fifteen different goals come in, one from Codex and fourteen from Claude, and the newest twelve
// remain: Ship it, then goal 13 down to goal 3.
TEST(FocusActivityLists, GoalsAreNewestFirstEachOnceAndAtMostTwelve)
{
    AgentGoalContext active{QStringLiteral("Ship it"), AgentGoalStatus::active, std::nullopt,
                            Date::fromSecondsSince1970(1700000100), Date::fromSecondsSince1970(1700000200), 10, 60};
    AgentTranscriptSummary codex;
    codex.source = AgentSessionSource::codex;
    codex.sessionID = QStringLiteral("c1");
    // The spaces around the model name are there on purpose: the detail text must show it trimmed.
    codex.model = QStringLiteral(" gpt-5 ");
    codex.goal = active;
    codex.goalHistory = {active}; // the same goal twice
    AgentTranscriptSummary claude;
    claude.source = AgentSessionSource::claudeCode;
    claude.sessionID = QStringLiteral("k1");
    for (int i = 0; i < 14; ++i)
        claude.goalHistory.append({QStringLiteral("goal %1").arg(i), AgentGoalStatus::complete,
                                   Date::fromSecondsSince1970(1600000000 + i)});

    const QList<FocusGoalActivity> goals = focusGoalActivities(codex, claude, std::nullopt);
    ASSERT_EQ(goals.size(), 12);
    EXPECT_EQ(goals[0].title, "Ship it");
    EXPECT_EQ(goals[0].status, "active");
    EXPECT_EQ(goals[0].detail, QString::fromUtf8("Codex \xC2\xB7 gpt-5 \xC2\xB7 completed"));
    // The time in the ID is the later of the goal's two, 1700000200, and a whole second is written
    // with .0 at its end.
    EXPECT_EQ(goals[0].id, "codex|c1|active|1700000200.0");
    EXPECT_EQ(goals[1].title, "goal 13");
    // This summary has no model, so the detail is the tool's name alone, with no separator after
    // it.
    EXPECT_EQ(goals[1].detail, "Claude Code");
    EXPECT_EQ(goals[11].title, "goal 3");
}

} // namespace
} // namespace qm
