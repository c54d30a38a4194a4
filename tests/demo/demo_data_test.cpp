// Demo mode's data sets as values: what follows the seeds, what is the same in every
// data set, and the figures the modules show.

#include "base/characters.h"
#include "demo/demo_agent_data.h"
#include "demo/demo_focus_activity.h"
#include "demo/demo_project_data.h"
#include "demo/sidebar_demo_mode_snapshot.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Scenario = SidebarDemoModeScenario;

// Each expected time below is an offset from this fixed instant, so the results don't depend on
// the day the tests run.
const Date now = Date::fromReferenceSeconds(800000000);

// Gives one name per commit and keeps repeats, so a caller can count the commits of one project.
QStringList repoNames(const QList<GlobalGitCommitActivity> &commits)
{
    QStringList names;
    for (const GlobalGitCommitActivity &commit : commits)
        names.append(commit.repoName);
    return names;
}

// The first seed of a data set is its focused project. The status line, pane, branch and diff
// summary checked here belong to that project, while the global figures add up all six projects.
TEST(DemoData, WhatFollowsTheSeedsOfEachDataSet)
{
    struct Case {
        Scenario scenario;
        const char *status;
        const char *paneID;
        const char *branch;
        const char *diffSummary;
        const char *globalStatus;
        // One more than the commits today in globalStatus, 13 against 12 in the launch set,
        // because a project with no commit today still lists one.
        qsizetype commits;
        // Counts the activity rows with a live session. The launch set has one such row and the
        // other two have none.
        qsizetype liveRows;
    };
    // The texts hold UTF-8, bullets included, so the checks decode them with fromUtf8 before
    // comparing.
    const Case cases[] = {
        {Scenario::launch, "Demo focus: launch-console:1.1", "%42", "feature/demo-ready",
         "5 files changed, 184 insertions(+), 21 deletions(-)",
         "12 commits today across 6 projects \u2022 +1052 / -156 \u2022 5 dirty", 13, 1},
        {Scenario::agency, "Demo focus: client-portal:1.1", "%52", "client/review-board",
         "4 files changed, 156 insertions(+), 19 deletions(-)",
         "10 commits today across 6 projects \u2022 +772 / -100 \u2022 5 dirty", 11, 0},
        {Scenario::dataOps, "Demo focus: warehouse-sync:1.1", "%62", "pipeline/reconcile",
         "3 files changed, 342 insertions(+), 87 deletions(-)",
         "12 commits today across 6 projects \u2022 +1037 / -189 \u2022 6 dirty", 13, 0},
    };
    for (const Case &c : cases) {
        // The same checks run once for each data set, so a failure needs the scenario name to be
        // traced.
        SCOPED_TRACE(rawValue(c.scenario).toStdString());
        const SidebarDemoModeSnapshot s = demoModeSnapshot(c.scenario, now);
        // Paths and the binary are compared with the seed instead of literals, so a changed seed
        // folder needs no change here.
        const DemoProjectSeed &focused = demoProjects(c.scenario).first();
        EXPECT_EQ(s.tmuxStatusText, QString::fromUtf8(c.status));
        // The optional is dereferenced next, so a missing pane has to end the test. An ASSERT
        // leaves the whole function, and the data sets after this one are then not checked.
        ASSERT_TRUE(s.tmuxFocusedPane);
        EXPECT_EQ(s.tmuxFocusedPane->paneID, QString::fromUtf8(c.paneID));
        EXPECT_EQ(s.tmuxFocusedPane->currentPath, focused.path);
        EXPECT_EQ(s.tmuxFocusedPane->detectedBinary, focused.binary);
        EXPECT_EQ(s.tmuxGitRootPath, focused.path);
        EXPECT_EQ(s.tmuxGitBranch, QString::fromUtf8(c.branch));
        EXPECT_EQ(s.tmuxGitDiffSummary, QString::fromUtf8(c.diffSummary));
        EXPECT_EQ(s.globalGitStatusText, QString::fromUtf8(c.globalStatus));
        EXPECT_EQ(s.globalGitRecentCommits.size(), c.commits);
        // Counts rows, not sessions: a row with several live sessions still counts once.
        const auto live = std::count_if(s.globalProjectActivities.cbegin(), s.globalProjectActivities.cend(),
                                        [](const GlobalProjectActivitySummary &row) { return row.liveSessionCount > 0; });
        EXPECT_EQ(live, c.liveRows);

        // The size is asserted first because the loop indexes all six panes. Panes keep the order
        // of the seeds, pane i belonging to project i.
        ASSERT_EQ(s.tmuxSessionPanes.size(), 6);
        for (qsizetype i = 0; i < 6; ++i)
            EXPECT_EQ(s.tmuxSessionPanes[i].paneID, demoProjects(c.scenario)[i].paneID);
        EXPECT_EQ(s.globalSessionFocusSummaries.size(), 6);
        EXPECT_EQ(s.globalProjectActivities.size(), 6);

        // The same in every data set, apart from the worktree row of the focused project.
        const SidebarDemoModeSnapshot launch = demoModeSnapshot(Scenario::launch, now);
        // In the launch round this compares two builds of one snapshot, which also shows that the
        // same scenario and time give equal data. The other two rounds compare across data sets.
        EXPECT_EQ(s.tmuxFileTree, launch.tmuxFileTree);
        EXPECT_EQ(s.tmuxGitStatusEntries, launch.tmuxGitStatusEntries);
        EXPECT_EQ(s.tmuxGitDiffStats, launch.tmuxGitDiffStats);
        EXPECT_EQ(s.tmuxDevProcesses, launch.tmuxDevProcesses);
        EXPECT_EQ(s.tmuxListeningPorts, launch.tmuxListeningPorts);
        // Row 0 is the focused project's own folder and differs between data sets. Row 1 is
        // shared, so it is compared with the launch set.
        ASSERT_EQ(s.tmuxGitWorktreeSnapshot->worktrees.size(), 2);
        EXPECT_EQ(s.tmuxGitWorktreeSnapshot->worktrees[0].path, focused.path);
        EXPECT_EQ(s.tmuxGitWorktreeSnapshot->worktrees[1], launch.tmuxGitWorktreeSnapshot->worktrees[1]);
        EXPECT_EQ(s.tmuxGitWorktreeSnapshot->repoCommonDir, focused.path + QStringLiteral("/.git"));

        // The agent data names the launch project's files under the focused folder.
        ASSERT_FALSE(s.agentSkills.isEmpty());
        EXPECT_EQ(s.agentSkills[0].path, focused.path + QStringLiteral("/.claude/plugins/frontend-design"));
        // This path stays the launch project's folder in every data set, unlike the skill path and
        // the scope key, which follow the focused project.
        EXPECT_EQ(s.sinceLastFocusSummary->projectPath, "/Users/demo/repos/launch-console");
        ASSERT_TRUE(s.agentEditableModuleRecord);
        EXPECT_EQ(s.agentEditableModuleRecord->scopeKey, focused.path);
        // The selected module is the brief whose ID the next test checks, so the two IDs have to
        // change together.
        EXPECT_EQ(s.selectedAgentEditableModuleID, QUuid(QStringLiteral("00000000-0000-0000-0000-000000000101")));
        EXPECT_EQ(s.compilerAPIBaseURL, "http://127.0.0.1:43124");
        EXPECT_TRUE(s.statuses.isEmpty()) << "the store derives the tiles";
    }
}

