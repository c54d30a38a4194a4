#include "history_window_test_support.h"

#include "history/history_derivations.h"
#include "history/history_presentation.h"
#include "models/tmux_models.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::eventIDs;
using test::historyEntry;
using test::uuid;

const QString spanID = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
const Date start = Date::fromReferenceSeconds(760000000);

HistoryTimelineEntry busySpan()
{
    HistoryTimelineEntry e = historyEntry(spanID, start, 600);
    e.sessionName = QStringLiteral("main");
    e.windowIndex = QStringLiteral("2");
    e.paneIndex = QStringLiteral("1");
    e.currentCommand = QStringLiteral("claude");
    e.toolActivities = {{QStringLiteral("t1"), start.addingSeconds(30), QStringLiteral("Edit"),
                         QStringLiteral("src/a.cpp"), QStringLiteral("succeeded")}};
    e.gitActivities = {{QStringLiteral("g1"), QStringLiteral("old.txt -> new.txt"), QStringLiteral("R"),
                        QStringLiteral("@@ diff"), 3, std::nullopt}};
    e.commitActivities = {{QStringLiteral("c1"), QStringLiteral("Fix the parser")}};
    e.processStarted = {{QStringLiteral("p1"), QStringLiteral("vite"), QStringLiteral("npm run dev")}};
    e.processStopped = {{QStringLiteral("p2"), QStringLiteral("jest"), QStringLiteral("jest --watch")}};
    e.todoHighlights = {QStringLiteral("Write docs"), QStringLiteral("Ship it")};
    e.goalActivities = {{QStringLiteral("goal1"), Date::fromReferenceSeconds(-63114076800.0),
                         QStringLiteral("Land the API"), QStringLiteral("in progress"), QStringLiteral("half way")}};
    return e;
}

TEST(HistoryActionEvents, OneEventPerItemWithItsTexts)
{
    const auto events = HistoryDerivations::actionEvents(busySpan());
    ASSERT_EQ(events.size(), 8);
    const QString tail = u'|' + spanID + u'|';
    EXPECT_EQ(eventIDs(events),
              (QStringList{"tool" + tail + "t1", "file" + tail + "g1", "commit" + tail + "c1",
                           "process-start" + tail + "p1", "process-stop" + tail + "p2", "todo" + tail + "0",
                           "todo" + tail + "1", "goal" + tail + "goal1"}));
    for (const auto &e : events) {
        EXPECT_EQ(e.parentEntryID, spanID);
        EXPECT_EQ(e.projectName, "api");
        EXPECT_EQ(e.sourceLine, "Claude Code");
        EXPECT_EQ(e.focusContextLine, "main:2.1");
    }
    const auto &tool = events[0];
    EXPECT_TRUE(tool.hasExactTimestamp);
    EXPECT_EQ(tool.timestamp, start.addingSeconds(30));
    EXPECT_EQ(tool.secondaryText, "src/a.cpp");
    EXPECT_EQ(tool.detailText, "main:2.1");
    // Only the name after the arrow is shown, and the missing deletion count reads as 0. Without a
    // time of its own the file takes the span's start, and hasExactTimestamp tells the two cases
    // apart.
    const auto &file = events[1];
    EXPECT_EQ(file.primaryText, "Renamed new.txt");
    EXPECT_EQ(file.secondaryText, "+3 -0");
    EXPECT_EQ(file.detailText, "@@ diff");
    EXPECT_FALSE(file.hasExactTimestamp);
    EXPECT_EQ(file.timestamp, start);
    EXPECT_EQ(events[3].primaryText, "Started vite");
    EXPECT_EQ(events[4].primaryText, "Stopped jest");
    EXPECT_EQ(events[4].secondaryText, "jest --watch");
    EXPECT_EQ(events[6].secondaryText, "Todo changed");
    const auto &goal = events[7];
    EXPECT_FALSE(goal.hasExactTimestamp); // the distant past is no time of its own
    EXPECT_EQ(goal.secondaryText, "In Progress");
    EXPECT_EQ(goal.detailText, "half way");
}

