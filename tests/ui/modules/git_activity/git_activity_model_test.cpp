/*
 * Checks the functions that turn git activity records into display text, colour roles and sizes,
 * comparing their results with literal values and building no widget. The small builders supply a
 * base project or commit; a test then fills in the fields it is about and calls a model function.
 * Functions that need the time are handed one fixed instant, so the wording does not shift with
 * the day of the run. The tests share no changing state and can run in any order.
 */
#include "ui/modules/git_activity/git_activity_model.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using R = ThemeColorRole;

const Date now = Date::fromSecondsSince1970(1'750'000'000);

ThemeColor color(R role, double opacity = 1)
{
    return ThemeColor{role, opacity};
}

// Sets only the path and name. Tests lean on the defaults of the rest: an untouched project must
// read as "no branch", "clean" and "0 commits".
GlobalProjectActivitySummary project()
{
    GlobalProjectActivitySummary p;
    p.projectPath = QStringLiteral("/work/web");
    p.projectName = QStringLiteral("web");
    return p;
}

// The index shifts hash, subject and time together: commit(2) ends its hash in 2, is "Change 2"
// and lies two hours before now. The first seven characters are the same for each index, so a
// short hash is a1b2c3d whichever commit is taken.
GlobalGitCommitActivity commit(int index)
{
    GlobalGitCommitActivity c;
    c.repoPath = QStringLiteral("/work/web");
    c.repoName = QStringLiteral("web");
    c.commitHash = QStringLiteral("a1b2c3d4e5f6%1").arg(index);
    c.subject = QStringLiteral("Change %1").arg(index);
    c.authoredAt = now.addingSeconds(-3600.0 * index);
    return c;
}

TEST(GitActivityModel, EmptyTotalsAreFaintAndCountsLightUp)
{
    // The totals are positional: the first two fill the first two cells, the next two are the
    // added and removed lines of the third, and the last is focus in seconds, so 3900 below reads
    // "1h 5m".
    const QList<GlobalActivityHeroCell> empty = globalActivityHeroCells(GlobalActivityHeroTotals{0, 2, 0, 0, 0});
    ASSERT_EQ(empty.size(), 4);
    EXPECT_EQ(empty[0].label, "COMMITS");
    EXPECT_EQ(empty[0].value, (QList<ColoredText>{{"0", color(R::text3)}}));
    EXPECT_EQ(empty[1].value, (QList<ColoredText>{{"2", color(R::text1)}}));
    EXPECT_EQ(empty[2].value,
              (QList<ColoredText>{{"+0", color(R::text3)}, {"/", color(R::text3)}, {"-0", color(R::text3)}}));
    EXPECT_EQ(empty[3].value, (QList<ColoredText>{{"0m", color(R::text3)}}));

    const QList<GlobalActivityHeroCell> busy = globalActivityHeroCells(GlobalActivityHeroTotals{3, 1, 12, 0, 3900});
    EXPECT_EQ(busy[0].value, (QList<ColoredText>{{"3", color(R::text1)}}));
    // Each side takes its colour from its own count: +12 is green while -0 beside it stays faint,
    // and the slash is faint either way.
    EXPECT_EQ(busy[2].value,
              (QList<ColoredText>{{"+12", color(R::green)}, {"/", color(R::text3)}, {"-0", color(R::text3)}}));
    EXPECT_EQ(busy[3].value, (QList<ColoredText>{{"1h 5m", color(R::text1)}}));
    EXPECT_EQ((QList<double>{busy[0].valueSize, busy[1].valueSize, busy[2].valueSize, busy[3].valueSize}),
              (QList<double>{23, 23, 16, 21}));
}

TEST(GitActivityModel, TheHeatStripShadesBarsAgainstTheBusiestBucket)
{
    // Both non-zero results fit 0.25 + 0.7 * count / busiest: 4 of 4 gives 0.95, 1 of 4 gives
    // 0.425. An idle bucket falls below that scale and changes role too.
    EXPECT_EQ(globalActivityHeatColor(4, 4), color(R::green, 0.95));
    EXPECT_DOUBLE_EQ(globalActivityHeatColor(1, 4).opacity, 0.425);
    EXPECT_EQ(globalActivityHeatColor(0, 4), color(R::text1, 0.06));
    // A busiest count of zero gives the idle colour even for a count of 3, so no division by zero
    // reaches the opacity.
    EXPECT_EQ(globalActivityHeatColor(3, 0), color(R::text1, 0.06));

    // The number of buckets picks the wording: 24 are read as hours with three axis labels, 7 as
    // days with two.
    QList<qint64> hours(24, 0);
    hours[9] = 2;
    const auto hourly = globalActivityHeatStrip(hours, 5);
    ASSERT_TRUE(hourly);
    EXPECT_EQ(hourly->title, "Commits by hour");
    EXPECT_EQ(hourly->total, " · 5 total") << "the total handed in, not the buckets' sum";
    EXPECT_EQ(hourly->axis, (QStringList{"12 AM", "12 PM", "11 PM"}));
    EXPECT_EQ(hourly->bars.size(), 24);

    const auto daily = globalActivityHeatStrip({0, 0, 0, 0, 0, 1, 4}, 5);
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->title, "Commits by day");
    EXPECT_EQ(daily->axis, (QStringList{"6d ago", "today"}));

    EXPECT_FALSE(globalActivityHeatStrip(QList<qint64>(7, 0), 0));
    EXPECT_FALSE(globalActivityHeatStrip({}, 0));
}

