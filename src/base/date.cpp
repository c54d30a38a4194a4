#include "base/date.h"

#include <ctime>

#include <QtCore/QHashFunctions>
#include <chrono>
#include <cmath>

namespace qm {

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return fromSecondsSince1970(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Date Date::fromTimespec(const timespec &time)
{
    // Whole seconds are moved to the 2001 epoch before the nanoseconds are added, so
    // two writes a microsecond apart still differ.
    const qint64 seconds = qint64(time.tv_sec) - qint64(secondsFrom1970To2001);
    return fromReferenceSeconds(double(seconds) + double(time.tv_nsec) / 1e9);
}

Date Date::now()
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return fromSecondsSince1970(double(micros) / 1e6);
}

std::optional<Date> Date::fromIso8601(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    // A date-time without a zone is not an instant; refuse it rather than guess.
    if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return fromDateTime(parsed);
}

QDateTime Date::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(secondsSince1970() * 1000.0)), Qt::UTC);
}

QString Date::toIso8601() const
{
    const qint64 whole = qint64(std::floor(secondsSince1970()));
    return QDateTime::fromSecsSinceEpoch(whole, Qt::UTC).toString(Qt::ISODate);
}

QString Date::toIso8601WithMilliseconds() const
{
    const qint64 ms = qint64(std::floor(secondsSince1970() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

size_t qHash(Date date, size_t seed) noexcept
{
    return ::qHash(date.referenceSeconds(), seed);
}

} // namespace qm
