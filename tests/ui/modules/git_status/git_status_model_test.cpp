/*
 * Checks the plain functions that turn git status data into what the card shows, without creating
 * a widget. Small builders make entries, worktrees and a GitStatusInputs; gitStatusModel turns
 * that into a model of finished texts, rows and flags, and the tests compare these word for word.
 * The menu tests pass such a model, or a single entry with a root path, on to the menu functions.
 * The height tests need numbers alone, and one menu test writes a file into a real repository
 * because its expected paths are built from that repository's root.
 */
#include "ui/modules/git_status/git_status_model.h"

#include "support/git_test_repository.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The third field stays an empty string; name is read as UTF-8.
GitStatusEntry entry(const char *name, GitFileStatus status)
{
    return {QString::fromUtf8(name), status, QString()};
}

// Pass std::nullopt as the branch for a detached checkout. The ahead, behind and dirty counts keep
// their defaults, so a test that needs them sets them on the result.
GitWorktreeEntry worktree(const char *path, std::optional<QString> branch, bool current, bool available = true)
{
    GitWorktreeEntry result;
    result.path = QString::fromUtf8(path);
    result.branchName = std::move(branch);
    result.isCurrent = current;
    result.isAvailable = available;
    return result;
}

// The untracked filter and the worktree snapshot keep their defaults here; tests that need them
// set showAll or worktreeSnapshot before they build the model.
GitStatusInputs inputs(QList<GitStatusEntry> entries, QList<GitDiffStatEntry> stats = {},
                       std::optional<QString> branch = QStringLiteral("main"))
{
    GitStatusInputs result;
    result.entries = std::move(entries);
    result.diffStats = std::move(stats);
    result.branch = std::move(branch);
    return result;
}

// The filter row's heading as the card draws it.
QString filterHeading(const GitStatusModel &model)
{
    // filterCount is text rather than a number, because a cut list gives "60+".
    return model.filterTitle + QStringLiteral(" (") + model.filterCount + u')';
}

TEST(GitStatusModel, LineCountsGiveTheTotalsSummaryAndBars)
{
    // Additions sum to 10 + 2 + 0 = 12 and deletions to 2 + 1 + 0 = 3, the totals that both the
    // subtitle and the summary must show.
    const GitStatusModel model = gitStatusModel(inputs(
        {entry("src/a.c", GitFileStatus::modified), entry("b.c", GitFileStatus::modified), entry("c.c", GitFileStatus::added)},
        {{QStringLiteral("src/a.c"), 10, 2}, {QStringLiteral("b.c"), 2, 1}, {QStringLiteral("c.c"), 0, 0}}));
    EXPECT_EQ(model.subtitle, QStringLiteral("main / +12 -3"));
    ASSERT_TRUE(model.summary);
    EXPECT_EQ(*model.summary, (std::array<QString, 3>{QStringLiteral("3 files"), QStringLiteral("+12"), QStringLiteral("-3")}));
    EXPECT_EQ(model.filterTitle, QStringLiteral("Changed"));
    EXPECT_EQ(model.filterCount, QStringLiteral("3"));
    // With no untracked file there is nothing to show or hide, so the heading gets no toggle.
    EXPECT_FALSE(model.filterToggle);
    ASSERT_EQ(model.rows.size(), 3);
    EXPECT_EQ(model.rows[0].additions, QStringLiteral("+10"));
    EXPECT_EQ(model.rows[0].deletions, QStringLiteral("-2"));
    // Bars share one scale, the largest number of changed lines in a single file: src/a.c has 10 +
    // 2 = 12. The 3 lines of b.c are therefore drawn as 2/12 and 1/12 of the track, not as a full
    // bar.
    EXPECT_EQ(model.rows[0].bar, (std::pair{10.0 / 12, 2.0 / 12}));
    EXPECT_EQ(model.rows[1].bar, (std::pair{2.0 / 12, 1.0 / 12}));
    // 0 added and 0 removed lines: the badge, no bar.
    EXPECT_EQ(model.rows[2].badge, QStringLiteral("Added"));
    EXPECT_FALSE(model.rows[2].bar);
    EXPECT_FALSE(model.rows[2].additions);

    // Each file changes in one direction only. A side with zero lines gets no text at all, so b
    // shows "-3" without a "+0" beside it.
    const GitStatusModel two = gitStatusModel(inputs(
        {entry("a", GitFileStatus::modified), entry("b", GitFileStatus::modified)},
        {{QStringLiteral("a"), 12, 0}, {QStringLiteral("b"), 0, 3}}));
    EXPECT_EQ(two.subtitle, QStringLiteral("main / +12 -3"));
    EXPECT_EQ(*two.summary, (std::array<QString, 3>{QStringLiteral("2 files"), QStringLiteral("+12"), QStringLiteral("-3")}));
    EXPECT_EQ(two.rows[1].additions, std::nullopt);
    EXPECT_EQ(two.rows[1].deletions, QStringLiteral("-3"));
}

