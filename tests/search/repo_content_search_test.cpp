// The repository content search: rg's command line and output, and the debounced,
// cancellable search of the model, with a recording rg and with the real one.

#include "search/global_search_model.h"
#include "search/repo_content_match.h"
#include "store/sidebar_store_state.h"
#include "support/event_loop_wait.h"
#include "support/git_test_repository.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"
#include "support/wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace RepoContentSearch;

// A match is full path, path relative to the project, line number and trimmed snippet. The rows
// fix where a line is cut: after the number the rest is text, so "/p/c.yaml:3:key: value: x" keeps
// its later colons and gives "key: value: x".
TEST(RepoContentSearch, ParsesPathLineAndText)
{
    struct Case {
        const char *line;
        const char *projectPath;
        std::optional<RepoContentMatch> match;
    };
    // "/p" and "/p/" must give the same relative path. "/pp/x.md" begins with the same letters as
    // "/p" but lies outside that folder, so its full path is kept. A text of blanks alone is still
    // a match, with an empty snippet, while a number that is missing, signed or not made of digits
    // rejects the line.
    const Case cases[] = {
        {"/p/README.md:12:  Install with brew  ", "/p", RepoContentMatch{"/p/README.md", "README.md", 12, "Install with brew"}},
        {"/p/README.md:12:  Install with brew  ", "/p/", RepoContentMatch{"/p/README.md", "README.md", 12, "Install with brew"}},
        {"/p/c.yaml:3:key: value: x", "/p", RepoContentMatch{"/p/c.yaml", "c.yaml", 3, "key: value: x"}},
        {"/q/x.md:1:\t", "/p", RepoContentMatch{"/q/x.md", "/q/x.md", 1, ""}},
        {"/pp/x.md:1:t", "/p", RepoContentMatch{"/pp/x.md", "/pp/x.md", 1, "t"}},
        {"/p/x.md:abc:t", "/p", std::nullopt},
        {"/p/x.md::t", "/p", std::nullopt},
        {"/p/x.md:+3:t", "/p", std::nullopt},
        {"/p/x.md:3", "/p", std::nullopt},
        {"no colon", "/p", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseRepoMatch(QString::fromUtf8(c.line), QString::fromUtf8(c.projectPath)), c.match) << c.line;
}

TEST(RepoContentSearch, OnlyFoundAndNothingFoundAreAnswersAndTwelveLinesAreRead)
{
    // Twenty lines, of which the third has no colon and cannot be parsed. Reading stops after
    // twelve lines, so f1, f2 and f4 to f12 remain: 11 matches.
    QByteArray many;
    for (int i = 1; i <= 20; ++i)
        many += (i == 3 ? QByteArray("garbage") : "/p/f" + QByteArray::number(i) + ".md:1:hit") + '\n';
    struct Case {
        int exitCode;
        QByteArray stdout;
        qsizetype matches;
    };
    const Case cases[] = {
        {0, many, 11},        // the bad third line is lost, not replaced
        {1, QByteArray(), 0}, // nothing found
        {2, many, 0},         // an error, even with output
        {-1, QByteArray(), 0},
        {-2, many, 0},
        {127, QByteArray(), 0},
    };
    for (const Case &c : cases) {
        // Starts at 0 so that the check for 2.5 also fails when the runner is never called.
        double timeoutSeen = 0;
        // The runner stands in for the process and answers from the case, so no rg is needed here.
        // It holds references to the loop's variables and must not outlive one pass.
        const CommandRunner runner = [&](const QStringList &, double timeout) {
            timeoutSeen = timeout;
            return CommandResult{c.exitCode, QString::fromUtf8(c.stdout), QString(), false};
        };
        const QList<RepoContentMatch> matches = loadRepoContentMatches(QStringLiteral("hit"), QStringLiteral("/p"), runner);
        EXPECT_EQ(matches.size(), c.matches) << c.exitCode;
        EXPECT_EQ(timeoutSeen, 2.5);
        // last() must not be called on an empty list. That it is f12 and not f13 shows that the
        // limit counts lines read, not matches found.
        if (c.matches) {
            EXPECT_EQ(matches.last().relativePath, "f12.md");
        }
    }
}

// An `rg` first on PATH that logs each argument list (one word a line, then "--end--")
// and answers from its shell `body`, where $query and $folder are the last two words.
class RecordingRg {
public:
    // Must be built before the model starts a search, since rg is looked up on PATH. The script
    // logs its words before it runs the body, so a run shows up in the log even while the body is
    // still busy.
    explicit RecordingRg(const QString &body)
    {
        const QString folder = test::makeTempFolder(QStringLiteral("recording-rg"));
        m_log = folder + QStringLiteral("/runs.log");
        const QString script = folder + QStringLiteral("/rg");
        // The loop moves each word through folder into query, so for "-- ab /project" it ends with
        // query=ab and folder=/project. Both values go into one arg() call, which replaces in a
        // single pass, so a percent sign with a digit in the body would stay as written.
        test::writeFile(script, QStringLiteral("#!/bin/sh\n"
                                               "{ printf '%s\\n' \"$@\"; echo --end--; } >> '%1'\n"
                                               "for word; do query=$folder; folder=$word; done\n"
                                               "%2\n")
                                    .arg(m_log, body)
                                    .toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new folder, because the script still needs tools such as
        // sleep.
        m_path.emplace("PATH", (folder + u':' + qEnvironmentVariable("PATH")).toUtf8());
    }

    // Splits the log back into runs: each end marker closes the current list and opens the next.
    // Empty words are skipped, so an empty argument would not show.
    QList<QStringList> runs() const
    {
        QList<QStringList> runs{{}};
        const QString log = QString::fromUtf8(test::readFile(m_log));
        for (const QString &word : log.split(u'\n', Qt::SkipEmptyParts)) {
            if (word == u"--end--")
                runs.append(QStringList());
            else
                runs.last().append(word);
        }
        // The last list is the one opened after the final marker, or a run whose marker is not
        // written yet. With an empty log it is the only list, and the result is empty.
        runs.removeLast();
        return runs;
    }

private:
    QString m_log;
    std::optional<test::ScopedEnvironmentVariable> m_path;
};

// Holds one store and one model at a time, which the tests drive through setQuery and then wait on
// with settled().
class GlobalSearchModelTest : public ::testing::Test {
protected:
    // A headless store focused on `project`, and a search over it.
    GlobalSearchModel &search(const std::optional<QString> &projectPath)
    {
        SidebarStore &store = fixture.headless();
        // Without a path no poll is applied, so this call gives the store no project to search.
        if (projectPath)
            store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), *projectPath), *projectPath));
        // A second call replaces the model, and the reference returned by the first is then
        // dangling.
        owned = std::make_unique<GlobalSearchModel>(store);
        return *owned;
    }

    // Waits on the model's own flag, so it is also true at once when no search was started. Tests
    // that need a run check the flag or the log as well.
    static bool settled(const GlobalSearchModel &model)
    {
        return test::processEventsUntil([&model] { return !model.isSearchingRepo(); });
    }

    QString project = test::makeTempFolder(QStringLiteral("project"));
    test::StoreFixture fixture;
    // Declared after the fixture, so the model is destroyed before the fixture whose store it was
    // built on.
    std::unique_ptr<GlobalSearchModel> owned;
};

