/*
 * Checks how git's output becomes a project's list of changed files, its branch line and its line
 * counts. Some tests feed hand-written records to the parsers; the others build a real repository,
 * change it with git and the shell, and compare what the loaders return. A path becomes a listed
 * name, with quotes or an arrow where needed, and gitCommandPath and gitStatusPaths turn that name
 * back into a path; both directions are checked. Each test that needs a repository creates its
 * own, so no state is shared. Within a test the order of commits, staging and later edits matters,
 * because it decides which kind a file gets.
 */
#include "probes/git_status.h"

#include "probes/git_worktrees.h"
#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestRepository;

// Each record goes through the parser and its listed name back through gitCommandPath, so a change
// to the quoting must be made on both sides. A change in the first column makes the entry staged
// whatever the second column holds: MM is staged, while a blank followed by M is modified. The
// same holds for renames, where R in the first column gives staged and R in the second gives
// renamed.
TEST(GitStatus, StatusColumnsGiveKindsAndNamesAreListedAsTheyAre)
{
    struct Case {
        QString record;
        GitFileStatus status;
        QString fileName;
    };
    // QStringLiteral takes its length from the array, so the NUL inside a rename record survives.
    // A plain conversion from a C string would stop at it and lose the old path.
    const Case cases[] = {
        {QStringLiteral("?? notes.txt"), GitFileStatus::untracked, "notes.txt"},
        {QStringLiteral("MM both.txt"), GitFileStatus::staged, "both.txt"},
        {QStringLiteral("A  new.txt"), GitFileStatus::staged, "new.txt"},
        {QStringLiteral(" M changed.txt"), GitFileStatus::modified, "changed.txt"},
        {QStringLiteral(" D gone.txt"), GitFileStatus::deleted, "gone.txt"},
        {QStringLiteral(" T typed.txt"), GitFileStatus::modified, "typed.txt"},
        {QStringLiteral(" M with space.txt"), GitFileStatus::modified, "with space.txt"},
        // A rename's current path comes first, the one it came from after it.
        {QStringLiteral("R  b c.txt\0a.txt"), GitFileStatus::staged, "a.txt -> b c.txt"},
        {QStringLiteral(" R new.txt\0old.txt"), GitFileStatus::renamed, "old.txt -> new.txt"},
        // Names that would read as a rename or break the line keep git's quotes.
        {QStringLiteral("?? a -> b.txt"), GitFileStatus::untracked, "\"a -> b.txt\""},
        {QStringLiteral("?? two\nlines"), GitFileStatus::untracked, "\"two\\nlines\""},
        {QStringLiteral("?? \"q\".txt"), GitFileStatus::untracked, "\"\\\"q\\\".txt\""},
    };
    for (const Case &c : cases) {
        // The closing NUL is added here because git -z ends its records with one; a rename
        // therefore has two, one after each path.
        const QList<GitStatusEntry> entries = parseGitStatus(c.record + u'\0');
        // Stops the test before entries[0] is read from a list that may be empty.
        ASSERT_EQ(entries.size(), 1) << c.record.toStdString();
        EXPECT_EQ(entries[0], (GitStatusEntry{c.fileName, c.status, QString()})) << c.record.toStdString();
        // mid(3) drops the two status columns and the blank, and section keeps what precedes the
        // first NUL. For the first rename that leaves "b c.txt", which must also come out of the
        // listed "a.txt -> b c.txt".
        EXPECT_EQ(gitCommandPath(entries[0].fileName), c.record.mid(3).section(u'\0', 0, 0)) << c.record.toStdString();
    }
    // Two status columns and a blank already fill three characters, so such a record has no name
    // to list.
    EXPECT_TRUE(parseGitStatus(QStringLiteral(" M \0?? \0")).isEmpty()) << "records of three characters are skipped";
    // An R calls for a second record with the old path, but here the text ends after the first
    // one, without even a closing NUL.
    EXPECT_EQ(parseGitStatus(u"R  only-new.txt").size(), 1) << "a cut-off rename keeps its entry";
}

