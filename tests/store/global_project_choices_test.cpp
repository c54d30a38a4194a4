/*
 * Checks how a chosen date range becomes a pair of dates for the git scan, and how the choices
 * convert to and from text. The ranges are computed from a given moment and time zone instead of
 * the system clock, so the results are the same on every day and machine. The text checks keep the
 * label shown to the user apart from the raw value that is parsed back.
 */
#include "models/global_project_choices.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QDateTime local(int year, int month, int day, int hour, const QTimeZone &zone)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), zone);
}

// Measures real elapsed time, so a clock change shows up in the result. The range must have an
// end, since `until` is dereferenced unchecked.
double hours(const GlobalGitActivityDateRange &range)
{
    return range.until->secondsSince(range.since) / 3600;
}

TEST(GlobalProjectChoices, DateRangesAreWholeCalendarDays)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now = local(2025, 3, 10, 14, berlin);
    const auto at = [&](int month, int day) { return Date::fromDateTime(local(2025, month, day, 0, berlin)); };

    EXPECT_EQ(gitDateRange(GlobalProjectDateRange::today, now, berlin),
              (GlobalGitActivityDateRange{at(3, 10), at(3, 11)}));
    EXPECT_EQ(gitDateRange(GlobalProjectDateRange::yesterday, now, berlin),
              (GlobalGitActivityDateRange{at(3, 9), at(3, 10)}));
    // Today counts as one of the seven days: 4 to 10 March, ending at the midnight that begins the
    // 11th.
    EXPECT_EQ(gitDateRange(GlobalProjectDateRange::sevenDays, now, berlin),
              (GlobalGitActivityDateRange{at(3, 4), at(3, 11)}));
    // Midnight exactly belongs to the day it begins.
    EXPECT_EQ(gitDateRange(GlobalProjectDateRange::today, local(2025, 3, 10, 0, berlin), berlin).since, at(3, 10));

    // The days of the clock changes are 23 and 25 hours long.
    EXPECT_EQ(hours(gitDateRange(GlobalProjectDateRange::today, local(2025, 3, 30, 14, berlin), berlin)), 23);
    EXPECT_EQ(hours(gitDateRange(GlobalProjectDateRange::today, local(2025, 10, 26, 14, berlin), berlin)), 25);
    // Seen from 31 March, yesterday is the short day. Stepping back a fixed 24 hours from midnight
    // would start the range an hour early.
    EXPECT_EQ(hours(gitDateRange(GlobalProjectDateRange::yesterday, local(2025, 3, 31, 9, berlin), berlin)), 23);
}

TEST(GlobalProjectChoices, LabelsAndRawValuesMatchExactly)
{
    EXPECT_EQ(dateRangeLabel(GlobalProjectDateRange::today), QStringLiteral("today"));
    EXPECT_EQ(dateRangeLabel(GlobalProjectDateRange::yesterday), QStringLiteral("yesterday"));
    EXPECT_EQ(dateRangeLabel(GlobalProjectDateRange::sevenDays), QStringLiteral("in 7 days"));
    EXPECT_EQ(rawValue(GlobalProjectDateRange::sevenDays), QStringLiteral("sevenDays"));

    EXPECT_EQ(globalProjectFilterModeFromRawValue(u"dirtyOnly"), GlobalProjectFilterMode::dirtyOnly);
    EXPECT_EQ(globalProjectSortModeFromRawValue(u"recentActivity"), GlobalProjectSortMode::recentActivity);
    EXPECT_EQ(sinceLastFocusPopoverKindFromRawValue(u"processes"), SinceLastFocusPopoverKind::processes);
    EXPECT_EQ(globalProjectDateRangeFromRawValue(u"sevenDays"), GlobalProjectDateRange::sevenDays);
    // Matching is exact: other capitals, a shortened value, the empty string and a label in place
    // of a raw value all give no result.
    for (const char16_t *bad : {u"DirtyOnly", u"dirty", u"", u"RecentActivity", u"in 7 days"}) {
        EXPECT_FALSE(globalProjectFilterModeFromRawValue(bad));
        EXPECT_FALSE(globalProjectSortModeFromRawValue(bad));
        EXPECT_FALSE(globalProjectDateRangeFromRawValue(bad));
    }
    // Compared as a list, so the order of the choices is fixed as well as their set.
    EXPECT_EQ(allGlobalProjectDateRanges(), (QList<GlobalProjectDateRange>{GlobalProjectDateRange::today,
                                                                           GlobalProjectDateRange::yesterday,
                                                                           GlobalProjectDateRange::sevenDays}));
}

} // namespace
} // namespace qm