TEST(GitStatusModel, WithoutLineCountsRowsShowBadges)
{
    // Without line counts the subtitle falls back to the number of changes, and a missing branch
    // reads "detached".
    const GitStatusModel model =
        gitStatusModel(inputs({entry("x.txt", GitFileStatus::staged), entry("y.txt", GitFileStatus::deleted)}, {}, std::nullopt));
    EXPECT_EQ(model.subtitle, QStringLiteral("detached / 2 changed"));
    EXPECT_FALSE(model.summary);
    EXPECT_EQ(model.rows[0].badge, QStringLiteral("Staged"));
    EXPECT_EQ(model.rows[1].badge, QStringLiteral("Deleted"));
    EXPECT_FALSE(model.rows[0].bar);
    // With no changes the subtitle is the branch alone, not "0 changed".
    EXPECT_EQ(gitStatusModel(inputs({})).subtitle, QStringLiteral("main"));
}

TEST(GitStatusModel, UntrackedFilesAreHiddenUntilAskedFor)
{
    GitStatusInputs onlyUntracked = inputs({entry("n1", GitFileStatus::untracked), entry("n2", GitFileStatus::untracked)});
    GitWorktreeSnapshot snapshot;
    // Two worktrees would normally bring up the worktree list, so its absence below comes from the
    // empty file list.
    snapshot.worktrees = {worktree("/r/main", QStringLiteral("main"), true), worktree("/r/other", QStringLiteral("x"), false)};
    onlyUntracked.worktreeSnapshot = snapshot;
    GitStatusModel model = gitStatusModel(onlyUntracked);
    EXPECT_EQ(model.subtitle, QStringLiteral("main / 2 changed"));
    // Not clean: the two changes are hidden, and the filter row offers them.
    EXPECT_FALSE(model.clean);
    EXPECT_EQ(filterHeading(model), QStringLiteral("Changed (0)"));
    EXPECT_EQ(model.untrackedHidden, QStringLiteral("2 untracked hidden"));
    EXPECT_EQ(model.filterToggle, QStringLiteral("Show untracked"));
    EXPECT_TRUE(model.rows.isEmpty());
    EXPECT_FALSE(model.showsWorktreeList); // no list, so no worktree block under it
    // The current path is filled in even when the list is not shown, since the card's menu takes
    // its worktree items from the model.
    EXPECT_EQ(model.currentWorktreePath, QStringLiteral("/r/main"));
    EXPECT_TRUE(gitStatusModel(inputs({})).clean);

    GitStatusInputs mixed = inputs({entry("n1", GitFileStatus::untracked), entry("m", GitFileStatus::modified)});
    model = gitStatusModel(mixed);
    EXPECT_EQ(filterHeading(model), QStringLiteral("Changed (1)"));
    EXPECT_EQ(model.filterToggle, QStringLiteral("Show untracked"));
    // The filter is an input like the others: the model holds no state of its own and has to be
    // built again after a change.
    mixed.showAll = true;
    model = gitStatusModel(mixed);
    EXPECT_EQ(filterHeading(model), QStringLiteral("All (2)"));
    EXPECT_FALSE(model.untrackedHidden);
    EXPECT_EQ(model.filterToggle, QStringLiteral("Hide untracked"));
    // Rows keep the order of the entries, so the untracked n1 stays ahead of the modified m.
    EXPECT_EQ(model.rows[0].badge, QStringLiteral("Untracked"));
}

// The probe keeps the first 60 changes and the first 60 untracked files: a full kind
// says that more of it may exist, and the other kind's counts stay exact.
TEST(GitStatusModel, AFullListSaysItIsCut)
{
    QList<GitStatusEntry> entries;
    for (int i = 0; i < 60; ++i)
        entries.append({QStringLiteral("m%1.c").arg(i), GitFileStatus::modified, {}});
    for (int i = 0; i < 20; ++i)
        entries.append({QStringLiteral("n%1.txt").arg(i), GitFileStatus::untracked, {}});
    GitStatusModel model = gitStatusModel(inputs(entries));
    // 60 modified and 20 untracked make 80, with a plus because the modified kind is full. The 20
    // untracked are below the limit, so their own count has no plus.
    EXPECT_EQ(model.subtitle, QStringLiteral("main / 80+ changed"));
    EXPECT_EQ(model.cutNote, QStringLiteral("Showing first 60 entries."));
    EXPECT_EQ(filterHeading(model), QStringLiteral("Changed (60+)"));
    EXPECT_EQ(model.filterToggle, QStringLiteral("Show untracked"));
    EXPECT_EQ(model.untrackedHidden, QStringLiteral("20 untracked hidden"));

    // Line counts for a single file are enough to switch the subtitle to line totals. The summary
    // counts the files the filter lets through, here the 60 modified ones.
    model = gitStatusModel(inputs(entries, {{QStringLiteral("m30.c"), 3, 1}}));
    EXPECT_EQ(model.subtitle, QStringLiteral("main / +3 -1"));
    EXPECT_EQ(*model.summary, (std::array<QString, 3>{QStringLiteral("60+ files"), QStringLiteral("+3"), QStringLiteral("-1")}));

    // One modified file fewer leaves 59, which is below the limit, so the count is exact again and
    // the note goes away.
    entries.removeFirst();
    model = gitStatusModel(inputs(entries, {{QStringLiteral("m30.c"), 3, 1}}));
    EXPECT_EQ(model.summary->at(0), QStringLiteral("59 files"));
    EXPECT_FALSE(model.cutNote);
}

