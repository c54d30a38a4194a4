/*
 * Does day arithmetic by taking a time apart with localtime_r, changing the calendar fields and
 * letting mktime put it together again, so the C library applies the zone's clock changes. Whole
 * seconds go through the library, while the fraction is split off before and added back where the
 * time of day is kept. dayInterval builds on the other two functions.
 */
#include "base/local_calendar.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace qm::LocalCalendar {

namespace {

struct Split {
    std::time_t whole;
    double fraction;
};

Split split(Date date)
{
    const double seconds = date.secondsSince1970();
    // Rounding down keeps the fraction from 0 up to 1 before 1970 too: -0.25 splits into -1 and
    // 0.75, where a plain cast would give 0.
    const double whole = std::floor(seconds);
    return {std::time_t(whole), seconds - whole};
}

bool localTime(std::time_t time, std::tm &out)
{
    return ::localtime_r(&time, &out) != nullptr;
}

bool sameDay(const std::tm &a, const std::tm &b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

} // namespace

QString dayKey(Date date)
{
    std::tm parts{};
    if (!localTime(split(date).whole, parts))
        return QStringLiteral("0000-00-00");
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return QString::fromLatin1(text);
}

Date startOfDay(Date date)
{
    const std::time_t time = split(date).whole;
    std::tm day{};
    if (!localTime(time, day))
        return date;
    std::tm midnight = day;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    // A negative flag makes mktime work out whether summer time holds at midnight; the flag copied
    // from `day` may be wrong for that hour.
    midnight.tm_isdst = -1;
    std::time_t start = std::mktime(&midnight);
    if (start == std::time_t(-1))
        return date;
    // Where a clock change skips midnight, mktime may land in the previous day; the day
    // then begins at its first existing minute.
    std::tm check{};
    // Quarter-hour steps, at most 96 of them (24 hours), lead forward to the wanted day and stop
    // once `time` is reached.
    for (int step = 0; step < 24 * 4 && localTime(start, check) && !sameDay(check, day) && start < time; ++step)
        start += 15 * 60;
    return Date::fromSecondsSince1970(double(start));
}

std::optional<Date> addingDays(Date date, int days)
{
    const Split parts = split(date);
    std::tm moved{};
    if (!localTime(parts.whole, moved))
        return std::nullopt;
    // The day may leave the month's range, since mktime normalises it: January 31 plus 1 is day
    // 32, which becomes February 1.
    moved.tm_mday += days;
    moved.tm_isdst = -1;
    const std::time_t result = std::mktime(&moved);
    if (result == std::time_t(-1))
        return std::nullopt;
    return Date::fromSecondsSince1970(double(result) + parts.fraction);
}

DateInterval dayInterval(Date date)
{
    const Date start = startOfDay(date);
    const auto next = addingDays(start, 1);
    // If clocks skip midnight and the day starts at 01:00, adding a day gives 01:00 tomorrow, so
    // the start is looked up again.
    return {start, next ? startOfDay(*next) : start};
}

} // namespace qm::LocalCalendar
