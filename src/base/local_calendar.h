#pragma once

#include "base/date.h"
#include "base/date_interval.h"

#include <QtCore/QString>
#include <optional>

namespace qm::LocalCalendar {

// Calendar arithmetic in the process's local time zone (TZ), so that days of 23 or
// 25 hours count as such. Fractions of seconds are kept.

// "2026-03-14": the local year, month and day of the date.
QString dayKey(Date date);
// The first moment of the local day that contains the date.
Date startOfDay(Date date);
// The same local wall-clock time `days` calendar days later (or earlier when negative);
// nothing when the C library cannot form the date.
std::optional<Date> addingDays(Date date, int days);
// From the start of the date's local day to the start of the next one; empty (end =
// start) when the next day cannot be formed.
DateInterval dayInterval(Date date);

} // namespace qm::LocalCalendar
