/*
 * Follows tmux panes until they become an ordered list of agent sessions and a summary. A snapshot
 * carries stored panes, focus times, the current pane and a live-pane loader; `sessionPanes` picks
 * the panes that count, `build` turns them into sessions, and the summary groups those. The live
 * route is tested from the bottom up: a process table and one tab-separated line give a pane, then
 * a fake runner feeds whole outputs to `loadLiveSessionPanes`. Ages are measured against the fixed
 * `kNow`, and the last test starts real programs.
 */
#include "api/compiler_session_inventory_builder.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using namespace CompilerSessionInventoryBuilder;

const Date kNow = Date::fromReferenceSeconds(790000000);

SessionPaneEntry pane(const QString &session, const QString &window, const QString &index, const QString &paneID,
                      const QString &path, DetectedBinary binary, const QString &command = QStringLiteral("node"))
{
    return SessionPaneEntry{session, window, index, paneID, path, command, binary};
}

// Ages are seconds before `kNow`: a negative one gives a time after it, an absent one leaves the
// field unset.
SessionFocusSummary focus(const QString &paneID, std::optional<double> focusedAgo, std::optional<double> unfocusedAgo)
{
    SessionFocusSummary summary;
    summary.paneID = paneID;
    if (focusedAgo)
        summary.lastFocusedAt = kNow.addingSeconds(-*focusedAgo);
    if (unfocusedAgo)
        summary.lastUnfocusedAt = kNow.addingSeconds(-*unfocusedAgo);
    return summary;
}

// A live-pane source that counts its calls.
struct LivePanes {
    QList<SessionPaneEntry> panes;
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::function<QList<SessionPaneEntry>()> loader() const
    {
        // The closure copies the panes, so it can outlive a temporary `LivePanes`, but panes
        // appended later reach only a loader made afterwards. The counter is shared, so calls made
        // through any copy are still seen here.
        return [panes = panes, calls = calls] {
            ++*calls;
            return panes;
        };
    }
};

TEST(CompilerSessionInventory, FocusStateAndAge)
{
    struct Case {
        bool isCurrent;
        std::optional<double> focusedAgo;
        std::optional<double> unfocusedAgo;
        const char *state;
        std::optional<qint64> age;
    };
    // Recent includes its limit: 1800 seconds is recent, 1801 is background. Being current wins
    // over age, so 100000 seconds still reads current. Ages are rounded (90.5 gives 91) and stop
    // at zero (-3 gives 0). An end of focus without a start gives background but no age, since the
    // age counts from the start.
    const Case cases[] = {
        {false, 1800, std::nullopt, "recent", 1800},
        {false, 1801, 60, "background", 1801},
        {false, 2400, 300, "background", 2400}, // measured from the start of the span
        {true, 100000, 5, "current", 100000},
        {false, 90.5, std::nullopt, "recent", 91},
        {false, -3, std::nullopt, "recent", 0}, // slightly in the future
        {false, std::nullopt, 60, "background", std::nullopt},
        {false, std::nullopt, std::nullopt, "untracked", std::nullopt},
        {true, std::nullopt, std::nullopt, "current", std::nullopt},
    };
    for (const Case &c : cases) {
        CompilerSessionInventorySnapshot snapshot;
        snapshot.panes = {pane("main", "1", "0", "%1", "/work/app", DetectedBinary::claudeCode)};
        snapshot.focusSummaries = {focus("%1", c.focusedAgo, c.unfocusedAgo)};
        if (c.isCurrent)
            snapshot.currentPaneID = QStringLiteral("%1");
        const QList<CompilerSessionInventory> sessions = build(snapshot, kNow);
        ASSERT_EQ(sessions.size(), 1);
        const CompilerSessionInventory &session = sessions.first();
        EXPECT_EQ(session.focusState, QString::fromUtf8(c.state)) << c.focusedAgo.value_or(-1);
        EXPECT_EQ(session.lastFocusAgeSeconds, c.age) << c.focusedAgo.value_or(-1);
        EXPECT_EQ(session.isCurrent, c.isCurrent);
        EXPECT_EQ(session.lastActivityAt, latestCompilerActivity(session.lastFocusedAt, session.lastUnfocusedAt));
    }
    // Only an end of focus: the activity is that end.
    EXPECT_EQ(latestCompilerActivity(std::nullopt, kNow), kNow);
    EXPECT_EQ(latestCompilerActivity(kNow.addingSeconds(5), kNow), kNow.addingSeconds(5));
    EXPECT_EQ(latestCompilerActivity(std::nullopt, std::nullopt), std::nullopt);
}