TEST(GitStatus, NoiseFilesOfOperatingSystemsAreRecognised)
{
    // A name can be noise through its last part, as in assets/.DS_Store, or through a folder on
    // its way, as in .Trashes/x. Both kinds of slash separate the parts. A rename is judged by its
    // current path, and quoted names are decoded first, so the quoted Icon\r matches the real name
    // that ends in a carriage return.
    const QString noise[] = {".DS_Store", "assets/.DS_Store", "docs\\Thumbs.db", "img/._photo.jpg",
                             QStringLiteral("Icon\r"), ".Trashes/x", "vol/.Spotlight-V100/store",
                             "a.txt -> .DS_Store",
                             // git quotes names with spaces or control characters
                             "\"my folder/.DS_Store\"", "\"Icon\\r\"", "\"old name.txt\" -> \"x/Thumbs.db\""};
    for (const QString &path : noise)
        EXPECT_TRUE(isIgnorableGitNoisePath(path)) << path.toStdString();
    // Near misses must stay visible: a longer name around a noise name, a different case in
    // .trashes, and Icon without its carriage return.
    const QString kept[] = {"DS_Store.txt", "Thumbs.db.bak", "notes/.trashes", "Icon", "\"a b.txt\""};
    for (const QString &path : kept)
        EXPECT_FALSE(isIgnorableGitNoisePath(path)) << path.toStdString();
}

TEST(GitStatus, QuotedAndRenamedNamesGiveTheRealCurrentPath)
{
    struct Case {
        QString fileName;
        GitStatusPaths paths;
    };
    // The first path is the old name and stays unset unless the entry is a rename. Octal escapes
    // stand for bytes, not characters: \303\251 must be gathered as two bytes and decoded together
    // as UTF-8 to give one é. An arrow inside quotes belongs to the name, and a quote that is
    // never closed leaves the text as it stands.
    const Case cases[] = {
        {"plain.txt", {std::nullopt, "plain.txt"}},
        {"\"a b.txt\"", {std::nullopt, "a b.txt"}},
        {"\"caf\\303\\251.txt\"", {std::nullopt, QStringLiteral("caf\u00e9.txt")}},
        {"\"tab\\there \\\"q\\\"\"", {std::nullopt, "tab\there \"q\""}},
        {QStringLiteral("\"smile \U0001F600.txt\""), {std::nullopt, QStringLiteral("smile \U0001F600.txt")}},
        {"old.txt -> new.txt", {"old.txt", "new.txt"}},
        {"plain.txt -> \"p q.txt\"", {"plain.txt", "p q.txt"}},
        {"\"a b.txt\" -> \"c d.txt\"", {"a b.txt", "c d.txt"}},
        {"\"a -> b.txt\"", {std::nullopt, "a -> b.txt"}},
        {"\"unterminated", {std::nullopt, "\"unterminated"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gitStatusPaths(c.fileName), c.paths) << c.fileName.toStdString();
    // Of a rename only the current path is usable in a git command, since the old one is no longer
    // in the working tree.
    EXPECT_EQ(gitCommandPath(u"\"a b.txt\" -> \"c d.txt\""), "c d.txt");
}

TEST(GitStatus, RealRepositoryListsKindsAndSkipsNoise)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("keep.txt", "one\n");
    repo.write("gone.txt", "bye\n");
    repo.write("staged.txt", "s\n");
    repo.write("photos/cat.jpg", "x");
    // The four files must be committed before the edits below; otherwise git would report them as
    // untracked or added instead of modified, deleted or staged.
    repo.commitAll("start");
    repo.write("keep.txt", "one\ntwo\n");
    repo.remove("gone.txt");
    repo.write("staged.txt", "s2\n");
    // Only this file is staged, so it alone has its change in the first status column.
    repo.git({"add", "staged.txt"});
    repo.write("fresh.txt", "new\n");
    repo.write(".DS_Store", "x");
    // The folder photos holds a tracked file, so git reports this new file by its own path and not
    // as a whole untracked folder.
    repo.write("photos/._cat.jpg", "x");

    // git lists tracked changes by path, then untracked files; the noise files are gone.
    EXPECT_EQ(loadGitStatus(repo.path()), (QList<GitStatusEntry>{
                                              {"gone.txt", GitFileStatus::deleted, ""},
                                              {"keep.txt", GitFileStatus::modified, ""},
                                              {"staged.txt", GitFileStatus::staged, ""},
                                              {"fresh.txt", GitFileStatus::untracked, ""},
                                          }));
}

// Names with spaces, accents and arrows read as they are, and the line counts find
// their files under the same names.
TEST(GitStatus, RealRepositoryNamesAreUnquotedAndMatchTheirLineCounts)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("a b.txt", "1\n");
    repo.write(QStringLiteral("caf\u00e9.txt"), "1\n");
    repo.write("old name.txt", "1\n2\n3\n4\n5\n6\n7\n8\n");
    repo.commitAll("start");
    repo.write("a b.txt", "1\n2\n");
    repo.write(QStringLiteral("caf\u00e9.txt"), "2\n");
    // git mv also updates the index, so the rename is staged and its working file equals the
    // staged one.
    repo.git({"mv", "old name.txt", "new name.txt"});
    // The name itself contains the arrow that marks a rename, so the list has to keep it in quotes
    // to tell the two apart.
    repo.write("x -> y.txt", "new\n");

    EXPECT_EQ(loadGitStatus(repo.path()),
              (QList<GitStatusEntry>{
                  {"a b.txt", GitFileStatus::modified, ""},
                  {QStringLiteral("caf\u00e9.txt"), GitFileStatus::modified, ""},
                  {"old name.txt -> new name.txt", GitFileStatus::staged, ""},
                  {"\"x -> y.txt\"", GitFileStatus::untracked, ""},
              }));
    // The counts cover unstaged changes to tracked files, so the staged rename and the untracked
    // file are absent. "a b.txt" gained one line, giving 1 and 0; the other file had its only line
    // replaced, giving 1 and 1.
    EXPECT_EQ(loadGitDiffStats(repo.path()),
              (QList<GitDiffStatEntry>{{"a b.txt", 1, 0}, {QStringLiteral("caf\u00e9.txt"), 1, 1}}));
    EXPECT_EQ(gitCommandPath(u"\"x -> y.txt\""), "x -> y.txt");
}