TEST(HistoryActionEvents, OrderedNewestFirstThenByDescendingId)
{
    const auto events = HistoryDerivations::actionEvents({busySpan()}, HistoryEventFilter::all, std::nullopt);
    QStringList prefixes;
    for (const auto &e : events)
        prefixes.append(e.id.section(u'|', 0, 0) + (e.kind == HistoryActionKind::todo ? e.id.right(2) : QString()));
    // The tool call is the only later one; the distant-past goal comes last.
    EXPECT_EQ(prefixes, (QStringList{"tool", "todo|1", "todo|0", "process-stop", "process-start", "file", "commit",
                                     "goal"}));

    // A limit of zero or less gives no events, while nullopt means no limit.
    EXPECT_TRUE(HistoryDerivations::actionEvents({busySpan()}, HistoryEventFilter::all, 0).isEmpty());
    EXPECT_TRUE(HistoryDerivations::actionEvents({busySpan()}, HistoryEventFilter::all, -3).isEmpty());
    EXPECT_EQ(HistoryDerivations::actionEvents({busySpan()}, HistoryEventFilter::all, 2).size(), 2);
    const auto processes = HistoryDerivations::actionEvents({busySpan()}, HistoryEventFilter::processes, std::nullopt);
    ASSERT_EQ(processes.size(), 2);
    EXPECT_EQ(processes[0].kind, HistoryActionKind::processStopped);
    EXPECT_EQ(processes[1].kind, HistoryActionKind::processStarted);
}

TEST(HistoryPresentation, FileStatusLabels)
{
    // Letter case does not matter, as d shows, and an empty status falls back to Modified.
    const std::pair<QString, QString> cases[] = {
        {"A", "Added"}, {"d", "Deleted"}, {"R", "Renamed"}, {"??", "Untracked"}, {" m ", "Modified"}, {"", "Modified"}};
    for (const auto &[status, label] : cases)
        EXPECT_EQ(statusLabel({"g", "a.txt", status}), label) << status.toStdString();
    // With no old name before the arrow this is not read as a rename, so the text stays whole.
    EXPECT_EQ(displayedFileName({"g", "-> new.txt", "R"}), "-> new.txt");

    // The codes the focus snapshots record, one per status of the git status list: an
    // untracked or staged file is no "Modified" one.
    const std::pair<GitFileStatus, QString> recorded[] = {
        {GitFileStatus::modified, "Modified"}, {GitFileStatus::added, "Added"},
        {GitFileStatus::deleted, "Deleted"},   {GitFileStatus::renamed, "Renamed"},
        {GitFileStatus::untracked, "Untracked"}, {GitFileStatus::staged, "Staged"}};
    for (const auto &[status, label] : recorded)
        EXPECT_EQ(statusLabel({"g", "a.txt", rawValue(status)}), label) << rawValue(status).toStdString();
}

// A file changed while the span was open, or before it while the focus was elsewhere,
// is listed at its own time; the span's start is only the fallback.
TEST(HistoryActionEvents, AChangedFilesTimeIsTheFilesOwnWhenItHasOne)
{
    struct Case {
        const char *status;
        std::optional<double> modifiedAfterStart;
        std::optional<double> expectedAfterStart; // nothing: the span's start, inferred
    };
    // Of the cases with a time, only R does not use it: its 130 is dropped in favour of the span's
    // start. A time before the span, such as -480, is kept and not raised to the start.
    const Case cases[] = {
        {"?", 130, 130},              // created while the span was open
        {"M", -480, -480},            // edited before, while another project had the focus
        {"A", 45, 45},
        {"??", 20, 20},
        {"?", std::nullopt, std::nullopt}, // recorded before file times were kept
        {"S", 130, 130},              // staged: its content's time, as for any changed file
        {"R", 130, std::nullopt},
        {"D", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        HistoryTimelineEntry e = historyEntry(spanID, start, 600);
        FocusGitActivity file{QStringLiteral("g1"), QStringLiteral("tool.bin"), QString::fromLatin1(c.status)};
        if (c.modifiedAfterStart)
            file.modifiedAt = start.addingSeconds(*c.modifiedAfterStart);
        e.gitActivities = {file};
        const auto events = HistoryDerivations::actionEvents(e);
        ASSERT_EQ(events.size(), 1);
        // value_or(0) turns a missing expectation into the start itself; the next check tells that
        // fallback from a real time.
        EXPECT_EQ(events[0].timestamp, start.addingSeconds(c.expectedAfterStart.value_or(0))) << c.status;
        EXPECT_EQ(events[0].hasExactTimestamp, c.expectedAfterStart.has_value()) << c.status;
    }

    // Among the span's other actions it takes its place by that time.
    HistoryTimelineEntry e = busySpan();
    // Replaces the rename of busySpan(); the last field is the file's time. At 130 seconds it is
    // later than the tool call at 30, so with a limit of 2 the file comes first and the tool call
    // second.
    e.gitActivities = {{QStringLiteral("g2"), QStringLiteral("tool.bin"), QStringLiteral("?"), std::nullopt,
                        std::nullopt, std::nullopt, start.addingSeconds(130)}};
    const auto ordered = HistoryDerivations::actionEvents({e}, HistoryEventFilter::all, 2);
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0].primaryText, "Untracked tool.bin");
    EXPECT_EQ(ordered[1].kind, HistoryActionKind::tool);
}