TEST(CompilerSessionInventory, SessionFieldsAndJson)
{
    CompilerSessionInventorySnapshot snapshot;
    snapshot.panes = {pane("main", "1", "0", "%12", "/work/api/", DetectedBinary::codex, "codex")};
    const QList<CompilerSessionInventory> sessions = build(snapshot, kNow);
    ASSERT_EQ(sessions.size(), 1);
    // Comparing the whole object also shows which keys are left out: without focus times there is
    // no key for them or for the age, not even a null. The path keeps its trailing slash, the name
    // drops it.
    EXPECT_EQ(sessions.first().toJson(), (QJsonObject{{"sessionKey", "main:1.0"},
                                                      {"sessionName", "main"},
                                                      {"windowIndex", "1"},
                                                      {"paneIndex", "0"},
                                                      {"paneID", "%12"},
                                                      {"displayLabel", "main:1.0"},
                                                      {"projectName", "api"},
                                                      {"projectPath", "/work/api/"},
                                                      {"currentCommand", "codex"},
                                                      {"detectedBinary", "codex"},
                                                      {"isCurrent", false},
                                                      {"focusState", "untracked"}}));

    // The name is the last part once trailing slashes are dropped; a path of slashes alone has no
    // such part and comes back as it is.
    const std::pair<const char *, const char *> names[] = {
        {"/", "/"}, {"", ""}, {"///", "///"}, {"/work/api/", "api"}, {"/work/api", "api"}, {"relative/x", "x"}};
    for (const auto &[path, name] : names)
        EXPECT_EQ(compilerProjectName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(CompilerSessionInventory, ChoosesStoreAgentPanesThenLivePanes)
{
    LivePanes live;
    live.panes = {pane("x", "0", "0", "%40", "/x", DetectedBinary::unknown, "zsh")};

    CompilerSessionInventorySnapshot snapshot;
    snapshot.livePaneLoader = live.loader();
    snapshot.panes = {pane("main", "1", "0", "%1", "/a", DetectedBinary::unknown, "zsh"),
                      pane("main", "1", "1", "%2", "/a", DetectedBinary::claudeCode),
                      pane("main", "2", "0", "%3", "/b", DetectedBinary::openCode)};
    EXPECT_EQ(sessionPanes(snapshot), (QList<SessionPaneEntry>{snapshot.panes[1], snapshot.panes[2]}));
    EXPECT_EQ(*live.calls, 0) << "no child process while the store knows agent panes";

    // Only shells in the store, nothing live: no session, and the store's shells are not listed.
    snapshot.panes = {snapshot.panes[0]};
    snapshot.livePaneLoader = LivePanes{}.loader();
    EXPECT_TRUE(build(snapshot, kNow).isEmpty());

    // Only shells live either: every live pane, labelled unknown.
    snapshot.livePaneLoader = live.loader();
    const QList<CompilerSessionInventory> sessions = build(snapshot, kNow);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.first().paneID, QStringLiteral("%40"));
    EXPECT_EQ(sessions.first().detectedBinary, QStringLiteral("unknown"));
    EXPECT_EQ(sessions.first().focusState, QStringLiteral("untracked"));

    // A live agent pane hides the live shells.
    live.panes.append(pane("y", "0", "0", "%41", "/y", DetectedBinary::geminiCLI, "gemini"));
    // The loader is made again because the earlier one still holds the list from before %41 was
    // appended.
    snapshot.livePaneLoader = live.loader();
    EXPECT_EQ(sessionPanes(snapshot), (QList<SessionPaneEntry>{live.panes[1]}));
}

TEST(CompilerSessionInventory, OrdersCurrentThenRecentFocusThenLabel)
{
    CompilerSessionInventorySnapshot snapshot;
    snapshot.panes = {
        pane("a", "10", "0", "%1", "/p", DetectedBinary::claudeCode),
        pane("a", "2", "0", "%2", "/p", DetectedBinary::claudeCode),
        pane("old", "1", "0", "%3", "/p", DetectedBinary::codex),
        pane("new", "1", "0", "%4", "/p", DetectedBinary::codex),
        pane("cur", "1", "0", "%5", "/p", DetectedBinary::codex),
        pane("B", "1", "0", "%6", "/p", DetectedBinary::codex),
    };
    snapshot.focusSummaries = {focus("%3", 5000, 4000), focus("%4", 50, std::nullopt), focus("%5", 9000, 8000)};
    // The pane focused longest ago is made current, so only being current can put it first.
    snapshot.currentPaneID = QStringLiteral("%5");
    QStringList keys;
    for (const CompilerSessionInventory &session : build(snapshot, kNow))
        keys.append(session.sessionKey);
    // Labels compare numbers as numbers and ignore case: window 2 comes before 10 and B after a,
    // where plain character order would reverse both.
    EXPECT_EQ(keys, (QStringList{"cur:1.0", "new:1.0", "old:1.0", "a:2.0", "a:10.0", "B:1.0"}));
}

TEST(CompilerSessionInventory, SummaryCountsByAgentAndProject)
{
    EXPECT_EQ(CompilerSessionInventorySummary::build({}).toJson(),
              (QJsonObject{{"totalSessions", 0}, {"byBinary", QJsonArray()}, {"byProject", QJsonArray()}}));

    CompilerSessionInventorySnapshot snapshot;
    snapshot.panes = {
        pane("s", "1", "0", "%1", "/b", DetectedBinary::codex),
        pane("s", "1", "1", "%2", "/b", DetectedBinary::codex),
        pane("s", "1", "2", "%3", "/b", DetectedBinary::claudeCode),
        pane("s", "2", "0", "%4", "/a", DetectedBinary::claudeCode),
        pane("s", "3", "0", "%5", "/c/app", DetectedBinary::openCode),
        pane("s", "3", "1", "%6", "/c/app/sub", DetectedBinary::openCode),
    };
    snapshot.currentPaneID = QStringLiteral("%4");
    const CompilerSessionInventorySummary summary = CompilerSessionInventorySummary::build(build(snapshot, kNow));
    EXPECT_EQ(summary.totalSessions, 6);
    EXPECT_EQ(summary.currentPaneID, QStringLiteral("%4"));
    EXPECT_EQ(summary.currentSessionKey, QStringLiteral("s:2.0"));
    // All counts tie at 2, so the name decides; codex comes first among the panes, which rules out
    // input order.
    EXPECT_EQ(summary.byBinary, (QList<CompilerSessionBinarySummary>{{"claude", 2}, {"codex", 2}, {"opencode", 2}}));
    // The project with the current pane leads, although it has one session against three in /b;
    // the others go by count. Paths are grouped exactly, so /c/app/sub is not counted under
    // /c/app.
    EXPECT_EQ(summary.byProject, (QList<CompilerSessionProjectSummary>{{"a", "/a", 1, 1},
                                                                      {"b", "/b", 3, 0},
                                                                      {"app", "/c/app", 1, 0},
                                                                      {"sub", "/c/app/sub", 1, 0}}));
}

TEST(CompilerSessionInventory, ReadsLivePaneLines)
{
    // Each row is a pid, its parent's pid and a command. Under 4242 are a zsh and codex, and
    // claude is under that zsh; 7000 and 7001 form a loop. The last row has no numeric pid and
    // must not spoil the rest.
    const std::optional<ProcessSnapshot> processes = ProcessSnapshot::fromOutput(
        u"  4242     1 node /opt/tool/cli.js --flag\n"
        u"  5000  4242 /bin/zsh\n"
        u"  5001  4242 /usr/local/bin/codex --yolo\n"
        u"  6000  5000 claude\n"
        u"  7000  7001 a\n"
        u"  7001  7000 b\n"
        u"  x 1 not a process\n");
    ASSERT_TRUE(processes);

    const std::optional<SessionPaneEntry> first = parseLivePaneLine(u"work\t2\t0\t%7\t/work/app\tnode\t4242", processes);
    ASSERT_TRUE(first);
    // codex (5001) is a child of 4242, claude (6000) a child of its child 5000. Searching the zsh
    // branch to its end first would give claude.
    EXPECT_EQ(*first, pane("work", "2", "0", "%7", "/work/app", DetectedBinary::codex))
        << "a child names the agent before any grandchild";
    // The pid, the seventh field, is missing, so the line is refused. An empty field, as in the
    // next line, still counts as a field.
    EXPECT_EQ(parseLivePaneLine(u"work\t2\t0\t%7\t/work/app\tnode", processes), std::nullopt);
    const std::optional<SessionPaneEntry> noCommand = parseLivePaneLine(u"work\t2\t0\t%7\t/work/app\t\t4242", processes);
    ASSERT_TRUE(noCommand);
    EXPECT_EQ(noCommand->currentCommand, QString());
    // A pid that is too large or not a number costs only the process lookup: the pane is still
    // returned, its agent judged by the command.
    EXPECT_EQ(parseLivePaneLine(u"w\t0\t0\t%1\t/p\tnode\t99999999999", processes)->detectedBinary, DetectedBinary::unknown);
    EXPECT_EQ(parseLivePaneLine(u"w\t0\t0\t%1\t/p\tnode\tabc", processes)->detectedBinary, DetectedBinary::unknown);
    EXPECT_EQ(parseLivePaneLine(u"w\t0\t0\t%1\t/p\tclaude\tabc", processes)->detectedBinary, DetectedBinary::claudeCode);
    EXPECT_EQ(parseLivePaneLine(u"w\t0\t0\t%1\t/p\tsh\t7000", processes)->detectedBinary, DetectedBinary::unknown)
        << "a table whose processes are each other's parents ends";
    EXPECT_EQ(parseLivePaneLine(u"w\t0\t0\t%1\t/p\tsh\t5000", std::nullopt)->detectedBinary, DetectedBinary::unknown);
    // Only a real tab separates fields, so the bar stays in the path. The path holds a backslash
    // and a t, which become a tab in the result; decoding them before the split would add a field.
    const std::optional<SessionPaneEntry> bar = parseLivePaneLine(u"w\t0\t0\t%1\t/work/a|b\\tc\tsh\t5000", processes);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->currentPath, QStringLiteral("/work/a|b\tc"));
    EXPECT_EQ(bar->currentCommand, QStringLiteral("sh"));
    EXPECT_EQ(bar->detectedBinary, DetectedBinary::claudeCode);
}

