/*
 * Sums project rows into one set of totals and counts commit times into buckets by hour of day or
 * by calendar day. Both totals overloads run one template and differ only in how a list element
 * yields its row. The histogram entry point takes the daily version for seven days and the hourly
 * one otherwise. Neither converts each commit to a local date: one looks offsets up in a small
 * table, the other compares against day starts worked out beforehand.
 */
#include "history/global_activity_hero_totals.h"

#include <QtCore/QDate>
#include <algorithm>
#include <array>
#include <cmath>

namespace qm {

namespace {

template <typename Item, typename Get>
GlobalActivityHeroTotals totalsOf(const QList<Item> &projects, Get get)
{
    GlobalActivityHeroTotals totals;
    for (const Item &item : projects) {
        const GlobalProjectActivitySummary &project = get(item);
        totals.commits += project.commitsToday;
        totals.linesAdded += project.linesAdded;
        totals.linesRemoved += project.linesRemoved;
        totals.focusSeconds += project.focusSecondsToday;
    }
    totals.projects = projects.size();
    return totals;
}

// The zone's offset from UTC at any moment between two dates, from the offset at the
// first and the transitions between them: one conversion per histogram, not one per
// commit.
class ZoneOffsets {
public:
    ZoneOffsets(const QTimeZone &zone, double firstSeconds, double lastSeconds)
    {
        // Rounding the first time down and the last up keeps fractional times inside the span
        // searched for transitions.
        const QDateTime first = QDateTime::fromSecsSinceEpoch(qint64(std::floor(firstSeconds)), Qt::UTC);
        m_base = zone.offsetFromUtc(first);
        if (!zone.hasTransitions())
            return;
        const QDateTime last = QDateTime::fromSecsSinceEpoch(qint64(std::ceil(lastSeconds)), Qt::UTC);
        for (const QTimeZone::OffsetData &transition : zone.transitions(first, last)) {
            m_starts.append(double(transition.atUtc.toSecsSinceEpoch()));
            m_offsets.append(transition.offsetFromUtc);
        }
    }

    int at(double seconds) const
    {
        // Finds the first transition after `seconds`, so the one before it is in force. With
        // starts 100 and 200, 150 takes the first offset, 200 already the second, and 50 the base.
        const auto next = std::upper_bound(m_starts.cbegin(), m_starts.cend(), seconds);
        return next == m_starts.cbegin() ? m_base : m_offsets[next - m_starts.cbegin() - 1];
    }

private:
    int m_base = 0;
    QList<double> m_starts;
    QList<int> m_offsets;
};

QList<qint64> hourlyHistogram(const QList<Date> &timestamps, const QTimeZone &zone)
{
    QList<qint64> buckets(24, 0);
    double first = 0;
    double last = 0;
    bool any = false;
    for (const Date &timestamp : timestamps) {
        const double seconds = timestamp.secondsSince1970();
        // NaN and infinity have no hour and could not be cast to an integer below, so both passes
        // skip them.
        if (!std::isfinite(seconds))
            continue;
        first = any ? std::min(first, seconds) : seconds;
        last = any ? std::max(last, seconds) : seconds;
        any = true;
    }
    if (!any)
        return buckets;
    const ZoneOffsets offsets(zone, first, last);
    for (const Date &timestamp : timestamps) {
        const double seconds = timestamp.secondsSince1970();
        if (!std::isfinite(seconds))
            continue;
        const auto hours = qint64(std::floor((seconds + offsets.at(seconds)) / 3600));
        // In C++ -1 % 24 is -1, hence the second modulo: half an hour before 1970 in UTC floors to
        // hour -1 and lands in bucket 23.
        ++buckets[((hours % 24) + 24) % 24];
    }
    return buckets;
}

QList<qint64> dailyHistogram(const QList<Date> &timestamps, Date now, const QTimeZone &zone)
{
    QList<qint64> buckets(7, 0);
    const QDate today = now.toDateTime().toTimeZone(zone).date();
    // The starts of the seven days and of tomorrow.
    std::array<double, 8> starts{};
    for (int day = 0; day < 8; ++day)
        starts[size_t(day)] = double(today.addDays(day - 6).startOfDay(zone).toMSecsSinceEpoch()) / 1000;
    for (const Date &timestamp : timestamps) {
        const double seconds = timestamp.secondsSince1970();
        // Negating the range test also rejects NaN. What passes has one to seven starts at or
        // below it, so the index stays within 0 to 6.
        if (!(seconds >= starts.front() && seconds < starts.back()))
            continue;
        const auto next = std::upper_bound(starts.cbegin(), starts.cend(), seconds);
        ++buckets[next - starts.cbegin() - 1];
    }
    return buckets;
}

} // namespace

GlobalActivityHeroTotals globalActivityHeroTotals(const QList<GlobalProjectActivitySummary> &projects)
{
    // The spelled-out reference return type matters: a plain lambda would return a copy of the
    // row.
    return totalsOf(projects, [](const GlobalProjectActivitySummary &project) -> const auto & { return project; });
}

GlobalActivityHeroTotals globalActivityHeroTotals(const QList<const GlobalProjectActivitySummary *> &projects)
{
    return totalsOf(projects, [](const GlobalProjectActivitySummary *project) -> const auto & { return *project; });
}

QList<qint64> globalActivityCommitHistogram(const QList<Date> &timestamps, GlobalProjectDateRange range, Date now,
                                            const QTimeZone &zone)
{
    if (range == GlobalProjectDateRange::sevenDays)
        return dailyHistogram(timestamps, now, zone);
    return hourlyHistogram(timestamps, zone);
}

} // namespace qm
