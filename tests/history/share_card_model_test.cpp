/*
 * Checks the figures, rows and labels of a share card, made from project summaries, a date range,
 * a moment and a time zone. The fixture's `make` supplies its own moment and the Berlin zone, so a
 * test varies just the projects and the range, or sets `now` before the call. Totals are taken
 * over all given projects, while rows hold at most five of them and the rest is told by
 * `moreCount` and `moreFocusSeconds`.
 */
#include "history/share_card_model.h"

#include "support/scoped_locale.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace qm {
namespace {

const QTimeZone berlin("Europe/Berlin");

Date at(int year, int month, int day, int hour, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), berlin));
}

GlobalProjectActivitySummary project(const QString &name, qint64 commits = 0, double focus = 0, qint64 dirty = 0)
{
    GlobalProjectActivitySummary p;
    p.projectPath = QStringLiteral("/repos/") + name;
    p.projectName = name;
    p.commitsToday = commits;
    p.focusSecondsToday = focus;
    p.dirtyFileCount = dirty;
    return p;
}

QStringList names(const ShareCardModel &model)
{
    QStringList list;
    for (const ShareCardProjectRow &row : model.rows)
        list.append(row.name);
    return list;
}

class ShareCardModelTest : public ::testing::Test {
protected:
    ShareCardModel make(const QList<GlobalProjectActivitySummary> &projects,
                        GlobalProjectDateRange range = GlobalProjectDateRange::today)
    {
        return ShareCardModel::make(projects, range, now, berlin);
    }

    // The labels hold English weekday and month names, so the locale is pinned for as long as the
    // fixture of a test lives.
    const test::ScopedLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    // Not const: the daylight saving test moves it to another day before it makes its cards.
    Date now = at(2025, 3, 4, 15, 30);
};

TEST_F(ShareCardModelTest, NoProjectsGiveZerosEmptyBucketsAndTheRangesTitles)
{
    const ShareCardModel today = make({});
    EXPECT_EQ(today.commits, 0);
    EXPECT_EQ(today.projectCount, 0);
    EXPECT_EQ(today.linesAdded + today.linesRemoved, 0);
    EXPECT_EQ(today.focusSeconds, 0);
    EXPECT_TRUE(today.rows.isEmpty());
    EXPECT_EQ(today.moreCount, 0);
    EXPECT_EQ(today.moreFocusSeconds, 0);
    EXPECT_EQ(today.heatBuckets, QList<qint64>(24, 0));
    EXPECT_EQ(today.rangeTitle, u"Today in code");
    EXPECT_EQ(today.heatTitle, u"Commits by hour");
    EXPECT_EQ(today.dateLabel, u"Tue Mar 4");

    const ShareCardModel yesterday = make({}, GlobalProjectDateRange::yesterday);
    EXPECT_EQ(yesterday.rangeTitle, u"Yesterday in code");
    EXPECT_EQ(yesterday.dateLabel, u"Mon Mar 3");
    EXPECT_EQ(yesterday.heatBuckets.size(), 24);

    const ShareCardModel week = make({}, GlobalProjectDateRange::sevenDays);
    EXPECT_EQ(week.heatBuckets, QList<qint64>(7, 0));
    EXPECT_EQ(week.rangeTitle, u"Last 7 days in code");
    EXPECT_EQ(week.heatTitle, u"Commits by day");
    // Both ends count: 26, 27 and 28 February and 1 to 4 March make seven days, today being the
    // last.
    EXPECT_EQ(week.dateLabel, u"Feb 26 \u2013 Mar 4");
}

TEST_F(ShareCardModelTest, ListsTheBestFiveActiveProjectsAndCountsTheOthers)
{
    QList<GlobalProjectActivitySummary> eight;
    for (int i = 0; i < 8; ++i)
        eight.append(project(QStringLiteral("idle%1").arg(i)));
    eight[2].commitsToday = 1;
    eight[5].focusSecondsToday = 60;
    eight[7].dirtyFileCount = 2;
    eight[7].linesAdded = 4;
    const ShareCardModel three = make(eight);
    EXPECT_EQ(names(three), QStringList({u"idle2"_s, u"idle5"_s, u"idle7"_s}))
        << "dirty files alone list a project, after those with commits or focus";
    EXPECT_EQ(three.projectCount, 8);
    EXPECT_EQ(three.moreCount, 5);
    EXPECT_EQ(three.moreFocusSeconds, 0);
    EXPECT_EQ(three.linesAdded, 4);

    QList<GlobalProjectActivitySummary> seven;
    for (int i = 0; i < 7; ++i)
        seven.append(project(QStringLiteral("p%1").arg(i), i, 100.0 * (i + 1)));
    seven.append(project(QStringLiteral("still"), 0, 0, 0));
    const ShareCardModel best = make(seven);
    EXPECT_EQ(names(best), QStringList({u"p6"_s, u"p5"_s, u"p4"_s, u"p3"_s, u"p2"_s}));
    EXPECT_EQ(best.moreCount, 3) << "the inactive project is counted, never listed";
    // The listed five are p6 to p2; p0 with 100 seconds, p1 with 200 and the inactive project with
    // 0 remain.
    EXPECT_EQ(best.moreFocusSeconds, 100 + 200);
    EXPECT_EQ(best.commits, 0 + 1 + 2 + 3 + 4 + 5 + 6);
    EXPECT_EQ(best.focusSeconds, 2800);
}

