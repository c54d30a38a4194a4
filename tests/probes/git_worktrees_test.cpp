#include "probes/git_worktrees.h"

#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestRepository;

// A blank line ends a record, also when it holds a carriage return, and the last record needs no
// blank line after it. The record that has only a head and a branch is dropped for want of a path.
// Paths are normalised: /src/app-wt/../app-detached/ becomes /src/app-detached. Lines such as
// locked and prunable are passed over, and feature/x keeps its slash because only refs/heads/ is
// cut off.
TEST(GitWorktrees, ListRecordsAreReadInOrderAndRecordsWithoutPathDropped)
{
    const QString output = QStringLiteral(
        "worktree /src/app\n"
        "HEAD 1111111111111111111111111111111111111111\n"
        "branch refs/heads/main\n"
        "\n"
        "worktree /src/app-wt/../app-detached/\n"
        "HEAD 2222222222222222222222222222222222222222\n"
        "detached\n"
        "locked reason here\n"
        "\n"
        "HEAD 3333333333333333333333333333333333333333\n"
        "branch refs/heads/orphan-record\n"
        "\n"
        "worktree /src/bare.git\n"
        "bare\n"
        "\r\n"
        "worktree /src/last\n"
        "HEAD 4444444444444444444444444444444444444444\n"
        "branch refs/heads/feature/x\n"
        "prunable gitdir file points to non-existent location");
    const QList<ListedGitWorktree> expected{
        {"/src/app", "1111111111111111111111111111111111111111", "main", false},
        {"/src/app-detached", "2222222222222222222222222222222222222222", std::nullopt, true},
        {"/src/bare.git", std::nullopt, std::nullopt, false},
        {"/src/last", "4444444444444444444444444444444444444444", "feature/x", false},
    };
    EXPECT_EQ(parseGitWorktreeList(output), expected);
}

TEST(GitWorktrees, NulSeparatedRecordsKeepLineBreaksAndBlanksInPaths)
{
    // One NUL ends a line and a second one ends the record. A line break or a trailing blank is
    // therefore part of the path and must not be trimmed.
    static constexpr char16_t text[] =
        u"worktree /src/app\0HEAD 1111111111111111111111111111111111111111\0branch refs/heads/main\0\0"
        u"worktree /src/two\nlines \0HEAD 2222222222222222222222222222222222222222\0detached\0\0";
    // The length is passed because the text holds NULs, at the first of which fromUtf16 would
    // otherwise stop. One is taken off for the terminator the compiler adds to the array.
    const QString output = QString::fromUtf16(text, std::size(text) - 1);
    const QList<ListedGitWorktree> expected{
        {"/src/app", "1111111111111111111111111111111111111111", "main", false},
        {"/src/two\nlines ", "2222222222222222222222222222222222222222", std::nullopt, true},
    };
    EXPECT_EQ(parseNulSeparatedGitWorktreeList(output), expected);
}

TEST(GitWorktrees, AWorktreeFolderWithALineBreakIsListedAsItIs)
{
    const GitTestRepository main = GitTestRepository::create("main");
    main.commitFile("a.txt", "a\n", "first");
    const QString folder = test::makeTempFolder("worktrees") + "/two\nlines";
    main.addWorktree(folder, "feature");
    const std::optional<GitWorktreeSnapshot> snapshot = loadGitWorktreeSnapshot(main.path());
    ASSERT_TRUE(snapshot);
    // The size is asserted before worktrees[1] is read, since reading past the end of the list
    // would abort the whole test program.
    ASSERT_EQ(snapshot->worktrees.size(), 2);
    // If the listing were split at line breaks, this path would end at "two".
    EXPECT_EQ(snapshot->worktrees[1].path, folder);
    EXPECT_EQ(snapshot->worktrees[1].branchName, "feature");
    EXPECT_TRUE(snapshot->worktrees[1].isAvailable);
}