TEST(HistorySearch, SpansMatchTheirNamesButNotDetails)
{
    const HistoryTimelineEntry e = busySpan();
    for (const char *hit : {"API", "parser", "NEW.TXT", "edit", "ship", "vite", "jest", "land the", "claude"})
        EXPECT_TRUE(HistoryDerivations::entryMatchesSearch(e, QString::fromUtf8(hit))) << hit;
    // Tool details, diff previews, command lines and pane coordinates are not searched.
    for (const char *miss : {"a.cpp", "@@", "npm run", "main:2", "old.txt"})
        EXPECT_FALSE(HistoryDerivations::entryMatchesSearch(e, QString::fromUtf8(miss))) << miss;

    // Letter case does not count, in ASCII and beyond; accents do.
    HistoryTimelineEntry accented = historyEntry(uuid(2), start, 60, QString::fromUtf8("/work/Caf\u00E9-\u00C9cole"));
    // The name holds both é and É, so CAFÉ and école match only if letters beyond ASCII are folded
    // too; -ÉCOLE already has its É in the name's own case.
    for (const char *hit : {"caf\u00E9", "CAF\u00C9", "\u00E9cole", "-\u00C9COLE"})
        EXPECT_TRUE(HistoryDerivations::entryMatchesSearch(accented, QString::fromUtf8(hit))) << hit;
    for (const char *miss : {"cafe", "ecole", "cafes"})
        EXPECT_FALSE(HistoryDerivations::entryMatchesSearch(accented, QString::fromUtf8(miss))) << miss;

    // The first event is the tool call. Its secondary text src/a.cpp is searched here, although
    // a.cpp is not found through the whole span above. Setting sourceLine shows that the source is
    // searched as well.
    HistoryActionEvent event = HistoryDerivations::actionEvents(e)[0];
    event.sourceLine = QStringLiteral("Codex App");
    EXPECT_TRUE(HistoryDerivations::actionMatchesSearch(event, QStringLiteral("codex")));
    EXPECT_TRUE(HistoryDerivations::actionMatchesSearch(event, QStringLiteral("A.CPP"))); // secondary text
    EXPECT_FALSE(HistoryDerivations::actionMatchesSearch(event, QStringLiteral("main:2.1"))); // detail only
}