TEST_F(GlobalSearchModelTest, RunsRgWithTheFixedWordsAndTheTrimmedQueryAfterTheOptions)
{
    // Echoes query and folder back with blanks around the text, so the match shows both what rg
    // received and that the snippet is trimmed.
    RecordingRg rg(QStringLiteral("printf '%s/README.md:12:  Install %s here  \\n' \"$folder\" \"$query\""));
    GlobalSearchModel &model = search(project);
    model.setQuery(QStringLiteral("  ab  "));
    // The flag has to be up as soon as the query is set; otherwise settled() would return before
    // rg had run.
    EXPECT_TRUE(model.isSearchingRepo());
    ASSERT_TRUE(settled(model));

    // The "--" ends the options, so whatever follows is read as the pattern and the folder, even
    // if it starts with a dash.
    const QStringList expected{
        "rg",     "--line-number", "--no-heading", "--color", "never",  "--hidden", "--ignore-case", "--fixed-strings",
        "--max-count", "1",        "--max-filesize", "256K",  "--glob", "*.md",     "--glob",        "*.txt",
        "--glob", "*.json",        "--glob",       "*.yaml",  "--glob", "*.yml",    "--glob",        "*.toml",
        "--glob", "*.ini",         "--glob",       "*.cfg",   "--glob", "*.conf",   "--glob",        ".env*",
        "--glob", "*.plist",       "--glob",       "*.xml",   "--",     "ab",       project};
    ASSERT_EQ(rg.runs().size(), 1);
    // The script sees the 38 words after the program.
    EXPECT_EQ(rg.runs()[0], expected.mid(1));
    EXPECT_EQ(arguments(QStringLiteral("ab"), project), expected);
    EXPECT_EQ(model.repoContentMatches(),
              (QList<RepoContentMatch>{{project + "/README.md", "README.md", 12, "Install ab here"}}));
    const QList<SearchSection> sections = model.sections();
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections[0].title, "Docs & Config Content");
}

