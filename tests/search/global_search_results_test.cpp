// The global search's sections: matching, caps, row texts and what a row opens.

#include "search/global_search_results.h"
#include "search/parsed_commit_line.h"
#include "search/search_query.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace GlobalSearchResults;

// "title | subtitle | detail", "-" for an absent text.
QStringList rows(const QList<SearchResult> &results)
{
    // A text that is present but empty prints as nothing between the bars, which keeps it apart
    // from an absent one.
    QStringList lines;
    for (const SearchResult &result : results)
        lines.append(result.title + QStringLiteral(" | ") + result.subtitle.value_or(QStringLiteral("-"))
                     + QStringLiteral(" | ") + result.detail.value_or(QStringLiteral("-")));
    return lines;
}

QStringList titles(const QList<SearchSection> &sections)
{
    // Pairs each title with its number of results, so one comparison covers the order of the
    // sections and their sizes.
    QStringList names;
    for (const SearchSection &section : sections)
        names.append(section.title + u' ' + QString::number(section.results.size()));
    return names;
}

GlobalSearchSources sources()
{
    // Sets only the two paths. Each test then fills just the lists it is about, and the other
    // sections stay empty.
    GlobalSearchSources s;
    s.currentProjectPath = QStringLiteral("/work/app");
    s.tmuxGitRootPath = QStringLiteral("/work/app");
    return s;
}

TEST(GlobalSearchResults, ParsesHistoryLines)
{
    struct Case {
        const char *line;
        std::optional<QString> hash;
        std::optional<QString> date;
        const char *message;
        std::optional<QString> graph;
    };
    // The graph is what stands before the hash, and the message is what follows the date, so
    // "(tag)" between the two is dropped. Without a date the message starts after the hash and is
    // trimmed. Without a hash the whole line is the message, trailing spaces included. When
    // nothing follows the date, as in "1234567 2026-03-04", the message falls back to the whole
    // line while hash and date are still filled.
    const Case cases[] = {
        {"* 6d8b2aa 2026-05-20 Polish goal module typography", "6d8b2aa", "2026-05-20", "Polish goal module typography",
         "*"},
        {"| * 1234567abc (tag) 2026-01-02 Fix it (HEAD -> main)", "1234567abc", "2026-01-02", "Fix it (HEAD -> main)",
         "| *"},
        {"* abcdef1  Merge without a date ", "abcdef1", std::nullopt, "Merge without a date", "*"},
        {"|\\  ", std::nullopt, std::nullopt, "|\\  ", std::nullopt},
        {"ABCDEF12 upper case is no hash", std::nullopt, std::nullopt, "ABCDEF12 upper case is no hash", std::nullopt},
        {"1234567 2026-03-04", "1234567", "2026-03-04", "1234567 2026-03-04", std::nullopt},
    };
    for (const Case &c : cases) {
        const ParsedCommitLine parsed = parseCommitLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed, (ParsedCommitLine{c.hash, c.date, QString::fromUtf8(c.message), c.graph})) << c.line;
    }
}

