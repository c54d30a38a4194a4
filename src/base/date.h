#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <compare>
#include <optional>

struct timespec;

namespace qm {

// A moment in time as seconds since 2001-01-01 00:00 UTC, held as a double so that
// dates written to and read from our files round-trip exactly (QDateTime keeps only
// milliseconds).
class Date {
public:
    static constexpr double secondsFrom1970To2001 = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromReferenceSeconds(double seconds) { return Date(seconds); }
    static constexpr Date fromSecondsSince1970(double seconds) { return Date(seconds - secondsFrom1970To2001); }
    // 0001-01-01 00:00 UTC, the earliest date the agents' own platform represents; it
    // stands in for a missing date wherever dates are compared.
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static Date fromDateTime(const QDateTime &dateTime);
    // A file time as stat() gives it, to the nanosecond a double keeps here.
    static Date fromTimespec(const timespec &time);
    static Date now();
    // Parses ISO 8601 date-times with a zone ("Z" or an offset), with or without
    // fractional seconds.
    static std::optional<Date> fromIso8601(QStringView text);

    constexpr double referenceSeconds() const { return m_seconds; }
    constexpr double secondsSince1970() const { return m_seconds + secondsFrom1970To2001; }
    // Seconds from `earlier` to this date (negative when this date is earlier).
    constexpr double secondsSince(Date earlier) const { return m_seconds - earlier.m_seconds; }
    constexpr Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }

    // UTC date-time with millisecond precision.
    QDateTime toDateTime() const;
    // "2026-01-31T09:15:00Z": UTC with whole seconds, as the API and exports write dates.
    QString toIso8601() const;
    // "2026-03-01T09:15:02.117Z": UTC with milliseconds, as trace lines carry them.
    QString toIso8601WithMilliseconds() const;

    constexpr auto operator<=>(const Date &) const = default;
    constexpr bool operator==(const Date &) const = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) {}
    double m_seconds = 0;
};

size_t qHash(Date date, size_t seed = 0) noexcept;

} // namespace qm