TEST(HistoryPresentation, FocusDescriptionSourceAndDetailLines)
{
    HistoryTimelineEntry e = historyEntry(uuid(1), start, 60);
    e.sessionName = QStringLiteral("main");
    e.windowIndex = QStringLiteral("0");
    // An empty pane index is still present, so the line keeps its dot: main:0. with nothing after
    // it. Only after the reset does the title take over, and there an empty text counts as none.
    e.paneIndex = QString();
    EXPECT_EQ(focusDescriptionLine(e), "main:0.");
    e.paneIndex.reset();
    e.focusTitle = QString();
    EXPECT_EQ(focusDescriptionLine(e), std::nullopt);
    e.focusTitle = QStringLiteral("Terminal");
    EXPECT_EQ(focusDescriptionLine(e), "Terminal");

    struct Case {
        FocusSourceKind source;
        std::optional<QString> command;
        QString line;
        HistoryTint tint;
    };
    // The command decides the name for tmux: it matches in any letter case and with arguments, and
    // without one the line stays tmux. The other sources give their own names with no command at
    // all.
    const Case cases[] = {
        {FocusSourceKind::tmux, std::nullopt, "tmux", HistoryTint::text2},
        {FocusSourceKind::tmux, "Claude --resume", "Claude Code", HistoryTint::orange},
        {FocusSourceKind::tmux, "codex", "Codex CLI", HistoryTint::codexBlue},
        {FocusSourceKind::codex, std::nullopt, "Codex App", HistoryTint::codexBlue},
        {FocusSourceKind::claudeDesktop, std::nullopt, "Claude Desktop", HistoryTint::orange},
        {FocusSourceKind::t3Code, std::nullopt, "T3 Code", HistoryTint::orange},
    };
    for (const Case &c : cases) {
        e.focusSource = c.source;
        e.currentCommand = c.command;
        EXPECT_EQ(sourceLine(e), c.line);
        EXPECT_EQ(sourceTint(e), c.tint) << c.line.toStdString();
    }

    HistoryActionEvent event;
    event.projectName = QStringLiteral("api");
    event.sourceLine = QStringLiteral("tmux");
    EXPECT_EQ(timelineDetailLine(event, false), QString::fromUtf8("api · tmux"));
    EXPECT_EQ(timelineDetailLine(event, true), "tmux");
    // Whitespace-only texts count as empty, and when no part is left there is no line at all.
    event.projectName = event.sourceLine = QStringLiteral("  ");
    event.secondaryText = QStringLiteral("\n");
    EXPECT_EQ(timelineDetailLine(event, false), std::nullopt);
}

TEST(HistoryPresentation, DurationsAndSummaryTokens)
{
    // Seconds are rounded first, then cut to whole minutes: 59 gives 0m, but 59.5 becomes 60 and
    // gives 1m. 3900 is one hour and 300 seconds, so 1h 5m; zero minutes are left out after hours,
    // and a negative duration reads 0m.
    const std::pair<double, QString> durations[] = {{59, "0m"},   {59.5, "1m"},   {2700, "45m"},  {3600, "1h"},
                                                    {3900, "1h 5m"}, {-30, "0m"}, {7200, "2h"}};
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(historyDurationText(seconds), text) << seconds;

    HistoryTimelineEntry e = historyEntry(uuid(1), start, 60);
    // Focus span is the fallback for an entry without changes; the counts set below replace it.
    EXPECT_EQ(summaryTokens(e), (QList<HistorySummaryToken>{{"Focus span", "clock", HistoryTint::text2}}));
    e.commitDelta = 1;
    e.toolCallDelta = 2;
    e.processChangeDelta = 2;
    EXPECT_EQ(summaryTokens(e), (QList<HistorySummaryToken>{{"1 commit", "arrow.triangle.branch", HistoryTint::green},
                                                           {"2 tool calls", "hammer", HistoryTint::orange},
                                                           {"2 processes", "terminal", HistoryTint::red}}));
}

TEST(HistoryDayGroups, ByLocalStartDayNewestFirst)
{
    // The clocks go forward at 2:00 on 9 March, so 9:00 is only eight hours after midnight. A day
    // start found by subtracting nine hours would fall on 8 March.
    test::ScopedTimeZone zone("America/New_York");
    using test::localDate;
    // Given oldest first, so the order of groups and entries is made by dayGroups. The first span
    // ends at 0:30 on 9 March but belongs to 8 March, where it began.
    const QList<HistoryTimelineEntry> entries{
        historyEntry(uuid(1), localDate(2025, 3, 8, 23, 30), 3600), // runs past midnight
        historyEntry(uuid(2), localDate(2025, 3, 9, 9, 0), 60),
        historyEntry(uuid(3), localDate(2025, 3, 9, 9, 0), 60), // same start: greater id first
        historyEntry(uuid(4), localDate(2025, 3, 9, 10, 0), 60),
    };
    const auto groups = HistoryDerivations::dayGroups(entries);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].dayStart, localDate(2025, 3, 9)); // the day the clocks moved on
    EXPECT_EQ(test::entryIDs(groups[0].entries), (QStringList{uuid(4), uuid(3), uuid(2)}));
    EXPECT_EQ(groups[1].dayStart, localDate(2025, 3, 8));
    EXPECT_EQ(test::entryIDs(groups[1].entries), QStringList{uuid(1)});
}

