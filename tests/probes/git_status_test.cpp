#include "probes/git_status.h"

#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestRepository;

TEST(GitStatus, StatusColumnsGiveKindsAndNamesStayAsGitPrintsThem)
{
    struct Case {
        QString line;
        GitFileStatus status;
        QString fileName;
    };
    const Case cases[] = {
        {"?? notes.txt", GitFileStatus::untracked, "notes.txt"},
        {"MM both.txt", GitFileStatus::staged, "both.txt"},
        {"A  new.txt", GitFileStatus::staged, "new.txt"},
        {" M changed.txt", GitFileStatus::modified, "changed.txt"},
        {" D gone.txt", GitFileStatus::deleted, "gone.txt"},
        {" T typed.txt", GitFileStatus::modified, "typed.txt"},
        {"R  a.txt -> b.txt", GitFileStatus::staged, "a.txt -> b.txt"},
        {" M \"with space.txt\"", GitFileStatus::modified, "\"with space.txt\""},
    };
    for (const Case &c : cases) {
        const QList<GitStatusEntry> entries = parseGitStatus(c.line);
        ASSERT_EQ(entries.size(), 1) << c.line.toStdString();
        EXPECT_EQ(entries[0], (GitStatusEntry{c.fileName, c.status, QString()})) << c.line.toStdString();
    }
    EXPECT_TRUE(parseGitStatus(u" M \n?? \r\n").isEmpty()) << "lines of three characters are skipped";
}

TEST(GitStatus, NoiseFilesOfOperatingSystemsAreRecognised)
{
    const QString noise[] = {".DS_Store", "assets/.DS_Store", "docs\\Thumbs.db", "img/._photo.jpg",
                             QStringLiteral("Icon\r"), ".Trashes/x", "vol/.Spotlight-V100/store",
                             "a.txt -> .DS_Store",
                             // git quotes names with spaces or control characters
                             "\"my folder/.DS_Store\"", "\"Icon\\r\"", "\"old name.txt\" -> \"x/Thumbs.db\""};
    for (const QString &path : noise)
        EXPECT_TRUE(isIgnorableGitNoisePath(path)) << path.toStdString();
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
    EXPECT_EQ(gitCommandPath(u"\"a b.txt\" -> \"c d.txt\""), "c d.txt");
}

TEST(GitStatus, RealRepositoryListsKindsAndSkipsNoise)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("keep.txt", "one\n");
    repo.write("gone.txt", "bye\n");
    repo.write("staged.txt", "s\n");
    repo.write("photos/cat.jpg", "x");
    repo.commitAll("start");
    repo.write("keep.txt", "one\ntwo\n");
    repo.remove("gone.txt");
    repo.write("staged.txt", "s2\n");
    repo.git({"add", "staged.txt"});
    repo.write("fresh.txt", "new\n");
    repo.write(".DS_Store", "x");
    repo.write("photos/._cat.jpg", "x");

    // git lists tracked changes by path, then untracked files; the noise files are gone.
    EXPECT_EQ(loadGitStatus(repo.path()), (QList<GitStatusEntry>{
                                              {"gone.txt", GitFileStatus::deleted, ""},
                                              {"keep.txt", GitFileStatus::modified, ""},
                                              {"staged.txt", GitFileStatus::staged, ""},
                                              {"fresh.txt", GitFileStatus::untracked, ""},
                                          }));
}

TEST(GitStatus, ListIsCutAtSixtyEntriesInGitsOrder)
{
    const GitTestRepository repo = GitTestRepository::create();
    test::shellOk("for i in $(seq -w 1 61); do echo x > f$i.txt; done", repo.path());
    QList<GitStatusEntry> entries = loadGitStatus(repo.path());
    ASSERT_EQ(entries.size(), 60);
    EXPECT_EQ(entries.first().fileName, "f01.txt");
    EXPECT_EQ(entries.last().fileName, "f60.txt");

    repo.remove("f61.txt");
    EXPECT_EQ(loadGitStatus(repo.path()).size(), 60) << "exactly sixty are all shown";
}

TEST(GitStatus, BranchLineShowsDistanceFromUpstreamOnlyWhenThereIsOne)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.commitFile("a.txt", "a", "first");
    repo.git({"checkout", "--quiet", "-b", "feature/x"});
    EXPECT_EQ(loadGitBranch(repo.path()), "feature/x") << "no upstream";

    repo.addUpstream();
    EXPECT_EQ(loadGitBranch(repo.path()), "feature/x") << "level with upstream";

    repo.commitFile("b.txt", "b", "second");
    repo.commitFile("c.txt", "c", "third");
    repo.commitFile("d.txt", "d", "fourth");
    EXPECT_EQ(loadGitBranch(repo.path()), QStringLiteral("feature/x \u21913 \u21930"));

    repo.git({"push", "--quiet"});
    repo.git({"reset", "--quiet", "--hard", "HEAD~2"});
    EXPECT_EQ(loadGitBranch(repo.path()), QStringLiteral("feature/x \u21910 \u21932"));

    repo.git({"checkout", "--quiet", "--detach"});
    EXPECT_EQ(loadGitBranch(repo.path()), std::nullopt) << "detached HEAD";
    EXPECT_EQ(loadGitBranch(test::makeTempFolder()), std::nullopt) << "outside a repository";
}

TEST(GitStatus, BranchLineReadsOddCountsAsZero)
{
    EXPECT_EQ(gitBranchLine("main", std::nullopt), "main");
    EXPECT_EQ(gitBranchLine("main", "4\n"), "main");
    EXPECT_EQ(gitBranchLine("main", "x\t2\n"), QStringLiteral("main \u21912 \u21930"));
    EXPECT_EQ(gitBranchLine("main", "0 0"), "main");
}

TEST(GitStatus, DiffSummaryAndStatsCoverUnstagedChanges)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.write("text.txt", "1\n2\n3\n");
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
    EXPECT_EQ(loadGitDiffStats(repo.path()),
              (QList<GitDiffStatEntry>{{"image.bin", 0, 0}, {"text.txt", 2, 1}}));

    repo.git({"add", "--all"});
    EXPECT_EQ(loadGitDiffSummary(repo.path()), std::nullopt) << "staged changes only";
    EXPECT_TRUE(loadGitDiffStats(repo.path()).isEmpty());

    const QString outside = test::makeTempFolder();
    EXPECT_EQ(loadGitDiffSummary(outside), std::nullopt);
    EXPECT_TRUE(loadGitDiffStats(outside).isEmpty());
    EXPECT_TRUE(loadGitStatus(outside).isEmpty());
}

TEST(GitStatus, NumstatLinesOfOtherShapesAreSkipped)
{
    EXPECT_EQ(parseGitDiffStats(u"-\t-\tlogo.png\n3\t1\n7\t0\tdocs/.DS_Store\n5\t2\told => new\n"),
              (QList<GitDiffStatEntry>{{"logo.png", 0, 0}, {"old => new", 5, 2}}));
}

} // namespace
} // namespace qm
