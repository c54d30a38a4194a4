#pragma once

#include "base/date.h"
#include "support/test_environment.h"

#include <ctime>
#include <optional>

namespace qm::test {

// Pins the local time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
    {
        m_variable.emplace("TZ", QByteArray(zone));
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        m_variable.reset(); // restores TZ before the C library reads it again
        ::tzset();
    }

private:
    std::optional<ScopedEnvironmentVariable> m_variable;
};

// A local wall-clock time as a Date, in the zone currently pinned.
inline Date localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return Date::fromSecondsSince1970(double(std::mktime(&parts)));
}

} // namespace qm::test
