/*
 * Turns paths, dates and counts into short display text, with no state kept between calls.
 * Relative times are counted from elapsed seconds for minutes, hours and days, and from local
 * calendar dates for months and years, with weeks for what is a week or more but not yet a
 * calendar month.
 */
#include "base/sidebar_display_texts.h"

#include "base/icu_date_text.h"
#include "base/local_calendar.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <cmath>

namespace qm {

QString compactHeaderPath(QStringView path)
{
    // Empty parts are skipped, so doubled and trailing slashes do not count as components.
    QStringList components;
    for (QStringView part : path.split(u'/', Qt::SkipEmptyParts))
        components.append(part.toString());
    if (components.isEmpty())
        return path.toString();
    if (components.size() == 1)
        return components.first();
    return components.at(components.size() - 2) + u'/' + components.last();
}

QString absoluteTimestampText(Date date, Date now, const QLocale &locale)
{
    if (LocalCalendar::dayKey(date) == LocalCalendar::dayKey(now))
        return IcuDateText::shortTime(date, locale);
    return IcuDateText::abbreviatedDateShortTime(date, locale);
}

namespace {

// Whole calendar months from `earlier` to `later` (local dates), not counting a month
// whose day has not come round yet.
int wholeMonthsBetween(const QDate &earlier, const QDate &later)
{
    // From 31 January to 1 March the difference is 2, and day 1 before day 31 takes it to 1.
    int months = (later.year() - earlier.year()) * 12 + later.month() - earlier.month();
    if (later.day() < earlier.day())
        --months;
    return months < 0 ? 0 : months;
}

} // namespace

QString relativeDateText(Date date, Date now, const QLocale &locale)
{
    const double seconds = now.secondsSince(date);
    // Negated so that a NaN difference ends here too, along with future dates.
    if (!(seconds >= 60))
        return QStringLiteral("just now");
    using Unit = IcuDateText::RelativeUnit;
    const auto text = [&locale](double count, Unit unit) {
        // ICU takes a negative count as the past.
        return IcuDateText::relative(-count, unit, locale).value_or(QStringLiteral("just now"));
    };
    const double whole = std::floor(seconds);
    if (whole < 3600)
        return text(std::floor(whole / 60), Unit::minute);
    if (whole < 86400)
        return text(std::floor(whole / 3600), Unit::hour);
    const double days = std::floor(whole / 86400);
    if (days < 7)
        return text(days, Unit::day);
    const int months = wholeMonthsBetween(date.toDateTime().toLocalTime().date(), now.toDateTime().toLocalTime().date());
    // Whole years are rounded down: 23 months give 1 year.
    if (months >= 12)
        return text(months / 12, Unit::year);
    if (months >= 1)
        return text(months, Unit::month);
    // Here a week or more has passed but no whole month: 20 days give 2 weeks.
    return text(std::floor(days / 7), Unit::week);
}

std::optional<Date> latestSessionActivity(const std::optional<Date> &first, const std::optional<Date> &second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    return *first < *second ? second : first;
}

QString countedNoun(qint64 count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace qm