TEST(GitStatusModel, WorktreeBlockNamesDetachedHeadsOtherCheckoutsAndTheList)
{
    // The one modified file is needed because the worktree block is shown only under a file list.
    // The default branch text carries extra words after two spaces, which the model must cut off
    // to compare it with the worktrees' branches.
    auto modelWith = [](QList<GitWorktreeEntry> worktrees, std::optional<QString> branch = QStringLiteral("main  extra")) {
        GitStatusInputs in = inputs({entry("m", GitFileStatus::modified)}, {}, std::move(branch));
        GitWorktreeSnapshot snapshot;
        snapshot.worktrees = std::move(worktrees);
        in.worktreeSnapshot = snapshot;
        return gitStatusModel(in);
    };
    // A single worktree is not worth a list unless it is unavailable, as in the next case.
    EXPECT_FALSE(modelWith({worktree("/r", QStringLiteral("main"), true)}).showsWorktreeList);
    const GitStatusModel unavailable = modelWith({worktree("/r", QStringLiteral("main"), true, false)});
    EXPECT_TRUE(unavailable.showsWorktreeList);
    EXPECT_EQ(unavailable.worktrees[0].trailing, (QList<GitWorktreeRowModel::Part>{{QStringLiteral("Unavailable"), {ThemeColorRole::orange}}}));

    GitWorktreeEntry detached = worktree("/r", std::nullopt, true);
    detached.headShort = QStringLiteral("abc1234");
    detached.isDetached = true;
    GitWorktreeEntry other = worktree("/r2", QStringLiteral("main"), false);
    other.aheadCount = 2;
    // A zero behind count adds no part to the row, while a zero dirty count, as for the third
    // worktree, reads "clean".
    other.behindCount = 0;
    other.dirtyFileCount = 3;
    GitWorktreeEntry third = worktree("/r3", QStringLiteral("main"), false);
    third.dirtyFileCount = 0;
    const GitStatusModel model = modelWith({detached, other, third});
    EXPECT_EQ(model.detachedHead, QStringLiteral("Detached HEAD · abc1234"));
    EXPECT_EQ(model.currentBranch, QStringLiteral("main")); // the cleaned branch text
    // The current checkout is left out of the count. It has no branch name itself, so the match is
    // made with the cleaned status branch, "main", which both other worktrees have.
    EXPECT_EQ(model.alsoCheckedOut, QStringLiteral("main also checked out in 2 other worktrees"));
    EXPECT_TRUE(model.showsWorktreeList);
    EXPECT_EQ(model.worktrees[0].name, QStringLiteral("detached"));
    EXPECT_EQ(model.worktrees[1].trailing,
              (QList<GitWorktreeRowModel::Part>{{QStringLiteral("↑2"), {ThemeColorRole::green}},
                                           {QStringLiteral("3 dirty"), {ThemeColorRole::orange}}}));
    EXPECT_EQ(model.worktrees[2].trailing, (QList<GitWorktreeRowModel::Part>{{QStringLiteral("clean"), {ThemeColorRole::text3}}}));
    EXPECT_EQ(modelWith({worktree("/r", QStringLiteral("main"), true), third}).alsoCheckedOut,
              QStringLiteral("main also checked out in 1 other worktree"));
}

TEST(GitStatusModel, BranchNamesAndPathsAreCleanedForDisplay)
{
    EXPECT_EQ(cleanBranchName(std::nullopt), std::nullopt);
    // A branch text of nothing but white space counts as no branch, the same as a missing one.
    EXPECT_EQ(cleanBranchName(QStringLiteral(" \n ")), std::nullopt);
    EXPECT_EQ(cleanBranchName(QStringLiteral(" main [ahead 1]\n")), QStringLiteral("main"));
    EXPECT_EQ(gitDiffFileName(QStringLiteral("README.md")), (GitDiffFileName{QString(), QStringLiteral("README.md")}));
    EXPECT_EQ(gitDiffFileName(QStringLiteral("docs/notes/plan.txt")),
              (GitDiffFileName{QStringLiteral("docs/notes/"), QStringLiteral("plan.txt")}));
    // Leading, doubled and trailing slashes are dropped, and the folder part keeps one slash at
    // its end so that folder and name can be drawn side by side.
    EXPECT_EQ(gitDiffFileName(QStringLiteral("/docs//plan.txt/")), (GitDiffFileName{QStringLiteral("docs/"), QStringLiteral("plan.txt")}));
}

