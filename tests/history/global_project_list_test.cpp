/*
 * Checks how the project list filters, hides, sorts and words its rows. Tests describe projects as
 * short Row values, which rows() turns into activity summaries under /work/. The list functions
 * answer with pointers to summaries, so names() reduces a result to project names, and sorted()
 * chains the filter and the sort. Expected lists are written in full, so both membership and order
 * are checked.
 */
#include "history/global_project_list.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Filled by position, so the tests depend on the field order: {"dirty", 1} is a name and a dirty
// file count. Fields left out stay zero or without a date.
struct Row {
    QString name;
    qint64 dirty = 0;
    qint64 commits = 0;
    double focus = 0;
    std::optional<double> lastFocusedAt;
    std::optional<double> lastCommitAt;
};

QList<GlobalProjectActivitySummary> rows(const QList<Row> &list)
{
    QList<GlobalProjectActivitySummary> result;
    for (const Row &row : list) {
        GlobalProjectActivitySummary s;
        s.projectName = row.name;
        s.projectPath = QStringLiteral("/work/") + row.name;
        s.dirtyFileCount = row.dirty;
        s.commitsToday = row.commits;
        s.focusSecondsToday = row.focus;
        if (row.lastFocusedAt)
            s.lastFocusedAt = Date::fromReferenceSeconds(*row.lastFocusedAt);
        if (row.lastCommitAt) {
            GlobalGitCommitActivity commit;
            commit.authoredAt = Date::fromReferenceSeconds(*row.lastCommitAt);
            // A default commit follows the dated one, so the activity date is taken from a list of
            // two entries with the dated one in front.
            s.recentCommits = {commit, GlobalGitCommitActivity()};
        }
        result.append(s);
    }
    return result;
}

QStringList names(const GlobalProjectRows &list)
{
    QStringList result;
    for (const GlobalProjectActivitySummary *row : list)
        result.append(row->projectName);
    return result;
}

// The same filter goes to both steps, because dirtyOnly also changes the order, not just the
// choice of rows.
QStringList sorted(const QList<GlobalProjectActivitySummary> &list, GlobalProjectSortMode sort,
                   GlobalProjectFilterMode filter = GlobalProjectFilterMode::all)
{
    return names(sortedGlobalProjectActivities(visibleGlobalProjectActivities(list, {}, filter), sort, filter));
}

TEST(GlobalProjectList, FiltersKeepStoreOrder)
{
    // Each row but the first has one kind of activity. Half a second of focus already counts, so
    // cutting it to whole seconds would lose the last row.
    const auto list = rows({{"quiet"}, {"dirty", 1}, {"committed", 0, 2}, {"focused", 0, 0, 0.5}});
    EXPECT_EQ(names(visibleGlobalProjectActivities(list, {}, GlobalProjectFilterMode::all)),
              QStringList({"quiet", "dirty", "committed", "focused"}));
    EXPECT_EQ(names(visibleGlobalProjectActivities(list, {}, GlobalProjectFilterMode::dirtyOnly)),
              QStringList({"dirty"}));
    EXPECT_EQ(names(visibleGlobalProjectActivities(list, {}, GlobalProjectFilterMode::activeOnly)),
              QStringList({"dirty", "committed", "focused"}));
}

