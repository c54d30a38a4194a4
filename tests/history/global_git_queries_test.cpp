#include "history/global_git_activity_service.h"
#include "history/global_git_queries.h"
#include "probes/git_status.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

Date at(const char *iso)
{
    return *Date::fromIso8601(QString::fromLatin1(iso));
}

TEST(GlobalGitQueries, RangeOptionsAreUtcWholeSecondsWithUntilOnlyForAClosedRange)
{
    const Date since = at("2024-03-01T00:00:00.750Z");
    EXPECT_EQ(gitDateRangeArguments({since, std::nullopt}), QStringList{QStringLiteral("--since=2024-03-01T00:00:00Z")});
    EXPECT_EQ(gitDateRangeArguments({since, at("2024-03-02T00:00:00+01:00")}),
              (QStringList{QStringLiteral("--since=2024-03-01T00:00:00Z"), QStringLiteral("--until=2024-03-01T23:00:00Z")}));
}

TEST(GlobalGitQueries, ActivityKeysDifferExactlyWhenPathOrDatesDiffer)
{
    const GlobalGitActivityDateRange open{at("2024-03-01T00:00:00Z"), std::nullopt};
    const GlobalGitActivityDateRange closed{open.since, at("2024-03-02T00:00:00Z")};
    EXPECT_EQ(GlobalGitActivityService::activityCacheKey(QStringLiteral("/r"), open), QStringLiteral("/r|1709251200.0|open"));
    EXPECT_EQ(GlobalGitActivityService::activityCacheKey(QStringLiteral("/r"), closed),
              QStringLiteral("/r|1709251200.0|1709337600.0"));
    const GlobalGitActivityDateRange fractional{open.since.addingSeconds(0.25), std::nullopt};
    EXPECT_NE(GlobalGitActivityService::activityCacheKey(QStringLiteral("/r"), fractional),
              GlobalGitActivityService::activityCacheKey(QStringLiteral("/r"), open));
}

TEST(GlobalGitQueries, SplitsOutputAtEveryLineBreakAndDropsEmptyLines)
{
    const QString output = QStringLiteral("a\r\nb\rc\u2028d\n\n\u0085e\x0b");
    QStringList lines;
    for (QStringView line : gitOutputLines(output))
        lines << line.toString();
    EXPECT_EQ(lines, (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(GlobalGitQueries, RecentCommitsKeepTheHashAsPrintedTrimTheSubjectAndSkipBadLines)
{
    const QString output = QStringLiteral("abc1 \x1f" "1709280000\x1f  Fix the parser  \n"
                                          "def2\x1f" "1709270000.5\x1f\x1f" "extra\n"
                                          "only\x1ftwo\n"
                                          "bad\x1fnot-a-time\x1fsubject\n");
    const QList<GlobalGitCommitActivity> commits = parseRecentCommits(output, QStringLiteral("/r/app"), QStringLiteral("app"));
    ASSERT_EQ(commits.size(), 2);
    EXPECT_EQ(commits[0], (GlobalGitCommitActivity{"/r/app", "app", "abc1 ", "Fix the parser", at("2024-03-01T08:00:00Z")}));
    EXPECT_EQ(commits[0].id(), QStringLiteral("/r/app:abc1 "));
    EXPECT_EQ(commits[1].subject, QString());
    EXPECT_EQ(commits[1].authoredAt, Date::fromSecondsSince1970(1709270000.5));
}

TEST(GlobalGitQueries, CountsAndTimestampsReadNumbersAndSkipTheRest)
{
    struct Case {
        const char *output;
        qint64 count;
    };
    for (const Case &c : {Case{"12\n", 12}, Case{" +3 ", 3}, Case{"", 0}, Case{"x", 0}, Case{"1.5", 0}})
        EXPECT_EQ(parseCommitCount(QString::fromLatin1(c.output)), c.count) << c.output;

    EXPECT_EQ(parseCommitTimestamps(QStringLiteral(" 1709280000\t\nfoo\n\n1709270000.5\nnan\n")),
              (QList<Date>{at("2024-03-01T08:00:00Z"), Date::fromSecondsSince1970(1709270000.5)}));
}

TEST(GlobalGitQueries, LineTotalsSkipBinaryEntriesNoiseFilesAndMalformedLines)
{
    const QString numstat = QStringLiteral("12\t3\tsrc/main.c\n"
                                           "-\t-\tassets/logo.png\n"
                                           "12\t3\tdeep/folder/.DS_Store\n"
                                           "7\t1\tshots\\._scan.png\n"
                                           "\t3\tnumberless.c\n"
                                           "4\t2\n"
                                           "5\t1\tsrc/{old.c => new.c}\n"
                                           "1\t1\tsrc/main.c\n");
    EXPECT_EQ(parseLineTotals(numstat), (GitLineTotals{18, 5}));
    EXPECT_EQ(parseLineTotals(QString()), (GitLineTotals{0, 0}));
}

TEST(GlobalGitQueries, NoisePathsAreOperatingSystemClutterOnly)
{
    struct Case {
        QString path;
        bool noise;
    };
    const Case cases[] = {
        {".DS_Store", true},
        {"a/b/.DS_Store", true},
        {" Thumbs.db ", true},
        {"docs/._notes.md", true},
        {"shots\\._scan.png", true},
        {".Spotlight-V100/store.db", true},
        {"x/.Trashes/501/old.txt", true},
        {"src/main.c", false},
        {"Icon", false},
        {".ds_store", false},
        {"thumbs.db", false},
        {"DS_Store.md", false},
        {"_config.yml", false},
        {"a._b", false},
        {"", false},
        {"///", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isIgnorableGitNoisePath(c.path), c.noise) << c.path.toStdString();
}

TEST(GlobalGitQueries, WorkingTreeGivesBranchUnlessDetachedAndCountsEveryEntryLine)
{
    struct Case {
        QString output;
        std::optional<QString> branch;
        qint64 dirty;
    };
    const QString entries = QStringLiteral("1 .M N... 100644 100644 100644 a a src/a.c\n"
                                           "2 R. N... 100644 100644 100644 a a R100 new.c\told.c\n"
                                           "u UU N... 100644 100644 100644 100644 a b c both.c\n"
                                           "? scratch.txt\n");
    const Case cases[] = {
        {"# branch.oid abc\n# branch.head main\n# branch.upstream origin/main\n# branch.ab +1 -0\n" + entries, "main", 4},
        {"# branch.oid abc\n# branch.head (detached)\n" + entries, std::nullopt, 4},
        {"# branch.oid (initial)\n# branch.head (unknown)\n", std::nullopt, 0},
        {"# branch.head  feature/x \n", "feature/x", 0},
        {"", std::nullopt, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseWorkingTreeStatus(c.output), (WorkingTreeStatus{c.branch, c.dirty})) << c.output.toStdString();
}

} // namespace
} // namespace qm