TEST(GitStatusHeights, ListHeightFollowsTheScreenAndTheRows)
{
    // The expected values are 60 % of the usable height, held between 280 and 620: 900 gives 540,
    // 400 would give 240 and is raised to 280, and 1200 would give 720 and is lowered to 620.
    const std::pair<double, double> maxima[] = {{900, 540}, {259, 280}, {400, 280}, {1200, 620}};
    for (const auto &[usable, expected] : maxima)
        EXPECT_DOUBLE_EQ(maxGitStatusHeight(usable), expected) << usable;

    // The default is 34 per row plus 28, so 1 row gives 62 and 10 rows give 368. The maximum caps
    // it at 280 in the third case, and an empty list gets 44 instead of 28.
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(1, 540, std::nullopt).defaultHeight, 62);
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(10, 540, std::nullopt).defaultHeight, 368);
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(10, 280, std::nullopt).defaultHeight, 280);
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(0, 540, std::nullopt).defaultHeight, 44);
    // A stored height smaller than the default is raised to it; a larger one is kept.
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(1, 540, 50).height, 62);
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(1, 540, 300).height, 300);
    // The screen's maximum wins over a stored height as well.
    EXPECT_DOUBLE_EQ(gitStatusBodyHeights(1, 540, 900).height, 540);
}

TEST(GitStatusMenus, ItemsNeedTheirPathsAndFilesOpenAtTheirRealPath)
{
    using Action = GitStatusMenuItem::Action;
    GitStatusInputs in = inputs({entry("m", GitFileStatus::modified)});
    GitWorktreeSnapshot snapshot;
    snapshot.worktrees = {worktree("/r/wt", QStringLiteral("feature"), true)};
    in.worktreeSnapshot = snapshot;
    // The branch to copy is the current worktree's "feature", although the status branch given to
    // inputs is "main". The repository path comes from the second argument and the worktree path
    // from the model.
    EXPECT_EQ(gitStatusCardMenu(gitStatusModel(in), QStringLiteral("/r")),
              (QList<GitStatusMenuItem>{{QStringLiteral("Copy Branch"), Action::copy, QStringLiteral("feature")},
                                        {QStringLiteral("Copy Repo Path"), Action::copy, QStringLiteral("/r")},
                                        {QStringLiteral("Reveal Repo"), Action::reveal, QStringLiteral("/r")},
                                        {QStringLiteral("Copy Worktree Path"), Action::copy, QStringLiteral("/r/wt")},
                                        {QStringLiteral("Reveal Worktree"), Action::reveal, QStringLiteral("/r/wt")}}));
    EXPECT_TRUE(gitStatusCardMenu(gitStatusModel(inputs({}, {}, std::nullopt)), std::nullopt).isEmpty());
    EXPECT_EQ(gitWorktreeMenu(worktree("/r/x", QString(), false)).size(), 2);

    const test::GitTestRepository repository = test::GitTestRepository::create();
    // Symbolic links in the path are resolved first, so that the expected strings match the
    // resolved paths in the menu.
    const QString root = QDir(repository.path()).canonicalPath();
    repository.write(QStringLiteral("new name.txt"), "x");
    // Git writes a rename as old and new name, quoted when they contain spaces. The menu has to
    // take the part after the arrow and strip its quotes, which gives the file written above.
    const GitStatusEntry renamed = entry("\"old name.txt\" -> \"new name.txt\"", GitFileStatus::renamed);
    EXPECT_EQ(gitStatusFileMenu(renamed, root),
              (QList<GitStatusMenuItem>{{QStringLiteral("Reveal in File Manager"), Action::reveal, root + QStringLiteral("/new name.txt")},
                                        {QStringLiteral("Copy Path"), Action::copy, root + QStringLiteral("/new name.txt")},
                                        {QStringLiteral("Open in default application"), Action::open, root + QStringLiteral("/new name.txt")}}));
    // A relative name without a root leads to no path, so there are no items.
    EXPECT_TRUE(gitStatusFileMenu(renamed, std::nullopt).isEmpty());
    // A name that climbs out of the root with ".." gets no menu items either.
    EXPECT_TRUE(gitStatusFileMenu(entry("../../etc/passwd", GitFileStatus::modified), root).isEmpty());
}

} // namespace
} // namespace qm