TEST(GlobalProjectList, HiddenPathsMatchTheStandardisedPathExactly)
{
    auto list = rows({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    list[0].projectPath = QStringLiteral("/work/a/");
    list[1].projectPath = QStringLiteral("/work/./b");
    list[2].projectPath = QStringLiteral("~/c");
    list[3].projectPath = QStringLiteral("/WORK/d");
    // The trailing slash, the /./ and the ~ are resolved before the comparison, so a, b and c are
    // hidden. Letter case counts: /WORK/d is not /work/d and stays visible.
    const QSet<QString> hidden{"/work/a", "/work/b", QDir::homePath() + "/c", "/work/d"};
    EXPECT_EQ(names(hiddenGlobalProjectActivities(list, hidden)), QStringList({"a", "b", "c"}));
    EXPECT_EQ(names(nonHiddenGlobalProjectActivities(list, hidden)), QStringList({"d", "e"}));
    EXPECT_EQ(names(visibleGlobalProjectActivities(list, hidden, GlobalProjectFilterMode::dirtyOnly)), QStringList());
}

TEST(GlobalProjectList, TheLatestActivityIsTheLaterOfCommitAndFocus)
{
    // The last two values are the focus and commit times: 100 and 200 give 200, and either one
    // alone is the answer. With neither, the date is distantPast, not an empty value.
    const auto list = rows({{"both", 0, 0, 0, 100, 200}, {"focus", 0, 0, 0, 300}, {"commit", 0, 0, 0, {}, 50}, {"none"}});
    EXPECT_EQ(latestProjectActivityDate(list[0]), Date::fromReferenceSeconds(200));
    EXPECT_EQ(latestProjectActivityDate(list[1]), Date::fromReferenceSeconds(300));
    EXPECT_EQ(latestProjectActivityDate(list[2]), Date::fromReferenceSeconds(50));
    EXPECT_EQ(latestProjectActivityDate(list[3]), Date::distantPast());
}

// At time 50, b leads with 3 commits to 1, and Project2 precedes project10 because 2 is less than
// 10. By commits, a and x tie at 1 commit and time 10, so the name decides. By focus, z and x tie
// at 30 seconds and z wins by having a date at all.
TEST(GlobalProjectList, SortModesAndTheirTieBreaks)
{
    using Sort = GlobalProjectSortMode;
    // Date: later first, then more commits, then by name (numbers by value, any case).
    EXPECT_EQ(sorted(rows({{"none"}, {"project10", 0, 1, 0, 50}, {"Project2", 0, 1, 0, 50}, {"b", 0, 3, 0, 50},
                           {"late", 0, 0, 0, 90}}),
                     Sort::recentActivity),
              QStringList({"late", "b", "Project2", "project10", "none"}));
    // Commits: more first, then later, then name.
    EXPECT_EQ(sorted(rows({{"x", 0, 1, 0, 10}, {"y", 0, 1, 0, 20}, {"z", 0, 4}, {"a", 0, 1, 0, 10}}), Sort::commits),
              QStringList({"z", "y", "a", "x"}));
    // Focus: more first, then later, then name.
    EXPECT_EQ(sorted(rows({{"x", 0, 0, 30}, {"y", 0, 0, 60}, {"z", 0, 0, 30, 5}, {"w"}}), Sort::focus),
              QStringList({"y", "z", "x", "w"}));
    // Rows nothing tells apart keep their order.
    auto twins = rows({{"same", 0, 1}, {"same", 0, 1}});
    // Marks the first twin for the check below; names, commits and dates stay equal.
    twins[0].projectPath = QStringLiteral("/first");
    const GlobalProjectRows order = sortedGlobalProjectActivities(
        visibleGlobalProjectActivities(twins, {}, GlobalProjectFilterMode::all), Sort::commits,
        GlobalProjectFilterMode::all);
    EXPECT_EQ(order[0]->projectPath, "/first");
}

TEST(GlobalProjectList, TheDirtyFilterPutsMoreDirtyFilesFirstWhateverTheSort)
{
    // The row three leads five by date, commits and focus, yet five comes first under the dirty
    // filter: 5 files against 3.
    const auto list = rows({{"three", 3, 9, 900, 100}, {"five", 5, 1, 0, 10}, {"clean", 0, 20}});
    for (auto sort : {GlobalProjectSortMode::recentActivity, GlobalProjectSortMode::commits,
                      GlobalProjectSortMode::focus})
        EXPECT_EQ(sorted(list, sort, GlobalProjectFilterMode::dirtyOnly), QStringList({"five", "three"}));
    EXPECT_EQ(sorted(list, GlobalProjectSortMode::commits), QStringList({"clean", "three", "five"}));
}

TEST(GlobalProjectList, TheVisibilityEditorListsEachSectionByName)
{
    // Beta's 5 commits would put it first by activity; by name, ignoring case, it falls between
    // alpha and gamma.
    auto list = rows({{"gamma"}, {"Beta", 0, 5}, {"alpha"}, {"delta"}});
    const QSet<QString> hidden{"/work/delta"};
    EXPECT_EQ(names(projectVisibilityEditorRows(list, hidden, false)), QStringList({"alpha", "Beta", "gamma"}));
    EXPECT_EQ(names(projectVisibilityEditorRows(list, hidden, true)), QStringList({"delta"}));
    // A hidden path without a summary in the list yields no row.
    EXPECT_EQ(names(projectVisibilityEditorRows({}, hidden, true)), QStringList());
}

TEST(GlobalProjectList, SubtitleEmptyTextsAndQuietProjects)
{
    EXPECT_EQ(globalProjectActivitySubtitle(0, 0, false), std::nullopt);
    EXPECT_EQ(globalProjectActivitySubtitle(3, 3, false), "3 projects");
    EXPECT_EQ(globalProjectActivitySubtitle(1, 1, false), "1 projects");
    EXPECT_EQ(globalProjectActivitySubtitle(4, 3, true), "3 of 4 projects");
    EXPECT_EQ(globalProjectActivitySubtitle(1, 0, true), "0 of 1 projects");

    EXPECT_EQ(emptyGlobalProjectListText(GlobalProjectFilterMode::all), "All projects are hidden.");
    EXPECT_EQ(emptyGlobalProjectListText(GlobalProjectFilterMode::dirtyOnly), "No projects with uncommitted work.");
    EXPECT_EQ(emptyGlobalProjectListText(GlobalProjectFilterMode::activeOnly), "No active projects in this range.");

    // Quiet projects are all minus shown, 5 - 3 = 2. The text exists only under activeOnly and
    // when the difference is not zero.
    EXPECT_EQ(quietGlobalProjectsText(GlobalProjectFilterMode::activeOnly, 5, 3), "+ 2 quiet projects");
    EXPECT_EQ(quietGlobalProjectsText(GlobalProjectFilterMode::activeOnly, 1, 0), "+ 1 quiet project");
    EXPECT_EQ(quietGlobalProjectsText(GlobalProjectFilterMode::activeOnly, 3, 3), std::nullopt);
    EXPECT_EQ(quietGlobalProjectsText(GlobalProjectFilterMode::dirtyOnly, 5, 3), std::nullopt);
}

} // namespace
} // namespace qm
