/*
 * Turns dates into display text by choosing a field pattern or style and leaving wording and order
 * to IcuDateText for the locale. The day heading compares calendar days, while the relative text
 * works on elapsed seconds alone, so shortly after midnight a span two hours old can stand under
 * "Yesterday".
 */
#include "history/history_time.h"

#include "base/icu_date_text.h"
#include "base/local_calendar.h"
#include "models/history_timeline_entry.h"

namespace qm::HistoryTime {

QString row(Date date, const QLocale &locale)
{
    return IcuDateText::shortTime(date, locale);
}

QString detail(Date date, const QLocale &locale)
{
    return IcuDateText::format("MMMdjmm", date, locale);
}

std::optional<QString> relative(Date date, Date now, const QLocale &locale)
{
    const double seconds = now.secondsSince(date);
    // Written as a negation so that a NaN difference gives nothing too. Exactly 86,400 seconds is
    // already out, which keeps the hour count at 23 or less.
    if (!(seconds >= 0 && seconds < 86400))
        return std::nullopt;
    // The largest unit with a whole count, as a relative-time formatter picks it; the
    // negative offset reads as past ("ago"), also for zero.
    const auto whole = qint64(seconds);
    if (whole < 60)
        return IcuDateText::relative(-double(whole), IcuDateText::RelativeUnit::second, locale);
    if (whole < 3600)
        return IcuDateText::relative(-double(whole / 60), IcuDateText::RelativeUnit::minute, locale);
    // Integer division truncates: 7,199 seconds read as 1 hour, not 2.
    return IcuDateText::relative(-double(whole / 3600), IcuDateText::RelativeUnit::hour, locale);
}

QString exportLong(Date date, const QLocale &locale)
{
    return IcuDateText::abbreviatedDateShortTime(date, locale);
}

QString fileNameDate(Date date, const QLocale &locale)
{
    return IcuDateText::format("yMMMd", date, locale);
}

QString dayDate(Date date, const QLocale &locale)
{
    return IcuDateText::format("EEEEMMMMdy", date, locale);
}

QString dayTitle(Date dayStart, Date now, const QLocale &locale)
{
    const QString day = LocalCalendar::dayKey(dayStart);
    if (day == LocalCalendar::dayKey(now))
        return QStringLiteral("Today");
    // Asks the calendar for the previous day instead of subtracting 86,400 seconds, as a day with
    // a clock change has another length.
    if (const auto yesterday = LocalCalendar::addingDays(LocalCalendar::startOfDay(now), -1);
        yesterday && day == LocalCalendar::dayKey(*yesterday))
        return QStringLiteral("Yesterday");
    return dayDate(dayStart, locale);
}

QString timeRangeLine(const HistoryTimelineEntry &entry, const QLocale &locale)
{
    return row(entry.startedAt, locale) + QStringLiteral(" - ") +
           (entry.endedAt ? row(*entry.endedAt, locale) : QStringLiteral("Now"));
}

} // namespace qm::HistoryTime