TEST(CompilerSessionInventory, LoadsLivePanesThroughTmuxAndPs)
{
    QStringList ran;
    // Makes a runner that gives `ps` one fixed result and any other program the second. The
    // results are captured by value because the closure outlives this call, while `ran` is a
    // reference so that the test can read the order of calls.
    auto runner = [&](CommandResult ps, CommandResult tmux) {
        return [&ran, ps, tmux](const QStringList &arguments, double timeout) {
            EXPECT_EQ(timeout, 2.5);
            ran.append(arguments.first());
            return arguments.first() == u"ps" ? ps : tmux;
        };
    };
    const CommandResult table{0, "10 1 claude\n", ""};
    // Pid 1 has the child 10, claude, so both `sh` panes are agents through the table, and %1 is
    // one by its command. The carriage return does no harm, and the blank and broken lines give no
    // pane.
    const CommandResult listing{0, "beta\t0\t0\t%3\t/b\tsh\t1\r\nAlpha\t10\t0\t%1\t/a\tclaude\t2\nalpha2\t0\t0\t%2\t/a\tsh\t1\n\n"
                                   "Alpha\t2\t0\t%4\t/a\tvim\t3\nbroken line\n", ""};
    QStringList order;
    for (const SessionPaneEntry &entry : loadLiveSessionPanes(runner(table, listing)))
        order.append(entry.paneID + u'=' + rawValue(entry.detectedBinary));
    // Windows are sorted as numbers: Alpha's window 2 comes before its window 10, against the
    // order of the listing.
    EXPECT_EQ(order, (QStringList{"%4=unknown", "%1=claude", "%2=claude", "%3=claude"}));
    EXPECT_EQ(ran, (QStringList{"ps", "tmux"}));

    // Without ps, agents are found by the pane command only; without tmux, no pane.
    EXPECT_EQ(loadLiveSessionPanes(runner({1, "", "denied"}, listing)).size(), 4);
    // Index 2 is %2 in the order above, an agent known only through the process table.
    EXPECT_EQ(loadLiveSessionPanes(runner({1, "", "denied"}, listing)).at(2).detectedBinary, DetectedBinary::unknown);
    EXPECT_TRUE(loadLiveSessionPanes(runner(table, {1, "", "no server running"})).isEmpty());
    // The partial output holds a complete line, yet a failed status discards it, so a cut-off list
    // is not taken for the full one.
    EXPECT_TRUE(
        loadLiveSessionPanes(runner(table, {-2, "partial\t0\t0\t%1\t/a\tx\t1", "\n[runCommand timeout: 2.5s]"})).isEmpty());
}

TEST(CompilerSessionInventory, CommandOutcomes)
{
    // A timeout is reported as 124 and a failed launch, -1 from the runner, as 1; neither carries
    // output.
    EXPECT_EQ(CompilerSessionInventoryBuilder::runCommand({"sleep", "5"}, 0.2), (CommandOutcome{124, QString()}));
    auto unlaunchable = [](const QStringList &, double) { return CommandResult{-1, QString(), "launch failed"}; };
    EXPECT_EQ(CompilerSessionInventoryBuilder::runCommand({"x"}, 1, unlaunchable), (CommandOutcome{1, QString()}));
    // The bar reaches the program as part of its argument; unquoted in a shell it would start a
    // pipe.
    EXPECT_EQ(CompilerSessionInventoryBuilder::runCommand({"printf", "a|b"}, 2), (CommandOutcome{0, "a|b"}));
}

} // namespace
} // namespace qm