// The brief appears twice, as the only entry of the record list and as a record of its own, and
// both have to be equal.
TEST(DemoData, TheAgentBriefAndItsAuditLog)
{
    const SidebarDemoModeWritableModules modules = demoWritableModules(now, QStringLiteral("/Users/demo/repos/x"));
    ASSERT_EQ(modules.agentEditableModuleRecords.size(), 1);
    const AgentEditableModuleRecord &brief = modules.agentEditableModuleRecords[0];
    EXPECT_EQ(brief, modules.agentEditableModuleRecord);
    EXPECT_EQ(brief.id.toString(QUuid::WithoutBraces), "00000000-0000-0000-0000-000000000101");
    EXPECT_EQ(brief.revision, 7);
    // The first audit entry repeats this length, so rewording the brief changes two figures: the
    // count here and the contentLength stored in the log.
    EXPECT_EQ(characterCount(brief.content), 221);
    ASSERT_EQ(modules.agentEditableModuleAuditEntries.size(), 2);
    EXPECT_EQ(modules.agentEditableModuleAuditEntries[0].contentLength, 221);
    // The entry that matches the present content is dated two minutes before now. The other entry
    // keeps a different length, 412.
    EXPECT_EQ(modules.agentEditableModuleAuditEntries[0].timestamp, now.addingSeconds(-120));
    EXPECT_EQ(modules.agentEditableModuleAuditEntries[1].contentLength, 412);
    EXPECT_EQ(modules.projectChecklistItems.size(), 3);
    EXPECT_EQ(modules.commandStagingItems.size(), 2);
    EXPECT_FALSE(modules.shouldPromptForRepoLocalStateApproval);
}

