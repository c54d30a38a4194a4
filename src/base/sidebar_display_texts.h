#pragma once

// The short texts the sidebar shows the same way everywhere: the compact form of a
// project path, an absolute and a relative time, the later of two activity times, and a
// counted noun.
// Dates are written in the given locale and the process's local time zone (TZ).

#include "base/date.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The last two components of a path joined by "/" ("/Users/dev/work/app" gives
// "work/app"); one component alone; the path unchanged when it has none (the root, the
// empty text).
QString compactHeaderPath(QStringView path);

// The locale's short time ("9:05 AM") for a date on today's local date; otherwise its
// abbreviated date and short time ("Jan 5, 2025, 9:05 AM").
QString absoluteTimestampText(Date date, Date now, const QLocale &locale = QLocale());

// "just now" for a date less than a minute before `now` and for every later date;
// otherwise the relative time in the short units style, counted in the largest whole
// unit ("2 hr. ago", "3 days ago", "1 yr. ago").
QString relativeDateText(Date date, Date now, const QLocale &locale = QLocale());

// The later of the two; the present one when only one is; none when both are absent.
std::optional<Date> latestSessionActivity(const std::optional<Date> &first, const std::optional<Date> &second);

// The count and the noun, with an "s" unless the count is 1: "1 file", "3 files".
QString countedNoun(qint64 count, const QString &noun);

} // namespace qm