TEST_F(ShareCardModelTest, TiesGoByFocusThenByNameAsFileManagersOrderThenAsGiven)
{
    struct Case {
        QList<GlobalProjectActivitySummary> projects;
        QStringList expected;
    };
    GlobalProjectActivitySummary twin = project(QStringLiteral("twin"), 1);
    GlobalProjectActivitySummary otherTwin = twin;
    otherTwin.projectPath = QStringLiteral("/elsewhere/twin");
    otherTwin.linesAdded = 7;
    // Commits are equal in the first three cases: 20 seconds beat 10, then names decide, with 2
    // before 10 by number and alpha before Beta without regard to case. In the last, a second of
    // focus goes before a dirty file.
    const Case cases[] = {
        {{project(u"a"_s, 3, 10), project(u"b"_s, 3, 20)}, {u"b"_s, u"a"_s}},
        {{project(u"alpha10"_s, 3), project(u"alpha2"_s, 3)}, {u"alpha2"_s, u"alpha10"_s}},
        {{project(u"Beta"_s, 3), project(u"alpha"_s, 3)}, {u"alpha"_s, u"Beta"_s}},
        {{project(u"z"_s, 0, 0, 1), project(u"y"_s, 0, 1)}, {u"y"_s, u"z"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(make(c.projects)), c.expected);

    const ShareCardModel twins = make({twin, otherTwin});
    ASSERT_EQ(twins.rows.size(), 2) << "two projects of one name are two rows";
    EXPECT_EQ(twins.rows[0].linesAdded, 0) << "in the order given";
    EXPECT_EQ(twins.rows[1].linesAdded, 7);
}

TEST_F(ShareCardModelTest, RowsCopyTheirProjectsFields)
{
    GlobalProjectActivitySummary p = project(u"api"_s, 4, 5400, 2);
    p.linesAdded = 331;
    p.linesRemoved = 58;
    p.lastFocusedAt = now.addingSeconds(-600);
    const ShareCardModel model = make({p});
    ASSERT_EQ(model.rows.size(), 1);
    EXPECT_EQ(model.rows[0], (ShareCardProjectRow{u"api"_s, now.addingSeconds(-600), 4, 331, 58, 2, 5400}));
}

TEST_F(ShareCardModelTest, FocusDurationLabels)
{
    // Seconds are cut, not rounded, so 59.9 is still 0m. 7500 is two hours and 300 seconds, with
    // the minutes padded to two digits beside hours: 2h 05m. There is no unit above the hour, and
    // negative, infinite or NaN input reads 0m.
    const struct {
        double seconds;
        const char16_t *text;
    } cases[] = {
        {0, u"0m"}, {59.9, u"0m"}, {420, u"7m"}, {3599, u"59m"}, {3600, u"1h 00m"}, {3660, u"1h 01m"},
        {7500, u"2h 05m"}, {604800, u"168h 00m"}, {-30, u"0m"}, {-1e300, u"0m"},
        {std::numeric_limits<double>::infinity(), u"0m"}, {-std::numeric_limits<double>::infinity(), u"0m"},
        {std::numeric_limits<double>::quiet_NaN(), u"0m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareCardModel::focusDurationLabel(c.seconds), QStringView(c.text)) << c.seconds;
    // The value is far beyond a 64-bit integer, where a plain cast would be undefined; just the
    // ending is checked.
    EXPECT_TRUE(ShareCardModel::focusDurationLabel(1e300).endsWith(u"m")) << "huge sums still read as hours";
}

TEST_F(ShareCardModelTest, HeatBucketsFollowTheCalendarAcrossADaylightSavingChange)
{
    // Berlin moved its clocks forward at 02:00 on 30 March 2025.
    now = at(2025, 3, 31, 12);
    GlobalProjectActivitySummary p = project(u"p"_s, 5);
    p.commitTimestamps = {at(2025, 3, 30, 1, 30), at(2025, 3, 30, 3, 30), at(2025, 3, 25, 0, 10),
                          at(2025, 3, 31, 23, 50), at(2025, 3, 24, 23, 59)};
    const ShareCardModel week = make({p}, GlobalProjectDateRange::sevenDays);
    // Days are counted by the calendar. Six times 24 hours back from midnight on the 31st would
    // reach 23:00 on the 24th, as the 30th had 23 hours, and the commit at 23:59 would slip into
    // bucket 0.
    EXPECT_EQ(week.heatBuckets, QList<qint64>({1, 0, 0, 0, 0, 2, 1})) << "the 24th lies outside the seven days";
    EXPECT_EQ(week.commits, 5) << "commits outside the buckets still count";
    const ShareCardModel day = make({p});
    // The hour is the one on the Berlin clock: 01:30 and 03:30 are one real hour apart, yet two
    // buckets.
    EXPECT_EQ(day.heatBuckets[1], 1);
    EXPECT_EQ(day.heatBuckets[3], 1);
    // 23:50 on the 31st and 23:59 on the 24th both land here: the hourly buckets go by the hour
    // alone, whatever the date.
    EXPECT_EQ(day.heatBuckets[23], 2);
    EXPECT_EQ(week.dateLabel, u"Mar 25 \u2013 Mar 31");
}

} // namespace
} // namespace qm
