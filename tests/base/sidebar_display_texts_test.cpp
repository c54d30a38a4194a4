/*
 * Checks the short texts built for paths, times and counts, mostly as tables of input and expected
 * wording. The current time and the locale are passed in as arguments and the time zone is fixed
 * by a guard, so the expected texts hold on whatever day and machine the tests run.
 */
#include "base/sidebar_display_texts.h"

#include "support/scoped_time_zone.h"

#include <tuple>
#include <gtest/gtest.h>

namespace qm {
namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QString nbsp = QString(QChar(0x202F)); // ICU puts a narrow no-break space before AM/PM

using test::localDate;

TEST(SidebarDisplayTexts, CompactHeaderPathKeepsTheLastTwoComponents)
{
    // Empty components don't count: "/work/app/" and "work//app" both give "work/app". A bare "/"
    // has no component to show and is returned as it is.
    const std::pair<QString, QString> cases[] = {
        {"/Users/dev/work/app", "work/app"}, {"/app", "app"}, {"/", "/"},       {"", ""},
        {"/work/app/", "work/app"},          {"work//app", "work/app"},       {"relative", "relative"},
    };
    for (const auto &[path, compact] : cases)
        EXPECT_EQ(compactHeaderPath(path), compact) << path.toStdString();
}

TEST(SidebarDisplayTexts, AbsoluteTimestampShowsTheDateOnlyBeforeToday)
{
    // Whether a date falls on today depends on the zone, so it is fixed before localDate builds
    // any of the dates.
    test::ScopedTimeZone zone("Europe/Berlin");
    const Date now = localDate(2025, 3, 5, 15, 0);
    EXPECT_EQ(absoluteTimestampText(localDate(2025, 3, 5, 9, 5), now, english), "9:05" + nbsp + "AM");
    EXPECT_EQ(absoluteTimestampText(localDate(2025, 3, 4, 9, 5), now, english), "Mar 4, 2025, 9:05" + nbsp + "AM");
    EXPECT_EQ(absoluteTimestampText(localDate(2025, 3, 4, 9, 5), now, QLocale(QLocale::German, QLocale::Germany)),
              "4. März 2025, 09:05");
}

TEST(SidebarDisplayTexts, RelativeDateTextInTheLargestWholeUnit)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const Date now = localDate(2025, 3, 5, 15, 0);
    struct Case {
        double secondsAgo;
        QString text;
    };
    // Only whole units count and the rest is dropped: 7205 seconds give 2 hours, 10 days give 1
    // week and 400 days give 1 year. Anything under a minute is "just now", and so is a date in
    // the future, as with -300, which lies five minutes after now.
    const Case cases[] = {
        {30, "just now"},        {59.9, "just now"},           {-300, "just now"},
        {61, "1 min. ago"},      {2 * 3600 + 5, "2 hr. ago"},  {3 * 86400, "3 days ago"},
        {10 * 86400, "1 wk. ago"}, {40 * 86400, "1 mo. ago"}, {400 * 86400, "1 yr. ago"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(relativeDateText(now.addingSeconds(-c.secondsAgo), now, english), c.text) << c.secondsAgo;
}

TEST(SidebarDisplayTexts, LatestSessionActivityIsTheLaterPresentDate)
{
    const Date a = Date::fromReferenceSeconds(100);
    const Date b = Date::fromReferenceSeconds(200);
    // Either date may be absent, and only two absent dates give none. The later one wins in
    // whichever position it is passed.
    EXPECT_EQ(latestSessionActivity(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(latestSessionActivity(a, std::nullopt), a);
    EXPECT_EQ(latestSessionActivity(std::nullopt, b), b);
    EXPECT_EQ(latestSessionActivity(b, a), b);
    EXPECT_EQ(latestSessionActivity(a, a), a);
}

TEST(SidebarDisplayTexts, CountedNounTakesAnSUnlessTheCountIsOne)
{
    // Zero takes the plural too, and the s goes at the end of the whole phrase, so "other
    // worktree" becomes "other worktrees".
    const std::tuple<qint64, QString, QString> cases[] = {
        {0, "file", "0 files"}, {1, "file", "1 file"}, {2, "other worktree", "2 other worktrees"}};
    for (const auto &[count, noun, text] : cases)
        EXPECT_EQ(countedNoun(count, noun), text) << count;
}

} // namespace
} // namespace qm
