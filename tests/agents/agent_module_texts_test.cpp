/*
 * Checks the texts shown for an agent's counts, durations, context use and goal. Plain formatters
 * run through tables of input and expected text, while the goal tests fill a context record, check
 * its texts and then change a field for the next check, so their statements depend on order. Time
 * zone, locale and current time are fixed, so the expected dates do not depend on the machine.
 */
#include "agents/agent_module_texts.h"

#include "history/history_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString nbsp = QString(QChar(0x202F)); // ICU puts a narrow no-break space before AM/PM
// Decides the month names, the 12-hour clock and the comma in "12,345", so the machine's own
// locale must not take its place.
const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(AgentModuleTexts, CountsAndDurations)
{
    // The unit is chosen from the magnitude before rounding: 999950 is still below a million, so
    // it becomes 999.95 thousand and rounds to 1000.0k, not to 1.0M.
    const std::pair<qint64, const char *> counts[] = {
        {0, "0"},         {999, "999"},         {-42, "-42"},          {1000, "1.0k"},     {1500, "1.5k"},
        {12345, "12.3k"}, {999950, "1000.0k"},  {999999, "1000.0k"},   {1000000, "1.0M"},  {2500000, "2.5M"},
        {-1500, "-1.5k"}, {-2500000, "-2.5M"},
    };
    for (const auto &[count, text] : counts)
        EXPECT_EQ(abbreviatedCount(count), QString::fromUtf8(text)) << count;

    // Smaller units are cut off, not rounded: 3599 is 59 minutes and 59 seconds and gives 59m.
    // From one hour on the minutes stay even when they are 0, and 7322 = 2 * 3600 + 2 * 60 + 2
    // loses its last 2 seconds.
    const std::pair<qint64, const char *> durations[] = {
        {0, "0s"}, {59, "59s"}, {-5, "-5s"}, {60, "1m"}, {3599, "59m"}, {3600, "1h 0m"}, {7322, "2h 2m"},
    };
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(formatDuration(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(AgentModuleTexts, ContextUsage)
{
    struct Case {
        std::optional<qint64> tokens, window;
        std::optional<QString> expected;
    };
    // With both values absent there is no text, while a window without tokens gives Unknown. When
    // tokens are known, a window of 0 acts like a missing one, so no share is computed. The share
    // is not capped at 100.
    const Case cases[] = {
        {45000, 200000, "45.0k / 200.0k (23%)"},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, 200000, "Unknown"},
        {std::nullopt, 0, "Unknown"},
        {5000, 0, "5.0k"},
        {5000, std::nullopt, "5.0k"},
        {0, 100000, "0 / 100.0k (0%)"},
        {250000, 200000, "250.0k / 200.0k (125%)"},
        {1, 200, "1 / 200 (1%)"}, // 0.5 % rounds away from zero
    };
    for (const Case &c : cases) {
        AgentTranscriptSummary summary;
        summary.contextTokens = c.tokens;
        summary.contextWindow = c.window;
        EXPECT_EQ(contextDisplayText(summary), c.expected)
            << c.tokens.value_or(-1) << " / " << c.window.value_or(-1);
    }
}

TEST(AgentModuleTexts, GoalTextWithItsDetails)
{
    test::ScopedTimeZone zone("UTC");
    // Later on the same day as today and four days after earlier, so the first prints as a bare
    // time and the second with its full date.
    const Date now = test::localDate(2025, 3, 5, 18, 0);
    const Date today = test::localDate(2025, 3, 5, 15, 5);
    const Date earlier = test::localDate(2025, 3, 1, 9, 30);

    AgentGoalContext active;
    active.text = QStringLiteral("Ship the cards");
    active.status = AgentGoalStatus::active;
    active.tokensUsed = 12000;
    active.timeUsedSeconds = 125;
    EXPECT_EQ(goalDisplayText(active, now, english), "Ship the cards\n12.0k tokens \u00B7 2m");

    AgentGoalContext paused;
    paused.text = QStringLiteral("Wait");
    paused.status = AgentGoalStatus::paused;
    paused.updatedAt = today;
    EXPECT_EQ(goalDisplayText(paused, now, english), "Wait\nupdated 3:05" + nbsp + "PM");
    paused.status = AgentGoalStatus::active;
    EXPECT_EQ(goalDisplayText(paused, now, english), "Wait") << "an active goal never shows its update";

    AgentGoalContext done;
    done.text = QStringLiteral("Done");
    done.status = AgentGoalStatus::complete;
    // Both dates are set to show that a complete goal names its completion, although the update is
    // the later one.
    done.updatedAt = today;
    done.completedAt = earlier;
    EXPECT_EQ(goalDisplayText(done, now, english), "Done\ncompleted Mar 1, 2025, 9:30" + nbsp + "AM");
}

TEST(AgentModuleTexts, GoalRowsMetadataHelpAndExpansionIDs)
{
    test::ScopedTimeZone zone("UTC");
    const Date now = test::localDate(2025, 3, 5, 18, 0);

    AgentGoalContext goal;
    goal.text = QStringLiteral("Cards");
    goal.status = AgentGoalStatus::complete;
    goal.tokensUsed = 12345;
    goal.createdAt = test::localDate(2025, 3, 5, 15, 0);
    goal.completedAt = goal.createdAt->addingSeconds(90);
    goal.updatedAt = goal.createdAt->addingSeconds(400);
    EXPECT_EQ(compactGoalMetadata(goal, now), "12.3k \u00B7 1m") << "created to completed, not updated";
    // The rows take no current time, so dates are written out in full even on the same day, and
    // tokens keep all their digits instead of 12.3k.
    EXPECT_EQ(goalMetadataRows(goal, english),
              (QList<std::pair<QString, QString>>{{"Created", "Mar 5, 2025, 3:00" + nbsp + "PM"},
                                                  {"Completed", "Mar 5, 2025, 3:01" + nbsp + "PM"},
                                                  {"Tokens", "12,345"}}));
    EXPECT_EQ(goalHelpText(goal, english), "Goal complete\nCards\nCreated: Mar 5, 2025, 3:00" + nbsp +
                                               "PM\nCompleted: Mar 5, 2025, 3:01" + nbsp + "PM\nTokens: 12,345");
    EXPECT_EQ(goalExpansionID(goal, "active"),
              "active|Cards|complete|" + QString::number(qint64(goal.completedAt->secondsSince1970())) + ".0");

    // Without time or completion the elapsed time runs to the update, else to now; a
    // creation after now counts 0.
    AgentGoalContext running;
    running.text = QStringLiteral("Run");
    running.createdAt = now.addingSeconds(-7322);
    EXPECT_EQ(compactGoalMetadata(running, now), "2h 2m");
    // The clamp to 0 belongs to the goal's elapsed time, since formatDuration itself prints -5 as
    // -5s.
    running.createdAt = now.addingSeconds(30);
    EXPECT_EQ(compactGoalMetadata(running, now), "0s");
    // A recorded time wins over the dates, which would still give 0s here.
    running.timeUsedSeconds = 59;
    EXPECT_EQ(compactGoalMetadata(running, now), "59s");

    AgentGoalContext bare;
    bare.text = QStringLiteral("Bare");
    bare.status = AgentGoalStatus::paused;
    EXPECT_FALSE(compactGoalMetadata(bare, now));
    EXPECT_TRUE(goalMetadataRows(bare, english).isEmpty());
    EXPECT_EQ(goalHelpText(bare, english), "Goal paused\nBare");
    EXPECT_EQ(goalExpansionID(bare, "history"), "history|Bare|paused|undated");

    const std::pair<AgentGoalStatus, std::pair<const char *, const char *>> statuses[] = {
        {AgentGoalStatus::active, {"Active goal", "Goal"}},
        {AgentGoalStatus::paused, {"Goal paused", "Paused"}},
        {AgentGoalStatus::complete, {"Goal complete", "Done"}},
        {AgentGoalStatus::cancelled, {"Goal cancelled", "Cancelled"}},
        {AgentGoalStatus::unknown, {"Goal", "Goal"}},
    };
    for (const auto &[status, texts] : statuses) {
        EXPECT_EQ(goalStatusTitle(status), QString::fromUtf8(texts.first));
        EXPECT_EQ(goalStatusBadge(status), QString::fromUtf8(texts.second));
    }
}

} // namespace
} // namespace qm
