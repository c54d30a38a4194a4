/*
 * Checks how the commits of the current user are picked from a repository's log.
 * gitAuthorFilterArguments turns the configured identity and the recent authors, which
 * parseGitAuthorIdentities reads from git output, into an --author argument. loadGitInfo takes a
 * function that finds the repository root, and its history is a graph log limited by a number of
 * commits. The repository tests pass plainGitRoot for this and reduce the graph to its subjects
 * before comparing.
 */
#include "probes/git_history.h"

#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GitTestAuthor;
using test::GitTestRepository;

// The top level as git reports it, without the coding-agent worktree rule.
std::pair<std::optional<QString>, std::optional<QString>> plainGitRoot(const QString &path)
{
    const CommandResult result = runCommand({"git", "-C", path, "rev-parse", "--show-toplevel"}, 8);
    // Outside a work tree git exits with an error, and the empty pair tells loadGitInfo that there
    // is no repository.
    if (result.exitCode != 0)
        return {};
    // git ends the path with a line break, which would otherwise become part of it. The second
    // value is what arrives as canonicalProjectPath, and this finder leaves it empty.
    return {result.stdout.trimmed(), std::nullopt};
}

// The subjects of the commit lines of a graph log, in order.
QStringList subjects(const QStringList &history)
{
    // Matches graph characters, a hash, a date and then the first word of the subject. Lines that
    // only draw branches do not match. Subjects in these tests are therefore single words joined
    // by hyphens; one with spaces would be cut at the first.
    static const QRegularExpression commitLine(QStringLiteral("^[*|\\\\/ ]+ [0-9a-f]{7,} \\d{4}-\\d{2}-\\d{2} (\\S+)"));
    QStringList result;
    for (const QString &line : history) {
        const QRegularExpressionMatch match = commitLine.match(line);
        if (match.hasMatch())
            result.append(match.captured(1));
    }
    return result;
}

