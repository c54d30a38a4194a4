/*
 * Checks the functions that turn one store state into the project overview: the status line, the
 * list of paths to scan, the merging of daily focus records, and the project rows built from git
 * data, focus time and live sessions. Small builder functions fill in records with only the fields
 * a case cares about, and each test puts them into a fresh state and compares the whole result or
 * the fields that matter. Row tests go through one wrapper that also supplies the focus history by
 * path. Many inputs are listed in the wrong order on purpose, so that an expected order can't come
 * from the input by accident.
 */
#include "store/global_project_activities.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Dates are plain seconds from the reference date. Only their order and equality matter here, so
// small numbers such as 100 and 300 are enough.
Date at(double referenceSeconds)
{
    return Date::fromReferenceSeconds(referenceSeconds);
}

// The project path, the repository root and the repository path are all set to the same value, so
// a row's path can be compared with the argument directly. The name is the last path segment:
// "/work/app" gives "app".
GlobalGitProjectActivity gitProject(const QString &path, qint64 commits, qint64 added = 0, qint64 removed = 0,
                                    qint64 dirty = 0)
{
    GlobalGitProjectActivity project;
    project.projectPath = project.repoRootPath = project.repoPath = path;
    project.repoName = path.section(u'/', -1);
    project.branchName = QStringLiteral("main");
    project.commitsToday = commits;
    project.linesAdded = added;
    project.linesRemoved = removed;
    project.dirtyFileCount = dirty;
    return project;
}

// Without a `lastFocused` argument the record has focus time but no date. That differs from a
// record with an early date, and the merging and row tests depend on the difference.
DailyProjectActivityRecord daily(const QString &path, double seconds, qint64 spans = 1,
                                 std::optional<double> lastFocused = std::nullopt, const QString &dayKey = "2026-05-09")
{
    DailyProjectActivityRecord record;
    record.dayKey = dayKey;
    record.projectPath = path;
    record.totalFocusedSeconds = seconds;
    record.focusSpanCount = spans;
    if (lastFocused)
        record.lastFocusedAt = at(*lastFocused);
    return record;
}

// Window 1 and pane 0 are fixed, which is why the expected labels below read "b:1.0" for a session
// named "b". Both dates stay unset unless given.
SessionFocusSummary session(const QString &name, const QString &path, std::optional<double> focused = std::nullopt,
                            std::optional<double> unfocused = std::nullopt)
{
    SessionFocusSummary summary;
    summary.sessionName = name;
    summary.windowIndex = QStringLiteral("1");
    summary.paneIndex = QStringLiteral("0");
    summary.paneID = u'%' + name;
    summary.currentPath = path;
    if (focused)
        summary.lastFocusedAt = at(*focused);
    if (unfocused)
        summary.lastUnfocusedAt = at(*unfocused);
    return summary;
}

// The date falls as `n` grows, so commits appended with rising `n` run from newest to oldest. The
// hash carries `n` too, which lets a test tell which commits were kept.
GlobalGitCommitActivity commitIn(const QString &repo, int n)
{
    return {repo, repo.section(u'/', -1), QStringLiteral("hash%1").arg(n), QStringLiteral("commit %1").arg(n),
            at(1000 - n)};
}

// Stands in for the focus history lookup with a map from project path to entries. A path that
// isn't in the map gives an empty list, so tests that don't care about history can leave the
// argument out.
QList<GlobalProjectActivitySummary> build(const SidebarStoreState &state,
                                          const QHash<QString, QList<SinceLastFocusHistoryEntry>> &focuses = {})
{
    return buildGlobalProjectActivities(state, [&focuses](const QString &path, int limit) {
        // The limit is cut to the list's size because `QList::first(n)` requires that `n` is not
        // larger than the list.
        return focuses.value(path).first(std::min<qsizetype>(limit, focuses.value(path).size()));
    });
}

