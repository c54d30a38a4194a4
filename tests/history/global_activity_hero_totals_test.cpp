#include "history/global_activity_hero_totals.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

Date at(const QDate &day, int hour, int minute, const QTimeZone &zone)
{
    return Date::fromDateTime(QDateTime(day, QTime(hour, minute), zone));
}

TEST(GlobalActivityHeroTotals, SumsTheRowsAndCountsThem)
{
    EXPECT_EQ(globalActivityHeroTotals(QList<GlobalProjectActivitySummary>()), GlobalActivityHeroTotals());

    GlobalProjectActivitySummary a;
    a.commitsToday = 3;
    a.linesAdded = 40;
    a.linesRemoved = 2;
    a.focusSecondsToday = 90.5;
    GlobalProjectActivitySummary b;
    b.commitsToday = 1;
    b.linesRemoved = 7;
    b.focusSecondsToday = 600;
    const GlobalActivityHeroTotals expected{4, 3, 40, 9, 690.5};
    EXPECT_EQ(globalActivityHeroTotals(QList<GlobalProjectActivitySummary>{a, b, GlobalProjectActivitySummary()}),
              expected);
    EXPECT_EQ(globalActivityHeroTotals(QList<const GlobalProjectActivitySummary *>{&a, &b, &b}).commits, 5);
}

TEST(GlobalActivityCommitHistogram, OneDayCountsByHourWhateverTheDate)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDate day(2025, 6, 12);
    const Date now = at(day, 15, 0, berlin);
    const QList<Date> commits{at(day, 9, 5, berlin), at(day, 9, 55, berlin), at(day.addDays(-3), 9, 30, berlin),
                              at(day, 0, 0, berlin), at(day, 23, 59, berlin), at(day.addDays(2), 13, 0, berlin)};
    QList<qint64> expected(24, 0);
    expected[0] = 1;
    expected[9] = 3;
    expected[13] = 1;
    expected[23] = 1;
    EXPECT_EQ(globalActivityCommitHistogram(commits, GlobalProjectDateRange::today, now, berlin), expected);
    EXPECT_EQ(globalActivityCommitHistogram(commits, GlobalProjectDateRange::yesterday, now, berlin), expected);
    EXPECT_EQ(globalActivityCommitHistogram({}, GlobalProjectDateRange::today, now, berlin), QList<qint64>(24, 0));
}

TEST(GlobalActivityCommitHistogram, HoursFollowTheClockAcrossItsChanges)
{
    // The clocks went forward on 30 March and back on 26 October 2025.
    const QTimeZone berlin("Europe/Berlin");
    const QList<Date> commits{at(QDate(2025, 3, 29), 10, 0, berlin), at(QDate(2025, 3, 31), 10, 0, berlin),
                              at(QDate(2025, 10, 27), 10, 0, berlin),
                              Date::fromDateTime(QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC))};
    QList<qint64> expected(24, 0);
    expected[10] = 3;
    expected[2] = 1; // 00:30 UTC on the night of the change is 02:30 summer time
    EXPECT_EQ(globalActivityCommitHistogram(commits, GlobalProjectDateRange::today, commits[1], berlin), expected);
}

TEST(GlobalActivityCommitHistogram, SevenDaysCountByCalendarDay)
{
    const QTimeZone zone("America/New_York");
    const QDate today(2025, 3, 12); // the clocks went forward on Sunday 9 March
    const Date now = at(today, 8, 0, zone);
    const QList<Date> commits{
        at(today, 0, 0, zone),                 // 6
        at(today.addDays(-6), 23, 59, zone),   // 0
        at(today.addDays(-6), 0, 0, zone),     // 0
        at(today.addDays(-7), 23, 59, zone),   // seven days ago: left out
        at(today.addDays(1), 0, 0, zone),      // tomorrow: left out
        at(QDate(2025, 3, 9), 23, 30, zone),   // 3, a day of 23 hours
        at(QDate(2025, 3, 10), 0, 30, zone),   // 4
        at(today, 23, 59, zone),               // 6
    };
    EXPECT_EQ(globalActivityCommitHistogram(commits, GlobalProjectDateRange::sevenDays, now, zone),
              (QList<qint64>{2, 0, 0, 1, 1, 0, 2}));
    EXPECT_EQ(globalActivityCommitHistogram({}, GlobalProjectDateRange::sevenDays, now, zone), QList<qint64>(7, 0));
}

} // namespace
} // namespace qm