TEST_F(GlobalSearchModelTest, ShortQueriesAndNoProjectStartNothing)
{
    RecordingRg rg(QStringLiteral("exit 1"));
    for (const std::optional<QString> &projectPath : {std::optional<QString>(project), std::optional<QString>()}) {
        GlobalSearchModel &model = search(projectPath);
        // " a \n" trims to one letter, which is too short, while two letters are enough in the
        // other tests. The second text is long enough, so only the project can hold it back.
        model.setQuery(projectPath ? QStringLiteral(" a \n") : QStringLiteral("long enough"));
        EXPECT_FALSE(model.isSearchingRepo()) << "nothing is waiting to run";
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(rg.runs().isEmpty());
}

TEST_F(GlobalSearchModelTest, QuickEditsStartOneRunForTheLastText)
{
    RecordingRg rg(QStringLiteral("exit 1"));
    GlobalSearchModel &model = search(project);
    // Typed without the event loop turning: no wait can end in between.
    model.setQuery(QStringLiteral("ab"));
    model.setQuery(QStringLiteral("abc"));
    model.setQuery(QStringLiteral("abcd"));
    ASSERT_TRUE(settled(model));
    QCoreApplication::processEvents();
    ASSERT_EQ(rg.runs().size(), 1);
    // The folder is the last word, so the query is the one before it.
    EXPECT_EQ(rg.runs()[0].at(rg.runs()[0].size() - 2), "abcd");

    // Hidden during the wait: nothing runs.
    model.setQuery(QStringLiteral("abcde"));
    model.cancelRepoSearch();
    // A wait that was not cancelled needs time to end before the log is read, or an unwanted
    // second run would be missed.
    test::processEventsFor(400);
    EXPECT_EQ(rg.runs().size(), 1);
}

TEST_F(GlobalSearchModelTest, ASupersededSearchNeverLands)
{
    // exec replaces the shell, so the process that was started is itself the sleep, with no child
    // below it.
    RecordingRg rg(QStringLiteral("[ \"$query\" = slow ] && exec sleep 30\n"
                                  "printf '%s/%s.md:1:found\\n' \"$folder\" \"$query\""));
    GlobalSearchModel &model = search(project);
    model.setQuery(QStringLiteral("slow"));
    // Waits until the slow run is in the log, so that the next query replaces a running process
    // and not merely a pending wait.
    ASSERT_TRUE(test::processEventsUntil([&rg] { return rg.runs().size() == 1; }));
    model.setQuery(QStringLiteral("fast"));
    EXPECT_TRUE(model.repoContentMatches().isEmpty());
    ASSERT_TRUE(settled(model));
    const QList<RepoContentMatch> fast{{project + "/fast.md", "fast.md", 1, "found"}};
    EXPECT_EQ(model.repoContentMatches(), fast);
    // Leaves time for a late answer from the slow search, which would replace or clear the result.
    test::processEventsFor(300);
    EXPECT_EQ(model.repoContentMatches(), fast);
    EXPECT_FALSE(model.isSearchingRepo());
}

TEST_F(GlobalSearchModelTest, AnErrorWithOutputFindsNothing)
{
    RecordingRg rg(QStringLiteral("printf '%s/a.md:1:x\\n' \"$folder\"; exit 2"));
    GlobalSearchModel &model = search(project);
    model.setQuery(QStringLiteral("xx"));
    ASSERT_TRUE(settled(model));
    // Shows that rg did run, so the empty result comes from exit code 2 and not from a search that
    // never started.
    EXPECT_EQ(rg.runs().size(), 1);
    EXPECT_TRUE(model.repoContentMatches().isEmpty());
}

// The real rg over a repository made here: a query that looks like an option is text,
// and ignored folders, large and other-type files are not searched; a line that is not
// UTF-8 keeps the others. (rg's file patterns take precedence over the ignore files,
// so an ignored file that fits a pattern would be searched; a folder is not.)
TEST_F(GlobalSearchModelTest, RealRgFindsTextInSmallDocsOnly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty())
        GTEST_SKIP() << "rg is not installed";
    const auto repo = test::GitTestRepository::create(QStringLiteral("docs-repo"));
    repo.write(QStringLiteral(".gitignore"), "build/\n");
    repo.write(QStringLiteral("notes.md"), "intro\nrun it with -e set\n");
    repo.write(QStringLiteral("config/app.json"), "{\"flag\": \"-e\"}\n");
    repo.write(QStringLiteral("build/ignored.md"), "-e\n");
    repo.write(QStringLiteral("main.cpp"), "// -e\n");
    // The byte E9 is not valid UTF-8 before a blank, so it is decoded as the replacement
    // character, EF BF BD in the expected text.
    repo.write(QStringLiteral("latin1.txt"), "caf\xe9 -e\n");
    // 300 KiB is above the 256K limit, so the hit on its second line must not be reported.
    repo.write(QStringLiteral("big.md"), QByteArray(300 * 1024, 'x') + "\n-e\n");
    repo.commitAll(QStringLiteral("docs"));

    GlobalSearchModel &model = search(repo.path());
    model.setQuery(QStringLiteral("-e"));
    ASSERT_TRUE(settled(model));
    QStringList found;
    for (const RepoContentMatch &match : model.repoContentMatches())
        found.append(QStringLiteral("%1:%2:%3").arg(match.relativePath).arg(match.lineNumber).arg(match.snippet));
    // rg searches files in parallel and promises no order, so the matches are sorted before they
    // are compared.
    found.sort();
    EXPECT_EQ(found, (QStringList{"config/app.json:1:{\"flag\": \"-e\"}", QString::fromUtf8("latin1.txt:1:caf\xEF\xBF\xBD -e"),
                                  "notes.md:2:run it with -e set"}));
}

} // namespace
} // namespace qm