TEST(GitActivityModel, RowHeadersWordCommitsChangesAndFocus)
{
    // "clean" needs both no changed lines and no dirty files. With lines changed on one side, both
    // sides are written, and here +0 keeps its green, unlike in the hero cells.
    const struct {
        qint64 commits, added, removed, dirty;
        ColoredText commitText;
        QList<ColoredText> change;
    } cases[] = {
        {0, 0, 0, 0, {"0 commits", color(R::text3)}, {{"clean", color(R::text3)}}},
        {1, 0, 7, 0, {"1 commit", color(R::green)}, {{"+0", color(R::green)}, {"/", color(R::text3)}, {"-7", color(R::red)}}},
        {5, 0, 0, 1, {"5 commits", color(R::green)}, {{"1 dirty", color(R::orange)}}},
    };
    for (const auto &c : cases) {
        GlobalProjectActivitySummary p = project();
        p.commitsToday = c.commits;
        p.linesAdded = c.added;
        p.linesRemoved = c.removed;
        p.dirtyFileCount = c.dirty;
        const GlobalProjectRowModel row = globalProjectRowModel(p, 0, GlobalProjectFilterMode::all, now);
        EXPECT_EQ(row.commitText, c.commitText);
        EXPECT_EQ(row.changeLine, c.change) << c.commits;
        EXPECT_FALSE(row.pill) << "no listed project has focus time";
        EXPECT_FALSE(row.focusFraction);
    }

    GlobalProjectActivitySummary p = project();
    // The file count comes from the list of changes and the dirty count from its own field, so 1
    // and 3 can stand side by side.
    p.recentFileChanges = {FocusGitActivity{}};
    p.dirtyFileCount = 3;
    const GlobalProjectRowModel dirty = globalProjectRowModel(p, 1800, GlobalProjectFilterMode::dirtyOnly, now);
    EXPECT_TRUE(dirty.dirtyHeader);
    EXPECT_EQ(dirty.lastFocusText, "last \u2014");
    EXPECT_EQ(dirty.branchText, "no branch");
    EXPECT_EQ(dirty.dirtyText, "3 dirty");
    EXPECT_EQ(dirty.fileCountText, "1 files");
    EXPECT_EQ(dirty.focusedText, "focused 0m");
    EXPECT_EQ(dirty.pill, (GlobalProjectRowModel::Pill{"0m", false}));
    EXPECT_EQ(dirty.focusFraction, 0);
    EXPECT_EQ(dirty.hideTitle, "Hide web project");

    // With 1800 seconds as the longest focus, a project without focus still gets a pill and a
    // fraction of 0; one with 1800 reaches 1800 / 1800 = 1 and its pill's flag turns true.
    p.focusSecondsToday = 1800;
    const GlobalProjectRowModel busiest = globalProjectRowModel(p, 1800, GlobalProjectFilterMode::all, now);
    EXPECT_EQ(busiest.pill, (GlobalProjectRowModel::Pill{"30m", true}));
    EXPECT_EQ(busiest.focusFraction, 1);
}