TEST(GitWorktrees, StatusHeadersAndEntriesAreRead)
{
    struct Case {
        const char *what;
        QString output;
        GitWorktreeStatus expected;
    };
    // The expected values are branch, short head, detached, number of changes, ahead, behind and
    // full head. The short head is the first seven characters of the full one. Four entries count
    // as changes: the ordinary one, the rename, the conflict and the untracked file. A level
    // upstream gives 0 and 0, while no upstream leaves both unset. With (unknown) the branch is
    // unset but the worktree is not called detached, and of "+3 -x" only the readable half is
    // kept.
    const Case cases[] = {
        {"branch, upstream level, entries counted, headers not",
         "# branch.oid 0123456789abcdef\n# branch.head main\n# branch.upstream origin/main\n# branch.ab +0 -0\n"
         "1 .M N... 100644 100644 100644 a b src/a.txt\n2 R. N... 100644 100644 100644 a b R100 n.txt\to.txt\n"
         "u UU N... 1 2 3 4 a b c conflict.txt\n? new.txt\n",
         {"main", "0123456", false, 4, 0, 0, "0123456789abcdef"}},
        // A rename's second record is the path it came from, not another entry.
        {"the same NUL-separated",
         QStringLiteral("# branch.oid 0123456789abcdef\0# branch.head main\0# branch.ab +2 -1\0"
                        "1 .M N... 100644 100644 100644 a b src/a.txt\0"
                        "2 R. N... 100644 100644 100644 a b R100 n m.txt\0o\nld.txt\0"
                        "u UU N... 1 2 3 4 a b c conflict.txt\0? new.txt\0"),
         {"main", "0123456", false, 4, 2, 1, "0123456789abcdef"}},
        {"new repository, detached, no upstream", "# branch.oid (initial)\n# branch.head (detached)\n",
         {std::nullopt, std::nullopt, true, 0, std::nullopt, std::nullopt}},
        {"unknown head and unreadable counts", "# branch.head (unknown)\n# branch.ab +3 -x\n",
         {std::nullopt, std::nullopt, false, 0, 3, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseGitWorktreeStatus(c.output), c.expected) << c.what;
}

TEST(GitWorktrees, EntryFallsBackToTheListingWhenStatusFails)
{
    // The error text holds only white space, so there is no message from git to show and the
    // general word "Unavailable" must appear.
    const CommandRunner failing = [](const QStringList &, double) { return CommandResult{128, QString(), " \n"}; };
    // Succeeds, but for a repository without a commit: the status names a branch and gives no
    // head.
    const CommandRunner initial = [](const QStringList &, double) {
        return CommandResult{0, "# branch.oid (initial)\n# branch.head main\n", QString()};
    };
    const ListedGitWorktree bare{"/src/bare.git", std::nullopt, std::nullopt, false};
    const ListedGitWorktree listed{"/src/app", "89abcdef0123", "main", false};

    GitWorktreeEntry unavailable;
    unavailable.path = "/src/bare.git";
    // The listing of the bare repository has no branch and does not say detached; an entry left
    // without a branch name is still marked as detached.
    unavailable.isDetached = true;
    unavailable.errorSummary = "Unavailable";
    EXPECT_EQ(loadGitWorktreeEntry(bare, "/src/app", failing), unavailable);

    GitWorktreeEntry fresh;
    fresh.path = "/src/app";
    fresh.branchName = "main";
    // The status gave no head, so the listing's is used, cut from 89abcdef0123 to seven
    // characters.
    fresh.headShort = "89abcde";
    // The status ran and listed nothing, which is a known zero. After a failed status the count
    // stays unset instead.
    fresh.dirtyFileCount = 0;
    fresh.isCurrent = true;
    fresh.isAvailable = true;
    EXPECT_EQ(loadGitWorktreeEntry(listed, "/src/app", initial), fresh);
}

TEST(GitWorktrees, SnapshotCoversLinkedDetachedAndDeletedWorktrees)
{
    const GitTestRepository main = GitTestRepository::create("main");
    main.commitFile("a.txt", "a\n", "first");
    main.addUpstream();
    main.commitFile("b.txt", "b\n", "second"); // one ahead of origin/main
    const QString root = test::makeTempFolder("worktrees");
    // The worktrees are added after the second commit, so all of them start at the same head and
    // one short hash serves for every comparison below.
    const GitTestRepository linked = main.addWorktree(root + "/linked", "feature");
    linked.write("a.txt", "changed\n");
    linked.write("new.txt", "new\n");
    // The worktree added with a null branch name is expected to come back detached.
    const GitTestRepository detached = main.addWorktree(root + "/detached", QString());
    main.addWorktree(root + "/deleted", "doomed");
    // The folder is deleted without telling git, so the listing still names it while no status can
    // run there.
    ASSERT_TRUE(QDir(root + "/deleted").removeRecursively());
    const QString head = main.git({"rev-parse", "--short=7", "HEAD"}).trimmed();

    // Asks from the linked worktree and with a trailing slash, so the current worktree must be
    // found by its normalised path and not taken to be the main one.
    const std::optional<GitWorktreeSnapshot> snapshot = loadGitWorktreeSnapshot(linked.path() + "/");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->repoCommonDir, main.path() + "/.git");
    EXPECT_EQ(snapshot->primaryWorktreePath, main.path());
    EXPECT_EQ(snapshot->currentWorktreePath, linked.path());
    ASSERT_EQ(snapshot->worktrees.size(), 4);
    EXPECT_EQ(snapshot->worktrees[0].path, main.path()) << "the main worktree comes first";
    // Looks entries up by path so that the test does not depend on the order of the linked
    // worktrees. ADD_FAILURE is used because ASSERT macros return without a value, which a
    // function returning an entry cannot do.
    auto entryAt = [&](const QString &path) {
        for (const GitWorktreeEntry &entry : snapshot->worktrees) {
            if (entry.path == path)
                return entry;
        }
        ADD_FAILURE() << "no worktree at " << path.toStdString();
        return GitWorktreeEntry();
    };

    GitWorktreeEntry mainEntry{main.path(), "main", head, false, 0, 1, 0, false, true, std::nullopt};
    EXPECT_EQ(entryAt(main.path()), mainEntry);
    // Two changes are counted, the edited a.txt and the untracked new.txt. The branch has no
    // upstream, so ahead and behind are unset and not zero.
    GitWorktreeEntry linkedEntry{linked.path(), "feature", head, false, 2, std::nullopt, std::nullopt,
                                 true, true, std::nullopt};
    EXPECT_EQ(entryAt(linked.path()), linkedEntry);
    GitWorktreeEntry detachedEntry{detached.path(), std::nullopt, head, true, 0, std::nullopt, std::nullopt,
                                   false, true, std::nullopt};
    EXPECT_EQ(entryAt(detached.path()), detachedEntry);

    const GitWorktreeEntry gone = entryAt(root + "/deleted");
    // Branch and head can only come from the listing, because the status cannot run in a deleted
    // folder.
    EXPECT_EQ(gone.branchName, "doomed");
    EXPECT_EQ(gone.headShort, head);
    EXPECT_FALSE(gone.isAvailable);
    // Unset means not known; a zero would present the deleted worktree as one without changes.
    EXPECT_EQ(gone.dirtyFileCount, std::nullopt);
    ASSERT_TRUE(gone.errorSummary);
    EXPECT_TRUE(gone.errorSummary->contains(root + "/deleted")) << "git's own message: "
                                                                << gone.errorSummary->toStdString();

    EXPECT_EQ(loadGitWorktreeSnapshot(test::makeTempFolder()), std::nullopt) << "outside a repository";
}

} // namespace
} // namespace qm
