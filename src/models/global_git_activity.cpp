#include "models/global_git_activity.h"

#include <QtCore/QDate>
#include <QtCore/QHashFunctions>

namespace qm {

GlobalGitActivityDateRange GlobalGitActivityDateRange::today(Date now)
{
    // startOfDay copes with zones whose midnight falls into a daylight-saving gap.
    const QDate day = now.toDateTime().toLocalTime().date();
    return {Date::fromDateTime(day.startOfDay()), Date::fromDateTime(day.addDays(1).startOfDay())};
}

size_t qHash(const GlobalGitActivityDateRange &range, size_t seed) noexcept
{
    seed = qHash(range.since, seed);
    return range.until ? qHash(*range.until, seed) : ::qHash(quint8(0xA5), seed);
}

} // namespace qm