TEST(GlobalGitActivityStatusText, SumsTheProjectsOfTheScan)
{
    struct Case {
        QList<GlobalGitProjectActivity> projects;
        QString label;
        QString expected;
    };
    // In the second case 7 + 5 + 0 commits give 12, and the lines add up to +340 and -120. The "2
    // dirty" counts projects with dirty files, not the 4 + 1 files. The project without commits
    // still counts among the 3. The dirty part disappears when it would be zero, and only
    // "project" has a singular form: one commit still reads "1 commits".
    const Case cases[] = {
        {{}, "today", "No git repositories detected."},
        {{gitProject("/a", 7, 300, 100, 4), gitProject("/b", 5, 40, 20, 1), gitProject("/c", 0)},
         "today",
         "12 commits today across 3 projects \u2022 +340 / -120 \u2022 2 dirty"},
        {{gitProject("/a", 1)}, "today", "1 commits today across 1 project \u2022 +0 / -0"},
        {{gitProject("/a", 0)}, "yesterday", "0 commits yesterday across 1 project \u2022 +0 / -0"},
        {{gitProject("/a", 3, 12000, 0), gitProject("/b", 2)},
         "in 7 days",
         "5 commits in 7 days across 2 projects \u2022 +12000 / -0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(globalGitActivityStatusText({at(0), c.projects, {}}, c.label), c.expected);
}

TEST(GlobalGitActivityCandidatePaths, GathersEverySourceTrimmedOnceEach)
{
    SidebarStoreState state;
    state.tmuxProjectRootPath = QStringLiteral("/work/app");
    // Once trimmed this equals the project root above, so the two must give one entry.
    state.tmuxGitRootPath = QStringLiteral(" /work/app\n");
    state.tmuxFocusedPane = TmuxPaneContext{"main", "1", "0", "%1", "/work/app/src", "zsh", DetectedBinary::unknown};
    ClaudeDesktopWindowContext claude;
    // A folder under `.claude/worktrees` stands for the project that holds it, so "/work/site" is
    // expected. The separate worktree path below must not appear in the result.
    claude.cwd = QStringLiteral("/work/site/.claude/worktrees/fix-nav");
    claude.worktreePath = QStringLiteral("/elsewhere");
    state.claudeDesktopFocusedWindow = claude;
    state.codexFocusedWindow = CodexWindowContext{};
    // A path of blanks only is empty after trimming and must be dropped, as must the empty pane
    // path further down.
    state.codexFocusedWindow->projectPath = QStringLiteral("  ");
    state.t3CodeFocusedWindow = T3CodeWindowContext{};
    state.t3CodeFocusedWindow->projectPath = QStringLiteral("/work/t3");
    state.tmuxSessionPanes = {{"main", "1", "1", "%2", "/work/api", "zsh", DetectedBinary::unknown},
                              {"main", "1", "2", "%3", "", "zsh", DetectedBinary::unknown}};
    state.globalSessionFocusSummaries = {session("old", "/work/old")};
    state.globalDailyProjectActivities = {daily("/work/notes", 60), daily("/work/api", 30)};

    // The order is part of the contract: the current path comes first, then the project roots of
    // the focused windows, the focused pane's folder, the other panes, the sessions and last the
    // daily records. "/work/api" occurs both as a pane and as a daily record and keeps its earlier
    // place.
    EXPECT_EQ(globalGitActivityCandidatePaths(state, QStringLiteral("/work/current")),
              QStringList({"/work/current", "/work/app", "/work/site", "/work/t3", "/work/app/src", "/work/api",
                           "/work/old", "/work/notes"}));
    EXPECT_TRUE(globalGitActivityCandidatePaths(SidebarStoreState(), std::nullopt).isEmpty());
}

TEST(LatestGlobalActivityDate, IsTheLaterOfFocusAndUnfocus)
{
    // No session and a session without dates both give no date. With both dates set either may be
    // the later one, so the last two checks swap them to show that neither field is simply
    // preferred.
    EXPECT_EQ(latestGlobalActivityDate(std::nullopt), std::nullopt);
    EXPECT_EQ(latestGlobalActivityDate(session("s", "/p")), std::nullopt);
    EXPECT_EQ(latestGlobalActivityDate(session("s", "/p", 10)), at(10));
    EXPECT_EQ(latestGlobalActivityDate(session("s", "/p", std::nullopt, 20)), at(20));
    EXPECT_EQ(latestGlobalActivityDate(session("s", "/p", 30, 20)), at(30));
    EXPECT_EQ(latestGlobalActivityDate(session("s", "/p", 10, 20)), at(20));
}

TEST(CombineDailyProjectActivityRecords, AddsTheDaysOfOneProjectAndKeepsTheLatestFocus)
{
    // Three days of one project, where the latest focus is on the middle day. The first day alone
    // has a project ID, which must survive the merge although later records lack one.
    DailyProjectActivityRecord first = daily("/work/app", 600, 2, 100, "2026-05-07");
    first.projectID = QStringLiteral("app-id");
    first.lastSessionName = QStringLiteral("morning");
    first.lastUnfocusedAt = at(700);
    DailyProjectActivityRecord second = daily("/work/app", 300, 1, 300, "2026-05-08");
    second.lastSessionName = QStringLiteral("evening");
    second.lastPaneID = QStringLiteral("%9");
    DailyProjectActivityRecord third = daily("/work/app", 60, 1, std::nullopt, "2026-05-09");
    // This day has no focus date, so its session name must not replace "evening", even though it
    // is the last record in the list.
    third.lastSessionName = QStringLiteral("ignored");
    third.lastUnfocusedAt = at(400);

    // Each inner list is one day. The other two projects tie at 30 seconds, and "app10" is given
    // first so that input order can't produce the expected result.
    const QList<DailyProjectActivityRecord> combined = combineDailyProjectActivityRecords(
        {{first, daily("/work/app10", 30)}, {second, daily("/work/app2", 30)}, {third}});
    ASSERT_EQ(combined.size(), 3);
    const DailyProjectActivityRecord &app = combined[0];
    EXPECT_EQ(app.dayKey, "2026-05-07");
    EXPECT_EQ(app.projectID, "app-id");
    // 600 + 300 + 60 seconds and 2 + 1 + 1 spans. The session name and pane come from the record
    // with the latest focus, at 300, while the unfocus date of 700 is kept from another day.
    EXPECT_EQ(app.totalFocusedSeconds, 960);
    EXPECT_EQ(app.focusSpanCount, 4);
    EXPECT_EQ(app.lastFocusedAt, at(300));
    EXPECT_EQ(app.lastSessionName, "evening");
    EXPECT_EQ(app.lastPaneID, "%9");
    EXPECT_EQ(app.lastUnfocusedAt, at(700));
    // Equal totals: by folder name, numbers by value.
    EXPECT_EQ(combined[1].projectPath, "/work/app2");
    EXPECT_EQ(combined[2].projectPath, "/work/app10");
}

TEST(GlobalProjectActivities, FocusInsideARepositoryCountsForTheRepositoryRow)
{
    SidebarStoreState state;
    GlobalGitProjectActivity app = gitProject("/work/app", 3, 40, 10, 2);
    app.commitTimestamps = {at(900), at(800), at(700)};
    app.githubRepo = QStringLiteral("acme/app");
    state.globalGitActivityProjects = {app};
    // No record names the repository itself; both lie in folders below it. Their time adds up to
    // 600 + 120 = 720 seconds and 2 + 1 = 3 spans, and the later date, 650, wins although it
    // belongs to the shorter record.
    state.globalDailyProjectActivities = {daily("/work/app/web", 600, 2, 500), daily("/work/app/api", 120, 1, 650),
                                          daily("/work/notes", 60, 1, 50)};

    const QList<GlobalProjectActivitySummary> rows = build(state);
    ASSERT_EQ(rows.size(), 2);
    const GlobalProjectActivitySummary &row = rows[0];
    EXPECT_EQ(row.projectPath, "/work/app");
    EXPECT_EQ(row.projectName, "app");
    EXPECT_EQ(row.focusSecondsToday, 720);
    EXPECT_EQ(row.focusSpanCount, 3);
    EXPECT_EQ(row.lastFocusedAt, at(650));
    EXPECT_EQ(row.branchName, "main");
    EXPECT_EQ(row.dirtyFileCount, 2);
    EXPECT_EQ(row.commitsToday, 3);
    EXPECT_EQ(row.linesAdded, 40);
    EXPECT_EQ(row.linesRemoved, 10);
    EXPECT_EQ(row.commitTimestamps, app.commitTimestamps);
    EXPECT_EQ(row.githubRepo, "acme/app");

    // Focus time without a repository in the scan: a row without git data.
    const GlobalProjectActivitySummary &notes = rows[1];
    EXPECT_EQ(notes.projectPath, "/work/notes");
    EXPECT_EQ(notes.focusSecondsToday, 60);
    EXPECT_EQ(notes.branchName, std::nullopt);
    EXPECT_EQ(notes.commitsToday, 0);
    EXPECT_EQ(notes.linesAdded, 0);

    EXPECT_TRUE(build(SidebarStoreState()).isEmpty());
}

TEST(GlobalProjectActivities, LiveSessionsJoinTheRowThatContainsThemOrLiesInsideThem)
{
    SidebarStoreState state;
    state.globalGitActivityProjects = {gitProject("/work/app", 1), gitProject("/work/mono/service", 1)};
    // Session "a" counts with its unfocus date, 200, so "b" at 300 is the latest in "/work/app"
    // and gives the row its label and date.
    state.globalSessionFocusSummaries = {
        session("a", "/work/app/src", 100, 200),
        session("b", "/work/app", 300),
        session("c", "/work/mono", std::nullopt, 50), // holds /work/mono/service
        session("d", "/tmp/scratch", 900),             // in no row: counted nowhere
    };

    const QList<GlobalProjectActivitySummary> rows = build(state);
    ASSERT_EQ(rows.size(), 2);
    // No focus time: the latest session's date stands in and orders the rows.
    EXPECT_EQ(rows[0].projectPath, "/work/app");
    EXPECT_EQ(rows[0].focusSecondsToday, 0);
    EXPECT_EQ(rows[0].liveSessionCount, 2);
    EXPECT_EQ(rows[0].latestSessionLabel, "b:1.0");
    EXPECT_EQ(rows[0].lastFocusedAt, at(300));
    EXPECT_EQ(rows[1].projectPath, "/work/mono/service");
    EXPECT_EQ(rows[1].liveSessionCount, 1);
    EXPECT_EQ(rows[1].latestSessionLabel, "c:1.0");
    EXPECT_EQ(rows[1].lastFocusedAt, at(50));

    // Focus records, when they carry a date, win over the sessions'.
    state.globalDailyProjectActivities = {daily("/work/app", 0, 0, 10)};
    const QList<GlobalProjectActivitySummary> dated = build(state);
    ASSERT_EQ(dated.size(), 2);
    EXPECT_EQ(dated[1].projectPath, "/work/app");
    EXPECT_EQ(dated[1].lastFocusedAt, at(10));
}

TEST(GlobalProjectActivities, OrdersByFocusThenLatestFocusThenCommitsThenName)
{
    SidebarStoreState state;
    // Each neighbouring pair is decided by a different key. "top" wins on 3600 seconds without any
    // date, "later" beats "dated" on 200 against 100, and "busy" leads the rows without focus with
    // 5 commits. The last two tie on everything but the name, where 2 sorts before 10.
    state.globalGitActivityProjects = {gitProject("/p/app10", 2), gitProject("/p/app2", 2), gitProject("/p/busy", 5),
                                       gitProject("/p/dated", 0), gitProject("/p/later", 0), gitProject("/p/top", 0)};
    state.globalDailyProjectActivities = {daily("/p/dated", 60, 1, 100), daily("/p/later", 60, 1, 200),
                                          daily("/p/top", 3600)};

    QStringList order;
    for (const GlobalProjectActivitySummary &row : build(state))
        order << row.projectName;
    EXPECT_EQ(order, QStringList({"top", "later", "dated", "busy", "app2", "app10"}));
}

TEST(GlobalProjectActivities, KeepsTheFirst12CommitsAndDistinctFileChangesOfTheNewestFocuses)
{
    SidebarStoreState state;
    state.globalGitActivityProjects = {gitProject("/work/app", 14), gitProject("/work/other", 1)};
    for (int n = 0; n < 14; ++n)
        state.globalGitRecentCommits.append(commitIn("/work/app", n));
    // The foreign commit sits among the first twelve, so commits must be picked by repository
    // before the limit applies. Cutting the mixed list to 12 first would leave only 11 for
    // "/work/app".
    state.globalGitRecentCommits.insert(3, commitIn("/work/other", 99));

    // The id is a status letter, a bar and a path, so "M|a.c" splits into "a.c" and "M". Repeated
    // changes are recognised across focuses by equal content.
    auto change = [](const QString &id) { return FocusGitActivity{id, id.mid(2), id.left(1), {}, {}, {}}; };
    QList<SinceLastFocusHistoryEntry> focuses(6);
    focuses[0].gitActivities = {change("M|a.c"), change("A|b.c")};
    focuses[1].gitActivities = {change("M|a.c"), change("D|c.c")};
    for (int n = 0; n < 20; ++n)
        focuses[2].gitActivities.append(change(QStringLiteral("M|f%1.c").arg(n)));
    focuses[5].gitActivities = {change("M|from-the-fifth-focus.c")};

    const QList<GlobalProjectActivitySummary> rows = build(state, {{"/work/app", focuses}});
    ASSERT_EQ(rows[0].projectPath, "/work/app");
    const GlobalProjectActivitySummary &app = rows[0];
    ASSERT_EQ(app.recentCommits.size(), 12);
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(app.recentCommits[n].commitHash, QStringLiteral("hash%1").arg(n));
    EXPECT_EQ(rows[1].recentCommits, QList<GlobalGitCommitActivity>{commitIn("/work/other", 99)});

    EXPECT_EQ(app.recentFocuses.size(), 4);
    // The first focus gives 2 changes and the second adds only "D|c.c", as "M|a.c" is already
    // there. The third fills the remaining 13 places with f0 to f12, so index 15 is f12 and the
    // other 7 are cut off.
    ASSERT_EQ(app.recentFileChanges.size(), 16);
    EXPECT_EQ(app.recentFileChanges[0].id, "M|a.c");
    EXPECT_EQ(app.recentFileChanges[1].id, "A|b.c");
    EXPECT_EQ(app.recentFileChanges[2].id, "D|c.c");
    EXPECT_EQ(app.recentFileChanges[15].id, "M|f12.c");
}

} // namespace
} // namespace qm