TEST(GitActivityModel, TheFocusBarDividesByAtLeastOneSecond)
{
    // Half a second against half a second would be 1, but the divisor is raised to 1, giving 0.5.
    // The result is also held between 0 and 1: 90 / 60 is cut to 1 and -5 / 60 raised to 0.
    EXPECT_DOUBLE_EQ(globalFocusBarFraction(0.5, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(globalFocusBarFraction(90, 60), 1);
    EXPECT_DOUBLE_EQ(globalFocusBarFraction(30, 60), 0.5);
    EXPECT_DOUBLE_EQ(globalFocusBarFraction(-5, 60), 0);
}

TEST(GitActivityModel, TheDetailWordsTodayAndCapsItsLists)
{
    GlobalProjectActivitySummary p = project();
    const GlobalProjectDetailModel quiet = globalProjectDetailModel(p, now);
    EXPECT_EQ(quiet.focusValue, "0m across 0 spans");
    EXPECT_EQ(quiet.lastValue, "\u2014");
    EXPECT_EQ(quiet.liveValue, "No live sessions");
    EXPECT_EQ(quiet.gitValue, "no branch \u2022 clean \u2022 0 commits \u2022 +0/-0 \u2022 0 files");
    EXPECT_EQ(quiet.path, "/work/web");
    EXPECT_FALSE(quiet.githubRepo);
    EXPECT_TRUE(quiet.commits.isEmpty());

    p.focusSecondsToday = 3900;
    p.focusSpanCount = 3;
    p.liveSessionCount = 2;
    p.latestSessionLabel = QStringLiteral("main:1.0");
    p.branchName = QStringLiteral("main");
    p.dirtyFileCount = 2;
    p.commitsToday = 1;
    p.linesAdded = 40;
    p.linesRemoved = 12;
    // Ten commits, twelve file changes and five focuses each exceed their list's limit of 6, 8 and
    // 4. The git line still says "12 files", so it counts before the list is cut.
    for (int index = 0; index < 10; ++index)
        p.recentCommits.append(commit(index));
    for (int index = 0; index < 12; ++index) {
        FocusGitActivity change;
        change.id = QString::number(index);
        change.fileName = QStringLiteral("f%1.txt").arg(index);
        change.status = QStringLiteral("M");
        p.recentFileChanges.append(change);
    }
    // An arrow in the file name marks a rename: the part after it becomes the name and the part
    // before it the note. Other files get their line counts as the note, or none if they have no
    // counts.
    p.recentFileChanges[0].fileName = QStringLiteral("old/a.txt -> new/a.txt");
    p.recentFileChanges[1].additions = 3;
    p.recentFileChanges[1].deletions = 1;
    for (int index = 0; index < 5; ++index) {
        SinceLastFocusHistoryEntry entry;
        entry.id = QString::number(index);
        entry.focusedAt = now;
        entry.currentFocusTitle = QStringLiteral("build");
        entry.toolCallDelta = 1;
        p.recentFocuses.append(entry);
    }
    const GlobalProjectDetailModel busy = globalProjectDetailModel(p, now);
    EXPECT_EQ(busy.focusValue, "1h 5m across 3 spans");
    EXPECT_EQ(busy.liveValue, "2 live \u2022 main:1.0");
    EXPECT_EQ(busy.gitValue, "main \u2022 2 dirty \u2022 1 commits \u2022 +40/-12 \u2022 12 files");
    EXPECT_EQ(busy.focuses.size(), 4);
    EXPECT_EQ(busy.focuses[0].label, "build");
    EXPECT_EQ(busy.focuses[0].rollup, "1 tool call");
    ASSERT_EQ(busy.commits.size(), 6);
    EXPECT_EQ(busy.commits[0].subject, "Change 0");
    // Only the start is compared, as the text after the separator depends on how the commit's time
    // is worded.
    EXPECT_TRUE(busy.commits[0].meta.startsWith("a1b2c3d · ")) << busy.commits[0].meta.toStdString();
    ASSERT_EQ(busy.fileChanges.size(), 8);
    EXPECT_EQ(busy.fileChanges[0].name, "new/a.txt");
    EXPECT_EQ(busy.fileChanges[0].note, "from old/a.txt");
    EXPECT_EQ(busy.fileChanges[1].note, "+3 -1");
    EXPECT_EQ(busy.fileChanges[2].note, std::nullopt);

    // Without a session label the bullet goes too, and a single span loses its plural; 720 seconds
    // are 12 minutes.
    p.liveSessionCount = 1;
    p.latestSessionLabel.reset();
    p.focusSpanCount = 1;
    p.focusSecondsToday = 720;
    EXPECT_EQ(globalProjectDetailModel(p, now).liveValue, "1 live");
    EXPECT_EQ(globalProjectDetailModel(p, now).focusValue, "12m across 1 span");
}

TEST(GitActivityModel, RecentCommitsListTheFirstTwelve)
{
    QList<GlobalGitCommitActivity> commits;
    for (int index = 0; index < 30; ++index)
        commits.append(commit(index));
    const QList<GlobalRecentCommitModel> models = globalRecentCommitModels(commits, now);
    ASSERT_EQ(models.size(), 12);
    EXPECT_EQ(models[0].repoName, "web");
    EXPECT_EQ(models[0].shortHash, "a1b2c3d");
    EXPECT_EQ(models[2].subject, "Change 2");
    // The id must match the source commit's, so a row can be traced back to its record after the
    // list is cut to twelve.
    EXPECT_EQ(models[2].id, commits[2].id());
}

} // namespace
} // namespace qm