// A name in another encoding (Latin-1 "café", as an old archive leaves it) shows with a
// replacement character and costs none of the other changes, nor the branch line that
// the same status output carries.
TEST(GitStatus, ANameThatIsNotUtf8IsListedLossilyBesideTheOthers)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("keep.txt", "one\n");
    // The inner printf puts the single byte 0xE9 into the file name. On its own that byte is not
    // valid UTF-8, which is what the test needs.
    test::shellOk("printf 'one\\n' > \"$(printf 'old\\351.txt')\"", repo.path());
    repo.commitAll("start");
    repo.write("keep.txt", "one\ntwo\n");
    // The first command appends a line to the tracked file, the second creates an untracked one,
    // so a name with such a byte is met in both kinds of record.
    test::shellOk("printf 'one\\ntwo\\n' > \"$(printf 'old\\351.txt')\"; printf x > \"$(printf 'caf\\351.txt')\"",
                  repo.path());
    repo.write("fresh.txt", "new\n");

    EXPECT_EQ(loadGitStatus(repo.path()), (QList<GitStatusEntry>{
                                              {"keep.txt", GitFileStatus::modified, ""},
                                              {QStringLiteral("old\uFFFD.txt"), GitFileStatus::modified, ""},
                                              {QStringLiteral("caf\uFFFD.txt"), GitFileStatus::untracked, ""},
                                              {"fresh.txt", GitFileStatus::untracked, ""},
                                          }));
    // Reads the branch from the header lines of the same output that carries the undecodable
    // names.
    EXPECT_EQ(gitBranchLine(parseGitWorktreeStatus(runGitStatus(repo.path()).stdout)), "main");
    // The lossy name here must equal the one in the status list, or the counts would not find
    // their entry.
    EXPECT_EQ(loadGitDiffStats(repo.path()),
              (QList<GitDiffStatEntry>{{"keep.txt", 1, 0}, {QStringLiteral("old\uFFFD.txt"), 1, 0}}));
}

// The list is read from porcelain v2 (which also serves the worktree's state) and must
// say what v1 says, git's own v1 being the judge: blanks, quotes, non-ASCII names, a
// line break, renames, conflicts, folders, and a project below the repository's top.
TEST(GitStatus, TheStatusReadAsV2GivesTheEntriesOfV1)
{
    const GitTestRepository repo = GitTestRepository::create();
    for (const char *name : {"plain.txt", "with space.txt", "old name.txt", "moved.txt", "conflict.txt", "sub/a.txt"})
        repo.write(name, "one\n");
    repo.commitAll("start");
    repo.git({"checkout", "--quiet", "-b", "other"});
    repo.write("conflict.txt", "other\n");
    repo.commitAll("other");
    // The dash returns to the branch that was checked out before, so both branches now change
    // conflict.txt from the same base.
    repo.git({"checkout", "--quiet", "-"});
    repo.write("conflict.txt", "main\n");
    repo.commitAll("main");
    // The merge is meant to stop with a conflict and then exits with an error, hence tryGit and
    // not git.
    repo.tryGit({"merge", "--quiet", "other"});
    repo.write("plain.txt", "two\n");
    repo.write("with space.txt", "two\n");
    repo.git({"mv", "old name.txt", "new name.txt"});
    // A move into another folder makes the old and new path differ in more than the last part.
    repo.git({"mv", "moved.txt", "sub/moved.txt"});
    repo.write(QStringLiteral("caf\u00e9 \"quoted\".txt"), "x");
    repo.write("a -> b", "x");
    // With git's default settings a folder holding only untracked files is reported as one entry,
    // fresh/, without the file inside.
    repo.write("fresh/inner.txt", "x");
    repo.write("sub/b c.txt", "x");
    repo.write("two\nlines.txt", "x");

    const QString v1 = repo.git({"status", "--porcelain=v1", "-z"});
    // These two checks make sure the repository really has a conflict and a staged rename; without
    // them the comparison below could pass without covering either.
    ASSERT_TRUE(v1.contains(u"UU conflict.txt")) << v1.toStdString();
    ASSERT_TRUE(v1.contains(u"R  sub/moved.txt")) << v1.toStdString();
    // Both folders are held against the same v1 text, so the paths must count from the
    // repository's top even when git runs in sub: "sub/b c.txt" and not "b c.txt".
    for (const QString &folder : {repo.path(), repo.filePath("sub")}) {
        const CommandResult v2 = runGitStatus(folder);
        ASSERT_TRUE(v2.succeeded());
        // Compares the converted text itself, so a wrong column or a swapped rename pair shows
        // here even if the parsed entries would hide it.
        EXPECT_EQ(porcelainV1FromV2(v2.stdout), v1) << folder.toStdString();
        EXPECT_EQ(loadGitStatus(folder), parseGitStatus(v1)) << folder.toStdString();
    }
}

