/*
 * Checks the short texts shown for a return to a project or pane: durations, event times, labels,
 * rollups and the first highlight, along with the test for idleness. The event times also depend
 * on the local time zone, which their test therefore sets before it makes a date. Counts below 1
 * are left out of a text rather than printed, and absent parts of a label get a fixed replacement.
 */
#include "history_test_support.h"

#include "history/since_last_focus_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

TEST(SinceLastFocusTexts, DurationsAreWholeMinutesOfTheRoundedSeconds)
{
    // Seconds are rounded first and then cut to minutes: 3599.4 becomes 3599 and 59m, 3599.5
    // becomes 3600 and 1h. Minutes of 0 are dropped beside hours, and hours go on past 24.
    // Infinity is held at the largest 64-bit count of minutes, 9223372036854775807, which is
    // 153722867280912930 hours and 7 minutes.
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "0m"},        {29, "0m"},          {59.5, "1m"},  {89, "1m"},
        {2700, "45m"},    {3599.4, "59m"},     {3599.5, "1h"}, {3600, "1h"},
        {3660, "1h 1m"},  {3900, "1h 5m"},     {7199.6, "2h"}, {90061, "25h 1m"},
        {-1, "0m"},       {-3600, "0m"},
        {std::numeric_limits<double>::quiet_NaN(), "0m"},
        {-std::numeric_limits<double>::infinity(), "0m"},
        {std::numeric_limits<double>::infinity(), "153722867280912930h 7m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(focusDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(SinceLastFocusTexts, AFocusEventOfTodayShowsItsTimeOtherDaysTheDateToo)
{
    test::ScopedTimeZone zone("America/New_York");
    // The narrow no-break space that English locale data puts before AM and PM; an ordinary space
    // would not compare equal.
    const QString nbsp = QString(QChar(0x202F));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Date now = test::localDate(2025, 3, 5, 15, 5);
    EXPECT_EQ(focusEventTimeText(test::localDate(2025, 3, 5, 0, 0), now, english), "12:00" + nbsp + "AM");
    // Later than `now`, yet on the same calendar day, so no date.
    EXPECT_EQ(focusEventTimeText(test::localDate(2025, 3, 5, 23, 59), now, english), "11:59" + nbsp + "PM");
    // Less than 16 hours before `now`: the change of day decides, not the time passed.
    EXPECT_EQ(focusEventTimeText(test::localDate(2025, 3, 4, 23, 59), now, english),
              "Mar 4, 2025, 11:59" + nbsp + "PM");
    EXPECT_EQ(focusEventTimeText(test::localDate(2025, 3, 4, 14, 5), now, QLocale(QLocale::German, QLocale::Germany)),
              "4. März 2025, 14:05");
}

TEST(SinceLastFocusTexts, TheCurrentLabelIsTheTrimmedTitleElseThePaneCoordinates)
{
    const auto entry = [](std::optional<QString> title, std::optional<QString> session, std::optional<QString> window,
                          std::optional<QString> pane) {
        SinceLastFocusHistoryEntry e;
        e.currentFocusTitle = std::move(title);
        e.currentSessionName = std::move(session);
        e.currentWindowIndex = std::move(window);
        e.currentPaneIndex = std::move(pane);
        return e;
    };
    EXPECT_EQ(sinceLastFocusCurrentLabel(entry("  build  ", "main", "2", "1")), "build");
    // A title of nothing but whitespace is trimmed to empty and counts as missing.
    EXPECT_EQ(sinceLastFocusCurrentLabel(entry(" \n\t", "main", "2", "1")), "main:2.1");
    EXPECT_EQ(sinceLastFocusCurrentLabel(entry(std::nullopt, "main", "2", "1")), "main:2.1");
    EXPECT_EQ(sinceLastFocusCurrentLabel(entry(std::nullopt, std::nullopt, std::nullopt, std::nullopt)),
              "unknown:?.?");
    EXPECT_EQ(sinceLastFocusCurrentLabel(entry(std::nullopt, "work", std::nullopt, "3")), "work:?.3");
}

TEST(SinceLastFocusTexts, TheRollupNamesEachCountOfAtLeastOneInOrder)
{
    EXPECT_EQ(sinceLastFocusRollup(1, 0, 2, 0, 1), "1 tool call · 2 file changes · 1 process change");
    EXPECT_EQ(sinceLastFocusRollup(2, 1, 1, 3, 2),
              "2 tool calls · 1 todo change · 1 file change · 3 commits · 2 process changes");
    EXPECT_EQ(sinceLastFocusRollup(0, 0, 0, 1, 0), "1 commit");
    EXPECT_EQ(sinceLastFocusRollup(0, 0, 0, 0, 0), "No tracked activity");
    EXPECT_EQ(sinceLastFocusRollup(-1, -5, 0, -2, 0), "No tracked activity");
}

TEST(SinceLastFocusTexts, TheFirstHighlightPrefersGitThenToolsThenTodo)
{
    const QStringList none;
    // Git comes last among the arguments but first in rank; of a list only the first item is used,
    // as the next line shows.
    EXPECT_EQ(firstFocusHighlight({"Edit"}, none, {"M src/app.ts"}), "git M src/app.ts");
    EXPECT_EQ(firstFocusHighlight({"Edit", "Bash"}, {"write tests"}, none), "tool Edit");
    EXPECT_EQ(firstFocusHighlight(none, {"write tests", "ship"}, none), "todo write tests");
    EXPECT_EQ(firstFocusHighlight(none, none, none), std::nullopt);
}

TEST(SinceLastFocusTexts, APaneLineHoldsItsCountsThenItsHighlightAtMostThreeParts)
{
    const auto summary = [](qint64 git, qint64 tools, qint64 todo, qint64 processes, QStringList toolHighlights,
                            QStringList gitHighlights) {
        SessionFocusSummary s;
        s.gitStatusDelta = git;
        s.toolCallDelta = tools;
        s.agentTodoDelta = todo;
        s.processChangeDelta = processes;
        s.toolHighlights = std::move(toolHighlights);
        s.gitHighlights = std::move(gitHighlights);
        return s;
    };
    // The 4 processes and the highlight fall away, since three counts already fill the line.
    EXPECT_EQ(sessionFocusSummaryText(summary(3, 2, 1, 4, {}, {"M a.txt"})), "3 files · 2 tools · 1 todo");
    EXPECT_EQ(sessionFocusSummaryText(summary(0, 0, 0, 2, {"x"}, {})), "2 proc · tool x");
    EXPECT_EQ(sessionFocusSummaryText(summary(0, 0, 0, 0, {"x"}, {})), "tool x");
    EXPECT_EQ(sessionFocusSummaryText(summary(1, 0, 0, 0, {}, {})), "1 files");
    EXPECT_EQ(sessionFocusSummaryText(summary(0, -1, 0, 0, {}, {})), "");
}

TEST(SinceLastFocusTexts, OnlyTodoChangesCountAsIdle)
{
    SinceLastFocusSummary todoOnly;
    todoOnly.agentTodoDelta = 2;
    EXPECT_TRUE(sinceLastFocusIsIdle(todoOnly));

    SinceLastFocusSummary oneLine;
    FocusGitActivity added;
    added.additions = 1;
    // No delta is set here: one added line in one file is enough to end idleness, even after a
    // file without counts.
    oneLine.gitActivities = {FocusGitActivity{}, added};
    EXPECT_FALSE(sinceLastFocusIsIdle(oneLine));

    SinceLastFocusSummary unchangedFile;
    FocusGitActivity zero;
    zero.additions = 0;
    zero.deletions = 0;
    unchangedFile.gitActivities = {zero};
    EXPECT_TRUE(sinceLastFocusIsIdle(unchangedFile));

    for (auto delta : {&SinceLastFocusSummary::toolCallDelta, &SinceLastFocusSummary::gitStatusDelta,
                       &SinceLastFocusSummary::commitDelta, &SinceLastFocusSummary::processChangeDelta}) {
        SinceLastFocusSummary changed;
        changed.*delta = 1;
        EXPECT_FALSE(sinceLastFocusIsIdle(changed));
    }
}

} // namespace
} // namespace qm