// Follows one project, api-gateway, from the global commit list to its own row. Its four commits
// are enough to use up the three subjects and to exceed the three commits a row shows.
TEST(DemoData, CommitsOfAProjectTakeTheSubjectsInTurnAndItsRowShowsThreeOfThem)
{
    const DemoGlobalActivity activity = demoGlobalActivity(now, launchDemoProjects()[0].path, launchDemoProjects());
    // docs-pack has no commit today and still shows one.
    EXPECT_EQ(repoNames(activity.commits).count(QStringLiteral("docs-pack")), 1);

    // Keeps the order of the global list, so gateway[k] is the project's commit number k counted
    // from zero.
    QList<GlobalGitCommitActivity> gateway;
    for (const GlobalGitCommitActivity &commit : activity.commits) {
        if (commit.repoName == u"api-gateway")
            gateway.append(commit);
    }
    ASSERT_EQ(gateway.size(), 4);
    // There are three subjects, so the fourth commit (k = 3) starts again with the first one.
    const QStringList subjects{"Polish sidebar demo surface", "Add focused screenshot data", "Tighten copy and spacing",
                               "Polish sidebar demo surface"};
    // A commit hash is the decimal hash of the repository name, then k, then a fixed ending. Two
    // commits of one project therefore differ only in the digit k.
    const QString hash = QString::number(demoCommitNameHash(u"api-gateway"));
    for (qsizetype k = 0; k < 4; ++k) {
        EXPECT_EQ(gateway[k].subject, subjects[k]);
        // Commits go back in steps of 700 seconds, newest first: 700, 1400, 2100 and 2800 seconds
        // before now.
        EXPECT_EQ(gateway[k].authoredAt, now.addingSeconds(-700.0 * double(k + 1)));
        EXPECT_EQ(gateway[k].commitHash, hash + QString::number(k) + QStringLiteral("abcdef"));
    }
    // Rows follow the seeds, and api-gateway is the third of them.
    const GlobalProjectActivitySummary &row = activity.summaries[2];
    EXPECT_EQ(row.projectName, "api-gateway");
    // The row keeps only the first three commits, while the timestamps cover all four.
    EXPECT_EQ(row.recentCommits, gateway.first(3));
    EXPECT_EQ(row.commitTimestamps.size(), 4);
    // Four commits at 900 seconds each plus 1800 make 5400 seconds.
    EXPECT_EQ(row.focusSecondsToday, 900.0 * 4 + 1800);
    EXPECT_EQ(row.recentFileChanges[0].fileName, demoSourceFile(u"Sources/Api-Gateway"));
    EXPECT_EQ(activity.summaries[0].latestSessionLabel, "launch-console:1.1");
    EXPECT_EQ(activity.daily[0].dayKey, "2026-05-20");
}

TEST(DemoData, SessionSummariesAndFocusReturns)
{
    const QList<SessionFocusSummary> summaries = demoSessionSummaries(now, launchDemoProjects());
    ASSERT_EQ(summaries.size(), 6);
    // The first project has the focus now, so it has neither a time of leaving nor a time away.
    EXPECT_FALSE(summaries[0].lastUnfocusedAt);
    EXPECT_FALSE(summaries[0].timeAway);
    // The time away, 420 seconds, is shorter than the 720 seconds since the focus left, so it
    // isn't counted up to now.
    EXPECT_EQ(summaries[1].lastUnfocusedAt, now.addingSeconds(-720));
    EXPECT_EQ(summaries[1].timeAway, 420);
    EXPECT_EQ(summaries[5].toolCallDelta, 2);
    EXPECT_EQ(summaries[6 - 1].agentTodoDelta, 2);
    EXPECT_EQ(summaries[1].toolHighlights, QStringList{"Apply patch"});
    EXPECT_EQ(summaries[0].gitHighlights, QStringList{demoSourceFile(u"launch-console")});

    const DemoFocusActivities focus = demoFocusActivities(now);
    ASSERT_EQ(focus.history.size(), 4);
    EXPECT_EQ(focus.history[0].currentFocusTitle, "launch-console:1.1");
    EXPECT_EQ(focus.history[3].currentFocusTitle, "api-lab:2.3");
    EXPECT_EQ(focus.history[3].focusIdentifier, "%43");
    EXPECT_EQ(focus.history[2].focusedAt, now.addingSeconds(-2700));
    EXPECT_EQ(focus.history[1].currentCommand, "codex");
    // Entries of the history need IDs of their own, even though they are built from the same time.
    EXPECT_NE(focus.history[0].id, focus.history[1].id);
    EXPECT_EQ(focus.summary.timeAway, 3000);
    EXPECT_EQ(focus.summary.processStopped.size(), 1);
}

// Tokens without a window mean that no share of the context can be worked out for OpenCode, so
// both fields have to be read separately.
TEST(DemoData, OpenCodeHasContextTokensButNoWindow)
{
    const DemoAgentData data = demoAgentData(now, QStringLiteral("/p"));
    EXPECT_EQ(data.openCodeSummary.contextTokens, 64000);
    EXPECT_FALSE(data.openCodeSummary.contextWindow);
    EXPECT_EQ(data.claudeSummary.goalHistory.size(), 2);
    // The hook command is built from the folder passed in, here the short "/p".
    EXPECT_EQ(data.config.hooks[0].command, "/p/scripts/record-edit.sh");
    EXPECT_EQ(data.toolCalls.size(), 4);
}

// These are 32-bit FNV-1a results. The demo commit hashes are made from this function, so a change
// to it changes the hashes shown.
TEST(DemoData, CommitNameHashIsFnv1a)
{
    // With no input nothing is mixed in, and the starting value 0x811c9dc5 comes back unchanged.
    EXPECT_EQ(demoCommitNameHash(u""), 0x811c9dc5u);
    EXPECT_EQ(demoCommitNameHash(u"a"), 0xe40c292cu);
    EXPECT_EQ(demoCommitNameHash(u"foobar"), 0xbf9cf968u);
}

} // namespace
} // namespace qm