TEST(GitStatus, ListIsCutAtSixtyEntriesInGitsOrder)
{
    const GitTestRepository repo = GitTestRepository::create();
    // seq -w pads the numbers to 01 through 61, so git's order by name is also the order by number
    // and the entry cut off is f61.txt.
    test::shellOk("for i in $(seq -w 1 61); do echo x > f$i.txt; done", repo.path());
    QList<GitStatusEntry> entries = loadGitStatus(repo.path());
    ASSERT_EQ(entries.size(), 60);
    EXPECT_EQ(entries.first().fileName, "f01.txt");
    EXPECT_EQ(entries.last().fileName, "f60.txt");

    repo.remove("f61.txt");
    EXPECT_EQ(loadGitStatus(repo.path()).size(), 60) << "exactly sixty are all shown";
}

TEST(GitStatus, UntrackedFilesKeepTheirOwnSixtyBehindSixtyChanges)
{
    // Git lists untracked files last: behind 61 changes they still come, up to sixty.
    const GitTestRepository repo = GitTestRepository::create();
    // One file more than the limit of sixty is committed, so that the changes alone would fill the
    // list.
    test::shellOk("for i in $(seq -w 1 61); do echo x > m$i.c; done", repo.path());
    repo.commitAll(QStringLiteral("files"));
    // Appending to the 61 committed files makes them modified; the 62 new ones stay untracked.
    // Each group exceeds sixty, so both limits are reached in one listing.
    test::shellOk("for i in $(seq -w 1 61); do echo y >> m$i.c; done; for i in $(seq -w 1 62); do echo n > new$i.txt; done",
                  repo.path());
    const QList<GitStatusEntry> entries = loadGitStatus(repo.path());
    QStringList names;
    qsizetype untracked = 0;
    for (const GitStatusEntry &entry : entries) {
        names.append(entry.fileName);
        untracked += entry.status == GitFileStatus::untracked ? 1 : 0;
    }
    // 61 changes are cut to 60 and 62 untracked files to 60, which makes 120. Index 59 is the last
    // change and index 60 the first untracked file.
    ASSERT_EQ(entries.size(), 120);
    EXPECT_EQ(untracked, 60);
    EXPECT_EQ(names.at(59), "m60.c");
    EXPECT_EQ(names.at(60), "new01.txt");
    EXPECT_EQ(names.last(), "new60.txt");
}

// The branch line as its own git commands give it and as the status's branch header gives it.
void expectBranchLine(const QString &path, const std::optional<QString> &expected, const char *what)
{
    EXPECT_EQ(loadGitBranch(path), expected) << what;
    const CommandResult status = runGitStatus(path);
    // A failed status counts as no branch, the same answer loadGitBranch must give outside a
    // repository.
    const std::optional<QString> fromStatus =
        status.succeeded() ? gitBranchLine(parseGitWorktreeStatus(status.stdout)) : std::nullopt;
    EXPECT_EQ(fromStatus, expected) << what << ", from the status";
}