TEST(HistoryProjectSummaries, TotalsOrderAndMergedPaths)
{
    const Date now = start.addingSeconds(100000);
    auto withID = [](HistoryTimelineEntry e, const QString &projectID) {
        e.projectID = projectID;
        return e;
    };
    // Ends 50 seconds before it starts; it must not take 50 from app10's total of 3,600.
    HistoryTimelineEntry backwards = historyEntry(uuid(7), start.addingSeconds(500), -50, "/w/app10");
    // The three spans of P add up to 1000 + 1000 + 1600 = 3,600, equal to app2 and app10, so the
    // tie rules order these three. The project later trails with 10 seconds.
    const QList<HistoryTimelineEntry> newestFirst{
        withID(historyEntry(uuid(1), start.addingSeconds(5000), 1000, "/w/renamed"), "P"),
        historyEntry(uuid(2), start.addingSeconds(4000), 3600, "/w/app10"),
        historyEntry(uuid(3), start.addingSeconds(4000), 3600, "/w/app2"),
        withID(historyEntry(uuid(4), start.addingSeconds(3000), 1000, ""), "P"),
        withID(historyEntry(uuid(5), start.addingSeconds(2000), 1600, "/w/original"), "P"),
        historyEntry(uuid(6), start.addingSeconds(1000), 10, "/w/later"),
        backwards,
    };
    const auto summaries = HistoryDerivations::projectSummaries(newestFirst, now);
    QStringList names;
    for (const auto &s : summaries)
        names.append(s.projectName);
    // "P" 3,600 s focused later; then app2 before app10 at equal totals and starts.
    EXPECT_EQ(names, (QStringList{"renamed", "app2", "app10", "later"}));
    // Name and path come from opposite ends: the newest span of P gives renamed, the one at 2000
    // gives the path.
    EXPECT_EQ(summaries[0].projectPath, "/w/original"); // the oldest span's path that has one
    EXPECT_EQ(summaries[0].projectID, "P");
    EXPECT_EQ(summaries[0].totalFocusedSeconds, 3600);
    EXPECT_EQ(summaries[0].entryCount, 3);
    EXPECT_EQ(summaries[2].entryCount, 2); // a backwards span counts, adding 0 s
    // The start of the last span, not its end at 7,600.
    EXPECT_EQ(summaries[2].lastFocusedAt, start.addingSeconds(4000));

    // No end and no path: the length runs up to now, 120 seconds, and the name falls back to a
    // fixed text.
    HistoryTimelineEntry open = historyEntry(uuid(8), now.addingSeconds(-120), std::nullopt, "");
    const auto unknown = HistoryDerivations::projectSummaries({open}, now);
    ASSERT_EQ(unknown.size(), 1);
    EXPECT_EQ(unknown[0].projectName, "Unknown Project");
    EXPECT_EQ(unknown[0].totalFocusedSeconds, 120);
}

TEST(HistoryProjectSummaries, SpansWithoutAnIdJoinTheProjectOfTheirPath)
{
    const Date now = start.addingSeconds(100000);
    auto withID = [](HistoryTimelineEntry e, const QString &projectID) {
        e.projectID = projectID;
        return e;
    };
    // Newest first: two spans after the project's id file was approved, one before it,
    // and a folder that never had an id.
    const QList<HistoryTimelineEntry> newestFirst{
        withID(historyEntry(uuid(1), start.addingSeconds(3000), 300, "/w/demoapp"), "D"),
        historyEntry(uuid(2), start.addingSeconds(2500), 100, "/w/plain"),
        withID(historyEntry(uuid(3), start.addingSeconds(2000), 600, "/w/demoapp"), "D"),
        historyEntry(uuid(4), start.addingSeconds(1000), 60, "/w/demoapp"),
    };
    // Span 4 has no id but shares /w/demoapp with the spans of D, so it joins them: 300 + 600 + 60
    // = 960. The folder plain has no id to join, so its path serves as its id.
    const auto summaries = HistoryDerivations::projectSummaries(newestFirst, now);
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_EQ(summaries[0].projectName, "demoapp");
    EXPECT_EQ(summaries[0].id(), "D");
    EXPECT_EQ(summaries[0].entryCount, 3);
    EXPECT_EQ(summaries[0].totalFocusedSeconds, 960);
    EXPECT_EQ(summaries[0].lastFocusedAt, start.addingSeconds(3000));
    EXPECT_EQ(summaries[1].id(), "/w/plain");
}

} // namespace
} // namespace qm