TEST(GlobalSearchResults, CommitRowsShowHashAndDateAndOpenTheLineAsStored)
{
    GlobalSearchSources s = sources();
    // `git log --graph --format="%h %ad %s%d" --date=short` over a merge: the graph
    // prefix is no line of the row.
    s.tmuxGitHistory = {"*   2cb81f9 2026-12-14 Merge branch 'side' (HEAD -> main, tag: v1)",
                        "|\\  ",
                        "| * f3b415b 2026-12-14 Side work (side)",
                        "* | 0ff665e 2026-12-14 Main work",
                        "|/  ",
                        "* bbbc39a 2026-12-14 Start"};
    // Four of the six lines contain "2026". The two pure graph lines do not, so they give no row
    // here.
    EXPECT_EQ(rows(gitCommitResults(s, SearchQuery(QStringLiteral("2026")))),
              (QStringList{"Merge branch 'side' (HEAD -> main, tag: v1) | 2cb81f9 \u00B7 2026-12-14 | -",
                           "Side work (side) | f3b415b \u00B7 2026-12-14 | -",
                           "Main work | 0ff665e \u00B7 2026-12-14 | -", "Start | bbbc39a \u00B7 2026-12-14 | -"}));
    s.tmuxGitHistory = {"* 6d8b2aa 2026-05-20 Polish goal module typography", "|\\  ", "* abcdef1 Merge x"};
    EXPECT_EQ(rows(gitCommitResults(s, SearchQuery(QStringLiteral("o")))),
              (QStringList{"Polish goal module typography | 6d8b2aa \u00B7 2026-05-20 | -"}));
    // Only the pure graph line contains a bar. It has no hash and no date to join, so its subtitle
    // is an empty text and not an absent one.
    const QList<SearchResult> graph = gitCommitResults(s, SearchQuery(QStringLiteral("|")));
    ASSERT_EQ(graph.size(), 1);
    EXPECT_EQ(graph[0].subtitle, QString()) << "present and empty";
    EXPECT_FALSE(graph[0].detail);
    // The selection keeps the stored line with its trailing spaces, not the parsed message,
    // together with the repository it belongs to.
    EXPECT_EQ(graph[0].selection,
              (GlobalSearchSelection{GlobalSearchSelection::GitCommit{"|\\  ", QStringLiteral("/work/app")}}));
    // With a hash but no date the subtitle is the hash alone, without a dangling dot.
    EXPECT_EQ(rows(gitCommitResults(s, SearchQuery(QStringLiteral("merge")))), (QStringList{"Merge x | abcdef1 | -"}));
}

