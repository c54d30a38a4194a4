#pragma once

#include "base/date.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct HistoryTimelineEntry;

// The date texts of the History window, in the given locale (the user's by default)
// and the process's local time zone (TZ). The C locale formats as en_US_POSIX.
// Formatters are kept per thread, so exports may format on a worker.
namespace HistoryTime {

// "3:05 PM": hour and minute, with the day period where the locale uses a 12-hour clock.
QString row(Date date, const QLocale &locale = QLocale());
// "Mar 5, 3:05 PM": abbreviated month, day, hour and minute, without the year.
QString detail(Date date, const QLocale &locale = QLocale());
// "2 hr. ago": for a date at most a day before `now`; nothing for older or later dates.
std::optional<QString> relative(Date date, Date now, const QLocale &locale = QLocale());
// "Mar 5, 2025, 3:05 PM": the long form of the Markdown export.
QString exportLong(Date date, const QLocale &locale = QLocale());
// "Mar 3, 2025": the date in suggested export file names.
QString fileNameDate(Date date, const QLocale &locale = QLocale());
// "Monday, March 3, 2025": a day heading older than yesterday.
QString dayDate(Date date, const QLocale &locale = QLocale());

// The heading of the day that starts at `dayStart`: "Today", "Yesterday", else dayDate.
QString dayTitle(Date dayStart, Date now, const QLocale &locale = QLocale());
// "3:05 PM - 4:10 PM", or "3:05 PM - Now" for an open span.
QString timeRangeLine(const HistoryTimelineEntry &entry, const QLocale &locale = QLocale());

} // namespace HistoryTime

} // namespace qm
