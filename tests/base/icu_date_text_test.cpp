#include "base/icu_date_text.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString nbsp = QString(QChar(0x202F)); // ICU puts a narrow no-break space before AM/PM

// A locale keeps one clock: a 12-hour locale (and C, read as US English) writes every time
// with its day period, a 24-hour locale never does, also just after midnight.
TEST(IcuDateText, ShortTimesFollowTheLocalesClock)
{
    test::ScopedTimeZone zone("UTC");
    const Date afterMidnight = test::localDate(2025, 3, 5, 0, 39, 43);
    const Date afternoon = test::localDate(2025, 3, 5, 15, 5);
    struct Case {
        QLocale locale;
        QString afterMidnight, afternoon, withDate;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12:39" + nbsp + "AM", "3:05" + nbsp + "PM",
         "Mar 5, 2025, 3:05" + nbsp + "PM"},
        {QLocale(QLocale::German, QLocale::Germany), "00:39", "15:05", "5. März 2025, 15:05"},
        {QLocale::c(), "12:39" + nbsp + "AM", "3:05" + nbsp + "PM", "Mar 5, 2025, 3:05" + nbsp + "PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(IcuDateText::shortTime(afterMidnight, c.locale), c.afterMidnight);
        EXPECT_EQ(IcuDateText::shortTime(afternoon, c.locale), c.afternoon);
        EXPECT_EQ(IcuDateText::abbreviatedDateShortTime(afternoon, c.locale), c.withDate);
    }
}

} // namespace
} // namespace qm
