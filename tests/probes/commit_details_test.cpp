#include "probes/commit_details.h"

#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {

void PrintTo(const CommitStatTotals &totals, std::ostream *out)
{
    *out << '{' << totals.filesChanged << " files +" << totals.insertions << " -" << totals.deletions << '}';
}

namespace {

using test::GitTestAuthor;
using test::GitTestRepository;

TEST(CommitDetails, StatTotalsComeFromTheClosingLine)
{
    struct Case {
        QString output;
        CommitStatTotals totals;
    };
    const Case cases[] = {
        {" a.txt | 12 +++++-----\n b.txt | 2 +-\n 3 files changed, 10 insertions(+), 2 deletions(-)\n", {3, 10, 2}},
        {" a.txt | 1 +\n 1 file changed, 1 insertion(+)\n", {1, 1, 0}},
        {" 1 file changed, 4 deletions(-)\n\n", {1, 0, 4}},
        {"commit abc\nMerge: 1 2\n\n    Merge branch 'x'\n", {0, 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseCommitStatTotals(c.output), c.totals) << c.output.toStdString();
}

TEST(CommitDetails, SummaryKeepsTheMessageShapeAndReadsRefs)
{
    const std::optional<CommitSummary> summary = parseCommitSummary(
        u"0123456789abcdef0123456789abcdef01234567\nAnn Author\n2024-03-05T14:30:00+01:00\n"
        "Subject line\n\nBody paragraph.\n\n\n---REFS---\nHEAD -> main, origin/main,tag: v1.2\n");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->fullHash, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(summary->shortHash, "0123456");
    EXPECT_EQ(summary->author, "Ann Author");
    EXPECT_EQ(summary->authorDate, Date::fromIso8601(u"2024-03-05T13:30:00Z"));
    EXPECT_EQ(summary->body, "Subject line\n\nBody paragraph.");
    EXPECT_EQ(summary->refs, (QStringList{"HEAD -> main", "origin/main", "tag: v1.2"}));

    const std::optional<CommitSummary> marked =
        parseCommitSummary(u"h\nA\n2024-03-05 14:30\nSubject\n---REFS---\nnot refs\n---REFS---\nmain\n");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->authorDate, std::nullopt) << "not an internet date-time";
    EXPECT_EQ(marked->body, "Subject") << "a marker line inside the message ends it";
    EXPECT_EQ(marked->refs, QStringList{"not refs"});

    EXPECT_EQ(parseCommitSummary(u"h\nA\n2024-03-05T14:30:00Z"), std::nullopt);
}

TEST(CommitDetails, WebAddressOfRemotesWithoutCredentials)
{
    struct Case {
        QString remote;
        std::optional<QString> web;
    };
    const Case cases[] = {
        {"git@host:team/app.git", "https://host/team/app"},
        {"https://host/team/app.git\n", "https://host/team/app"},
        {"http://host:8080/team/app", "http://host:8080/team/app"},
        {"https://user:token@host/team/app.git", "https://host/team/app"},
        {"https://ghp_secret@host/team/app", "https://host/team/app"},
        {"https://user@name:p@ss@host", "https://host"},
        {"ssh://git@host/team/app.git", std::nullopt},
        {"/srv/git/app.git", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(webAddressFromRemoteAddress(c.remote), c.web) << c.remote.toStdString();
}

TEST(CommitDetails, RealCommitsGiveSummaryDiffAndTotals)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.commitFile("a.txt", "one\n", "Base");
    repo.write("a.txt", "one\ntwo\n");
    const QString hash = repo.commitAll("Add two\n\nBecause one is lonely.\n", GitTestAuthor{"Ann", "ann@example.com"},
                                        "2024-03-05T14:30:00Z");
    repo.git({"tag", "v1.2"});
    repo.git({"remote", "add", "origin", "git@host:team/app.git"});

    const std::optional<CommitSummary> summary = loadCommitSummary(hash, repo.path());
    ASSERT_TRUE(summary);
    CommitSummary expected{hash, hash.left(7), "Ann", Date::fromIso8601(u"2024-03-05T14:30:00Z"),
                           "Add two\n\nBecause one is lonely.", {"HEAD -> main", "tag: v1.2"}, 1, 1, 0,
                           "https://host/team/app"};
    EXPECT_EQ(*summary, expected);

    const CommitDiffResult diff = loadCommitDiff(hash, repo.path());
    EXPECT_TRUE(diff.diff.startsWith("commit " + hash)) << diff.diff.toStdString();
    EXPECT_TRUE(diff.diff.contains("\n+two\n")) << diff.diff.toStdString();
    EXPECT_EQ((CommitStatTotals{diff.filesChanged, diff.insertions, diff.deletions}), (CommitStatTotals{1, 1, 0}));
}

TEST(CommitDetails, CommitsWithoutRefsAndUnknownHashes)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.commitFile("a.txt", "a\n", "base");
    const QString orphaned = repo.commitFile("b.txt", "b\n", "left behind");
    repo.git({"reset", "--quiet", "--hard", "HEAD~1"});

    const std::optional<CommitSummary> unreferenced = loadCommitSummary(orphaned, repo.path());
    ASSERT_TRUE(unreferenced);
    EXPECT_TRUE(unreferenced->refs.isEmpty());
    EXPECT_EQ(unreferenced->remoteURL, std::nullopt) << "no origin";

    EXPECT_EQ(loadCommitSummary("0000000", repo.path()), std::nullopt);
    EXPECT_EQ(loadCommitDiff("0000000", repo.path()), (CommitDiffResult{"Failed to load diff.", 0, 0, 0}));
    EXPECT_EQ(loadCommitSummary(orphaned, test::makeTempFolder()), std::nullopt) << "outside a repository";
}

} // namespace
} // namespace qm