TEST(GlobalSearchResults, FormattedDuration)
{
    // Seconds are rounded first and larger units are then cut down: 59.5 becomes 60 and so "1m",
    // but 3599 s stays at "59m" and 3.6 days at "3d". Negative times count as zero.
    const std::pair<double, const char *> cases[] = {
        {-5, "0s away"},      {0, "0s away"},      {59.4, "59s away"},  {59.5, "1m away"},
        {3599, "59m away"},   {3600, "1h away"},   {86399, "23h away"}, {86400, "1d away"},
        {86400 * 3.6, "3d away"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formattedDuration(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(GlobalSearchResults, FilesNeedAProjectAndSkipFoldersAndStopAtTwelve)
{
    GlobalSearchSources s = sources();
    // The folder matches the query as well and comes first in the tree, so it would be the first
    // row if folders were not skipped.
    s.tmuxFileTree.append({QStringLiteral("src"), QStringLiteral("src"), 0, true});
    for (int i = 0; i < 20; ++i)
        s.tmuxFileTree.append({QStringLiteral("src/file%1.txt").arg(i), QStringLiteral("file%1.txt").arg(i), 1, false});
    // Twenty files match and twelve are kept, in tree order. The upper-case query shows that case
    // is ignored. The result is optional, and the dereference relies on the project path being
    // set.
    const QList<SearchResult> files = *fileResults(s, SearchQuery(QStringLiteral("SRC")));
    ASSERT_EQ(files.size(), 12);
    EXPECT_EQ(rows(files).first(), "file0.txt | src/file0.txt | -");
    EXPECT_EQ(files[0].selection, (GlobalSearchSelection{GlobalSearchSelection::File{
                                      "/work/app/src/file0.txt", QStringLiteral("file0.txt"), std::nullopt}}));
    // The joint of path and name is one space.
    EXPECT_EQ(fileResults(s, SearchQuery(QStringLiteral("file3.txt file3")))->size(), 1);

    // The file tree stays filled, so the missing project alone takes the files away. The result is
    // then absent rather than an empty list, and the commits are still found.
    s.currentProjectPath.reset();
    s.tmuxGitHistory = {"* 1234567 2026-01-01 src"};
    EXPECT_FALSE(fileResults(s, SearchQuery(QStringLiteral("src"))));
    EXPECT_EQ(titles(sections(s, QStringLiteral("src"), {})), QStringList{"Commits 1"});
}

TEST(GlobalSearchResults, DiffToolTodoActivityAndFocusRows)
{
    GlobalSearchSources s = sources();
    const GitStatusEntry changed{QStringLiteral("a.txt"), GitFileStatus::modified, QStringLiteral("-x\n+y\n")};
    // Both entries match through the "x" in ".txt". The untracked one has an empty diff, which
    // must show as no detail at all.
    s.tmuxGitStatusEntries = {changed, {QStringLiteral("new.txt"), GitFileStatus::untracked, QString()}};
    // Of the three statuses here only `completed` reads as done; `inProgress` and `unknown` both
    // read as open.
    s.agentTodoItems = {{QStringLiteral("Write the x test"), AgentTodoStatus::inProgress, AgentSessionSource::openCode},
                        {QStringLiteral("Fix x"), AgentTodoStatus::completed, AgentSessionSource::claudeCode},
                        {QStringLiteral("Check x"), AgentTodoStatus::unknown, AgentSessionSource::codex}};
    s.recentActivity = {{QUuid::createUuid(), QStringLiteral("Build"), QStringLiteral("x passed"), QStringLiteral("hammer")}};
    // Has no session, window, pane, time or path, so its row tests the placeholders. It is found
    // through `enteredBecause`, which the row does not show.
    SinceLastFocusHistoryEntry unknown;
    unknown.enteredBecause = QStringLiteral("hook x");
    unknown.toolCallDelta = 0;
    SinceLastFocusHistoryEntry full;
    full.currentSessionName = QStringLiteral("main");
    full.currentWindowIndex = QStringLiteral("2");
    full.currentPaneIndex = QStringLiteral("1");
    // The only text in this entry with an "x", so finding it shows that the previous session is
    // searched although the row does not print it.
    full.previousSessionName = QStringLiteral("x");
    full.timeAway = 300;
    full.toolCallDelta = 3;
    full.agentTodoDelta = 2;
    full.gitStatusDelta = 1;
    full.currentPath = QStringLiteral("/work/app");
    s.sinceLastFocusHistory = {unknown, full};

    // Line breaks in the diff become spaces, so "-x\n+y\n" turns into "-x +y " with the last one
    // kept.
    EXPECT_EQ(rows(gitDiffResults(s, SearchQuery(QStringLiteral("x")))),
              (QStringList{"a.txt | Modified | -x +y ", "new.txt | Untracked | -"}));
    // The selection carries the whole status entry, diff included, and the repository path.
    EXPECT_EQ(gitDiffResults(s, SearchQuery(QStringLiteral("x")))[0].selection,
              (GlobalSearchSelection{GlobalSearchSelection::GitFileDiff{changed, QStringLiteral("/work/app")}}));
    EXPECT_EQ(rows(todoResults(s, SearchQuery(QStringLiteral("x")))),
              (QStringList{"Write the x test | OpenCode \u00B7 open | -", "Fix x | Claude Code \u00B7 done | -",
                           "Check x | Codex \u00B7 open | -"}));
    EXPECT_FALSE(todoResults(s, SearchQuery(QStringLiteral("x")))[0].selection);
    EXPECT_EQ(rows(recentActivityResults(s, SearchQuery(QStringLiteral("x")))), QStringList{"Build | x passed | -"});
    // Parts without a value are left out: the first entry shows neither time nor path, while
    // missing changes count as 0. In the second, 300 s read as "5m away".
    EXPECT_EQ(rows(focusHistoryResults(s, SearchQuery(QStringLiteral("x")))),
              (QStringList{"unknown:?.? | - | 0 tools \u00B7 0 todo \u00B7 0 git",
                           "main:2.1 | - | 5m away \u00B7 3 tools \u00B7 2 todo \u00B7 1 git \u00B7 /work/app"}));
    // A previous session without window and pane gets question marks. With nothing known about the
    // previous place there is no label at all, unlike the current place, which reads
    // "unknown:?.?".
    EXPECT_EQ(focusHistoryPreviousLabel(full), "x:?.?");
    EXPECT_FALSE(focusHistoryPreviousLabel(unknown));
}

TEST(GlobalSearchResults, AgentConfigTakesSixOfEachAndTwelveInAll)
{
    GlobalSearchSources s = sources();
    AgentCLIConfig config;
    config.source = AgentSessionSource::codex;
    // Seven of each, one more than the limit for a single kind.
    for (int i = 0; i < 7; ++i) {
        config.details.append({QStringLiteral("Key %1").arg(i), QStringLiteral("on"), std::nullopt});
        config.mcpServers.append({QStringLiteral("server%1").arg(i), QStringLiteral("npx k"), QStringLiteral("project"),
                                  std::nullopt, std::nullopt, std::nullopt});
    }
    // The current mode contains a "k" and the default mode does not, so the search for "k" finds
    // only the first of the two.
    config.activePermissionMode = QStringLiteral("k-mode");
    config.defaultMode = QStringLiteral("plan");
    config.hooks = {{QStringLiteral("PreToolUse"), std::nullopt, QStringLiteral("run.sh"), std::nullopt}};
    config.permissions = {{QStringLiteral("Bash(k:*)"), QStringLiteral("global"), true, std::nullopt}};
    s.agentCLIConfig = config;

    const QStringList results = rows(*configResults(s, SearchQuery(QStringLiteral("k"))));
    // The rows are filled in a fixed order up to twelve: six keys, the current mode, then five
    // servers. The permission rule matches "k" too, but comes after the servers and no longer
    // fits.
    ASSERT_EQ(results.size(), 12);
    EXPECT_EQ(results[0], "Key 0 | on | Codex");
    EXPECT_EQ(results[5], "Key 5 | on | Codex");
    EXPECT_EQ(results[6], "Current mode | k-mode | Live session permission mode");
    EXPECT_EQ(results[7], "server0 | project MCP | npx k");
    EXPECT_EQ(results[11], "server4 | project MCP | npx k");

    // A hook without a matcher: no subtitle, and two spaces where it would be.
    EXPECT_EQ(rows(*configResults(s, SearchQuery(QStringLiteral("PreToolUse  run")))),
              QStringList{"PreToolUse | - | run.sh"});
    // These narrower queries reach the rows that found no match or no room above. The permission's
    // `true` shows as "deny rule".
    EXPECT_EQ(rows(*configResults(s, SearchQuery(QStringLiteral("plan")))), QStringList{"Default mode | plan | -"});
    EXPECT_EQ(rows(*configResults(s, SearchQuery(QStringLiteral("bash")))), QStringList{"Bash(k:*) | global | deny rule"});
    s.agentCLIConfig.reset();
    // No configuration gives an absent result, not an empty list.
    EXPECT_FALSE(configResults(s, SearchQuery(QStringLiteral("k"))));
}

TEST(GlobalSearchResults, WritableModulesTakeTheBriefEightOfEachAndTenInAll)
{
    GlobalSearchSources s = sources();
    AgentEditableModuleRecord brief;
    // The line break must turn into a space when the content is shown as the row's detail.
    brief.content = QStringLiteral("Plan\nq work");
    brief.revision = 4;
    s.agentEditableModuleRecord = brief;
    // Nine queries against a limit of eight, so "Query 8" must not appear.
    for (int i = 0; i < 9; ++i)
        s.commandStagingItems.append({QUuid::createUuid(), CommandStagingItemKind::sql, QStringLiteral("Query %1").arg(i),
                                      QStringLiteral("select 1\nfrom t"), Date(), Date()});
    for (int i = 0; i < 3; ++i)
        s.projectChecklistItems.append({QUuid::createUuid(), QStringLiteral("Check q%1").arg(i), i == 0, Date(), Date()});

    const QStringList results = rows(writableModuleResults(s, SearchQuery(QStringLiteral("q"))));
    // The brief, eight queries and one checklist item make ten. All three checklist items match,
    // but only the first still fits.
    ASSERT_EQ(results.size(), 10);
    EXPECT_EQ(results[0], "Agent Brief | r4 | Plan q work");
    EXPECT_EQ(results[1], "Query 0 | SQL | select 1 from t");
    EXPECT_EQ(results[8], "Query 7 | SQL | select 1 from t");
    EXPECT_EQ(results[9], "Check q0 | Next Action \u00B7 completed | -");
    // The kind's raw value matches; the row shows its label.
    s.agentEditableModuleRecord.reset();
    // With the brief and the checklist gone only the queries are left, so the eight rows below
    // come from the limit for one kind and not from the limit of ten.
    s.projectChecklistItems.clear();
    const QStringList sql = rows(writableModuleResults(s, SearchQuery(QStringLiteral("sql"))));
    EXPECT_EQ(sql.size(), 8);
    EXPECT_EQ(sql[0], "Query 0 | SQL | select 1 from t");
}

TEST(GlobalSearchResults, SectionsCountsAndTheFirstSelectableResult)
{
    GlobalSearchSources s = sources();
    s.agentTodoItems = {{QStringLiteral("Review"), AgentTodoStatus::pending, AgentSessionSource::claudeCode}};
    s.recentActivity = {{QUuid::createUuid(), QStringLiteral("Review done"), QString(), QString()}};
    // A query of nothing but white space finds nothing, instead of matching every text.
    EXPECT_TRUE(sections(s, QStringLiteral(" \n\t "), {}).isEmpty());
    EXPECT_EQ(totalResultCount({}), 0);

    // Only sections without selections: nothing to open.
    QList<SearchSection> found = sections(s, QStringLiteral("  r "), {});
    // The query was given as "  r " and is trimmed to "r" before matching. Sections without
    // results are left out.
    EXPECT_EQ(titles(found), (QStringList{"Agent Todo 1", "Recent Activity 1"}));
    EXPECT_EQ(totalResultCount(found), 2);
    EXPECT_FALSE(firstSelectableResult(found));

    // Repository matches come second and carry the query; files still win.
    s.tmuxFileTree = {{QStringLiteral("REVIEW.md"), QStringLiteral("REVIEW.md"), 0, false}};
    // Matches inside files are handed in ready made; the sections only turn them into rows.
    const RepoContentMatch match{QStringLiteral("/work/app/docs/a.md"), QStringLiteral("docs/a.md"), 3,
                                 QStringLiteral("to review")};
    found = sections(s, QStringLiteral(" r "), {match});
    EXPECT_EQ(titles(found),
              (QStringList{"Files 1", "Docs & Config Content 1", "Agent Todo 1", "Recent Activity 1"}));
    EXPECT_EQ(rows(found[1].results), QStringList{"docs/a.md | Line 3 | to review"});
    // The title shows the path within the project, while the selection names the file by its last
    // part, "a.md". It also carries the trimmed query "r", which a hit on a file's name does not.
    EXPECT_EQ(found[1].results[0].selection, (GlobalSearchSelection{GlobalSearchSelection::File{
                                                 "/work/app/docs/a.md", QStringLiteral("a.md"), QStringLiteral("r")}}));
    // The files section comes first, so its row is chosen although the content match could be
    // opened as well.
    EXPECT_EQ(firstSelectableResult(found),
              (GlobalSearchSelection{GlobalSearchSelection::File{"/work/app/REVIEW.md", QStringLiteral("REVIEW.md"),
                                                                 std::nullopt}}));
    // The id is built from the kind, title, subtitle and detail with bars between them. The absent
    // detail leaves the last place empty.
    EXPECT_EQ(found[0].results[0].id(), "file|REVIEW.md|REVIEW.md|");
}

TEST(GlobalSearchResults, MatchingIgnoresCaseAndComposition)
{
    // The query holds one precomposed upper-case letter, while the first text spells it as a plain
    // "e" followed by a combining accent. Both must compare as equal.
    const SearchQuery query(QString::fromUtf8("CAF\xC3\x89 b"));
    EXPECT_TRUE(query.matches(QString::fromUtf8("the cafe\xCC\x81 bar")));
    // The accent itself still counts: a plain "e" does not match.
    EXPECT_FALSE(query.matches(QStringLiteral("the cafe bar")));
    // Several texts are searched as one, joined by a single space, so "b" may come from the second
    // text.
    EXPECT_TRUE(query.matches({QString::fromUtf8("caf\xC3\xA9"), QStringLiteral("bar")}));
    // "xa" and "bx" become "xa bx". That contains "a b" but not "ab", so a match can run across
    // the joint only with the space in it.
    EXPECT_TRUE(SearchQuery(QStringLiteral("ab")).matches({QStringLiteral("xa"), QStringLiteral("bx")}) == false);
    EXPECT_TRUE(SearchQuery(QStringLiteral("a b")).matches({QStringLiteral("xa"), QStringLiteral("bx")}));
}

} // namespace
} // namespace qm