TEST(GitHistory, AuthorFilterPrefersConfiguredEmailThenRecentAuthors)
{
    const QList<GitAuthorIdentity> recent{{"", "Nameless Mail"}, {"zoe@example.com", "zoe smith"},
                                          {"other@example.com", "Other"}};
    struct Case {
        const char *what;
        std::optional<QString> email;
        std::optional<QString> name;
        QList<GitAuthorIdentity> recent;
        QStringList expected;
    };
    const Case cases[] = {
        {"configured e-mail wins", "me@example.com", "Zo\u00eb Smith", recent, {"--author=<me@example.com>"}},
        {"name matched without case and accents", std::nullopt, QStringLiteral("Zo\u00eb Smith"), recent,
         {"--author=<zoe@example.com>"}},
        {"unmatched name takes the newest e-mail", std::nullopt, "Someone Else",
         {{"", "Someone"}, {"other@example.com", "Other"}, {"zoe@example.com", "zoe smith"}},
         {"--author=<other@example.com>"}},
        {"without e-mails the configured name", std::nullopt, "Dr. J. (Jay) Doe", {{"", "Someone"}},
         {"--author=Dr\\. J\\. (Jay) Doe"}},
        {"without anything configured the newest name", std::nullopt, std::nullopt,
         {{"", "a*b [c] ^x$ \\y"}, {"", "Second"}}, {"--author=a\\*b \\[c\\] \\^x\\$ \\\\y"}},
        {"nothing known: no restriction", std::nullopt, std::nullopt, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gitAuthorFilterArguments(c.email, c.name, c.recent), c.expected) << c.what;
}

TEST(GitHistory, AuthorIdentitiesAreDistinctInOrderOfFirstAppearance)
{
    // Some literals are split after \x1f because a hex escape takes in all hex digits that follow:
    // "\x1fAnn" would read the A as part of the character.
    const QString output = QStringLiteral("a@x\x1f" "Ann\n"
                                          " b@x \x1f Bob \x1f extra\n"
                                          "a@x\x1f" "Ann\n"
                                          "\x1f\n"
                                          "no separator\n"
                                          "\x1f" "Nameonly\n");
    // The fields are trimmed and a third one is ignored. The repeated a@x is dropped, as are the
    // line with both fields empty and the line without a separator, but a name without an e-mail
    // is kept.
    EXPECT_EQ(parseGitAuthorIdentities(output),
              (QList<GitAuthorIdentity>{{"a@x", "Ann"}, {"b@x", "Bob"}, {"", "Nameonly"}}));
}

TEST(GitHistory, HistoryHoldsOnlyTheUsersCommitsAcrossLocalBranches)
{
    const GitTestRepository repo = GitTestRepository::create();
    const GitTestAuthor me{"Me", "me@example.com"};
    const GitTestAuthor other{"Other", "other@example.com"};
    // This address selects the commits. The authors are passed to commitFile separately, so
    // "theirs" can be made in the same repository.
    repo.git({"config", "user.email", "me@example.com"});
    repo.commitFile("a.txt", "a", "mine-first", me, "2024-03-01T10:00:00Z");
    repo.commitFile("b.txt", "b", "theirs", other, "2024-03-02T10:00:00Z");
    repo.git({"checkout", "--quiet", "-b", "side"});
    repo.commitFile("c.txt", "c", "mine-on-side", me, "2024-03-03T10:00:00Z");
    // Back on main, mine-on-side can be reached only from the branch side. A log of HEAD alone
    // would miss it.
    repo.git({"checkout", "--quiet", "main"});

    const GitInfo info = loadGitInfo(repo.path(), 28, plainGitRoot);
    EXPECT_EQ(info.gitRootPath, repo.path());
    EXPECT_EQ(info.canonicalProjectPath, std::nullopt);
    // The fixed dates decide the order, newest first.
    EXPECT_EQ(subjects(info.gitHistory), (QStringList{"mine-on-side", "mine-first"}));
    EXPECT_TRUE(info.gitHistory.first().contains(u" 2024-03-03 mine-on-side (side)")) << info.gitHistory.first().toStdString();
}

TEST(GitHistory, AuthorNameWithDotsAndParenthesesMatchesLiterally)
{
    // No global identity and no e-mails: the log is filtered by the configured name.
    test::ScopedEnvironmentVariable noGlobalConfig("GIT_CONFIG_GLOBAL", QByteArray("/dev/null"));
    const GitTestRepository repo = GitTestRepository::create();
    // Only the name is set. An e-mail in the configuration or in a recent commit would take
    // precedence, which is why the commits below have empty addresses.
    repo.git({"config", "user.name", "Dr. J. (Jay) Doe"});
    repo.commitFile("a.txt", "a", "mine-1", {"Dr. J. (Jay) Doe", ""});
    // With the dots left unescaped, "Dr. J. (Jay) Doe" would match this name too, since a dot
    // stands for any character.
    repo.commitFile("b.txt", "b", "lookalike", {"Drx Jx (Jay) Doe", ""});
    repo.commitFile("c.txt", "c", "mine-2", {"Dr. J. (Jay) Doe", ""});

    EXPECT_EQ(subjects(loadGitInfo(repo.path(), 28, plainGitRoot).gitHistory), (QStringList{"mine-2", "mine-1"}));
}

TEST(GitHistory, LimitCountsCommitsNotGraphLines)
{
    const GitTestRepository repo = GitTestRepository::create();
    repo.git({"config", "user.email", GitTestAuthor().email}); // the merge's author too
    repo.commitFile("a.txt", "a", "base");
    repo.git({"checkout", "--quiet", "-b", "topic"});
    repo.commitFile("t.txt", "t", "topic-work");
    repo.git({"checkout", "--quiet", "main"});
    // This commit makes main and topic diverge, so the merge has two real lines of work to draw.
    repo.commitFile("m.txt", "m", "main-work");
    repo.git({"merge", "--quiet", "--no-ff", "-m", "merge-topic", "topic"});

    const QStringList history = loadGitInfo(repo.path(), 3, plainGitRoot).gitHistory;
    // Four commits exist and the limit is 3. The merge adds lines that hold only graph characters;
    // if they counted towards the limit, fewer than three subjects would be left.
    EXPECT_EQ(subjects(history).size(), 3) << history.join(u'\n').toStdString();
    EXPECT_GT(history.size(), 3) << "graph-only lines come in addition";
}

TEST(GitHistory, OutsideARepositoryNothingIsLoaded)
{
    const QString folder = test::makeTempFolder();
    int commands = 0;
    // Counts the commands that loadGitInfo starts through its runner. plainGitRoot calls
    // runCommand directly, so its own rev-parse is not included and the expected count is 0.
    const CommandRunner counting = [&](const QStringList &arguments, double timeout) {
        ++commands;
        return runCommand(arguments, timeout);
    };
    EXPECT_EQ(loadGitInfo(folder, 28, plainGitRoot, counting), GitInfo());
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(gitConfigValue(folder, "user.nothing"), std::nullopt);
}

} // namespace
} // namespace qm
