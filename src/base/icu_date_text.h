#pragma once

#include "base/date.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>

namespace qm {

// Date texts that QLocale cannot form, through ICU: a date in a skeleton's form and a
// relative time in the short units style, in the given locale and the process's local
// time zone (TZ). The C locale formats as en_US_POSIX. Formatters are kept per thread
// and made again when the locale or TZ changes, so workers may format too.
namespace IcuDateText {

// The date in the pattern the locale has for `skeleton` ("jmm" gives "3:05 PM").
QString format(const char *skeleton, Date date, const QLocale &locale = QLocale());

// The time of day in the locale's short time style: "3:05 PM" in en_US and the C
// locale, "15:05" in de_DE. Every time shown without a date comes from here, so one
// locale reads the same clock everywhere.
QString shortTime(Date date, const QLocale &locale = QLocale());

// The abbreviated date and the short time: "Mar 5, 2025, 3:05 PM", "5. März 2025, 15:05".
QString abbreviatedDateShortTime(Date date, const QLocale &locale = QLocale());

enum class RelativeUnit { second, minute, hour, day, week, month, year };

// "2 hr. ago" for -2 hours, "in 5 min." for +5 minutes; nothing when ICU fails.
std::optional<QString> relative(double offset, RelativeUnit unit, const QLocale &locale = QLocale());

} // namespace IcuDateText

} // namespace qm
