/*
 * Checks the text HistoryTime makes from dates: formats per locale, relative ages, day titles and
 * time ranges. The results depend on the process time zone and, for the range line, on the default
 * locale, so the tests that need these set them with scoped helpers first. The relative-age test
 * compares two absolute moments and needs no zone.
 */
#include "history_window_test_support.h"

#include "history/history_time.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::localDate;

const QString nbsp = QString(QChar(0x202F)); // ICU puts a narrow no-break space before AM/PM

TEST(HistoryTime, FormatsFollowTheLocaleAndTheLocalZone)
{
    test::ScopedTimeZone zone("America/New_York");
    const Date date = localDate(2025, 3, 5, 15, 5);
    struct Case {
        QLocale locale;
        QString row, detail, exportLong, fileNameDate, dayDate;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3:05" + nbsp + "PM", "Mar 5, 3:05" + nbsp + "PM",
         "Mar 5, 2025, 3:05" + nbsp + "PM", "Mar 5, 2025", "Wednesday, March 5, 2025"},
        {QLocale(QLocale::German, QLocale::Germany), "15:05", "5. März, 15:05", "5. März 2025, 15:05",
         "5. März 2025", "Mittwoch, 5. März 2025"},
        {QLocale::c(), "3:05" + nbsp + "PM", "Mar 5, 3:05" + nbsp + "PM", "Mar 5, 2025, 3:05" + nbsp + "PM",
         "Mar 5, 2025", "Wednesday, March 5, 2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(HistoryTime::row(date, c.locale), c.row);
        EXPECT_EQ(HistoryTime::detail(date, c.locale), c.detail);
        EXPECT_EQ(HistoryTime::exportLong(date, c.locale), c.exportLong);
        EXPECT_EQ(HistoryTime::fileNameDate(date, c.locale), c.fileNameDate);
        EXPECT_EQ(HistoryTime::dayDate(date, c.locale), c.dayDate);
    }

    // The same moment in another zone: the formatters follow a changed TZ.
    test::ScopedTimeZone tokyo("Asia/Tokyo");
    // 15:05 in New York on 5 March is 20:05 UTC, and Tokyo is nine hours ahead of that: 05:05 the
    // next morning.
    EXPECT_EQ(HistoryTime::row(date, QLocale(QLocale::German, QLocale::Germany)), "05:05");
}

TEST(HistoryTime, RelativeTimeOnlyWithinTheLastDay)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Date now = Date::fromReferenceSeconds(800000000);
    struct Case {
        double secondsAgo;
        std::optional<QString> text;
    };
    // Ages are cut to whole units, not rounded: 359 s is 5 minutes and 2.5 hours is 2. The last
    // day ends just before 86400 s, and a moment after now, here -1 s ago, has no relative text
    // either.
    const Case cases[] = {
        {0, "0 sec. ago"},       {45, "45 sec. ago"},     {5 * 60 + 59, "5 min. ago"},
        {2.5 * 3600, "2 hr. ago"}, {86399, "23 hr. ago"}, {86400, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryTime::relative(now.addingSeconds(-c.secondsAgo), now, english), c.text) << c.secondsAgo;
}

TEST(HistoryTime, DayTitlesAndTimeRange)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The day before had 23 hours, so 86400 s before this moment is 23:30 on 29 March. Counting
    // seconds instead of calendar days would call Saturday "Yesterday".
    const Date now = localDate(2025, 3, 31, 0, 30); // the night after the clock change
    EXPECT_EQ(HistoryTime::dayTitle(localDate(2025, 3, 31), now, english), "Today");
    EXPECT_EQ(HistoryTime::dayTitle(localDate(2025, 3, 30), now, english), "Yesterday");
    EXPECT_EQ(HistoryTime::dayTitle(localDate(2025, 3, 29), now, english), "Saturday, March 29, 2025");

    // timeRangeLine takes no locale, so the default one is set for it.
    test::ScopedLocale locale(english);
    auto entry = test::historyEntry(test::uuid(1), localDate(2025, 3, 30, 23, 30), 3600);
    EXPECT_EQ(HistoryTime::timeRangeLine(entry), "11:30" + nbsp + "PM - 12:30" + nbsp + "AM");
    entry.endedAt.reset();
    EXPECT_EQ(HistoryTime::timeRangeLine(entry), "11:30" + nbsp + "PM - Now");
}

} // namespace
} // namespace qm