TEST(GitStatus, BranchLineShowsDistanceFromUpstreamOnlyWhenThereIsOne)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.git({"checkout", "--quiet", "-b", "feature/x"});
    // The branch exists only as the name HEAD points to, with no commit behind it, so the name
    // must not be obtained by resolving a commit.
    expectBranchLine(repo.path(), "feature/x", "before the first commit");
    repo.commitFile("a.txt", "a", "first");
    expectBranchLine(repo.path(), "feature/x", "no upstream");

    repo.addUpstream();
    expectBranchLine(repo.path(), "feature/x", "level with upstream");

    repo.commitFile("b.txt", "b", "second");
    repo.commitFile("c.txt", "c", "third");
    repo.commitFile("d.txt", "d", "fourth");
    expectBranchLine(repo.path(), QStringLiteral("feature/x \u21913 \u21930"), "ahead");

    // The push moves the upstream up to the local branch; dropping two commits afterwards leaves
    // the branch 0 ahead and 2 behind.
    repo.git({"push", "--quiet"});
    repo.git({"reset", "--quiet", "--hard", "HEAD~2"});
    expectBranchLine(repo.path(), QStringLiteral("feature/x \u21910 \u21932"), "behind");

    repo.git({"checkout", "--quiet", "--detach"});
    expectBranchLine(repo.path(), std::nullopt, "detached HEAD");
    expectBranchLine(test::makeTempFolder(), std::nullopt, "outside a repository");
}

TEST(GitStatus, BranchLineReadsOddCountsAsZero)
{
    EXPECT_EQ(gitBranchLine("main", std::nullopt), "main");
    EXPECT_EQ(gitBranchLine("main", "4\n"), "main");
    // The first field is the count behind and the second the count ahead, the reverse of the order
    // shown. The unreadable x becomes 0 behind and the 2 stands after the up arrow.
    EXPECT_EQ(gitBranchLine("main", "x\t2\n"), QStringLiteral("main \u21912 \u21930"));
    EXPECT_EQ(gitBranchLine("main", "0 0"), "main");
}

TEST(GitStatus, DiffSummaryAndStatsCoverUnstagedChanges)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("text.txt", "1\n2\n3\n");
    // The length is given because the data starts with a NUL, which would end a C string. That NUL
    // also makes git treat the file as binary.
    repo.write("image.bin", QByteArray("\0\1\2", 3));
    repo.commitAll("start");
    EXPECT_EQ(loadGitDiffSummary(repo.path()), std::nullopt) << "clean tree";
    EXPECT_TRUE(loadGitDiffStats(repo.path()).isEmpty());

    repo.write("text.txt", "1\n3\n4\n5\n");
    repo.write("image.bin", QByteArray("\0\3", 2));
    const std::optional<QString> summary = loadGitDiffSummary(repo.path());
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->startsWith(u"image.bin")) << summary->toStdString();
    EXPECT_TRUE(summary->endsWith(u"2 files changed, 2 insertions(+), 1 deletion(-)")) << summary->toStdString();
    // Git has no line counts for a binary file, so image.bin is listed with zeros instead of being
    // left out.
    EXPECT_EQ(loadGitDiffStats(repo.path()),
              (QList<GitDiffStatEntry>{{"image.bin", 0, 0}, {"text.txt", 2, 1}}));

    // Once everything is staged, the working tree equals the index and the unstaged diff is empty.
    repo.git({"add", "--all"});
    EXPECT_EQ(loadGitDiffSummary(repo.path()), std::nullopt) << "staged changes only";
    EXPECT_TRUE(loadGitDiffStats(repo.path()).isEmpty());

    const QString outside = test::makeTempFolder();
    EXPECT_EQ(loadGitDiffSummary(outside), std::nullopt);
    EXPECT_TRUE(loadGitDiffStats(outside).isEmpty());
    EXPECT_TRUE(loadGitStatus(outside).isEmpty());
}

TEST(GitStatus, NumstatRecordsOfOtherShapesAreSkipped)
{
    // An octal escape takes at most three digits, so \0003 is a NUL followed by the digit 3. The
    // logo's dashes become zeros and the .DS_Store record is dropped as noise. A rename has
    // nothing after its second tab and gives the old and new path as the next two records; the
    // last one ends after its old path and is dropped. A tab in a name brings quotes.
    EXPECT_EQ(parseGitDiffStats(QStringLiteral("-\t-\tlogo.png\0003\t1\0007\t0\tdocs/.DS_Store\0005\t2\t\0old a\0new a\0"
                                               "1\t1\ttab\there\0002\t0\t\0cut")),
              (QList<GitDiffStatEntry>{{"logo.png", 0, 0}, {"old a -> new a", 5, 2}, {"\"tab\\there\"", 1, 1}}));
}

} // namespace
} // namespace qm
