/*
 * Forms date and relative time texts with ICU formatters that are costly to make and therefore
 * cached. The free functions fetch the calling thread's Formatters, which first compares the
 * locale name and TZ with those it was built for and empties its caches on a difference.
 * Formatters are then made on first use, dates by skeleton and one for relative times. When ICU
 * fails, dates fall back to an ISO text and relative times give nothing.
 */
#include "base/icu_date_text.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <string>

namespace qm::IcuDateText {

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    // Both sides hold UTF-16, so the units are copied as they are; the length is passed because
    // ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString icuLocaleName(const QLocale &locale)
{
    // The C locale stands for plain US English without local preferences.
    if (locale.language() == QLocale::C)
        return QStringLiteral("en_US_POSIX");
    return locale.name();
}

URelativeDateTimeUnit icuUnit(RelativeUnit unit)
{
    switch (unit) {
    case RelativeUnit::second: return UDAT_REL_UNIT_SECOND;
    case RelativeUnit::minute: return UDAT_REL_UNIT_MINUTE;
    case RelativeUnit::hour: return UDAT_REL_UNIT_HOUR;
    case RelativeUnit::day: return UDAT_REL_UNIT_DAY;
    case RelativeUnit::week: return UDAT_REL_UNIT_WEEK;
    case RelativeUnit::month: return UDAT_REL_UNIT_MONTH;
    case RelativeUnit::year: return UDAT_REL_UNIT_YEAR;
    }
    return UDAT_REL_UNIT_SECOND;
}

// Formatters for one thread, dropped when the locale or the TZ variable changes (tests
// and the user may change either while the process runs).
class Formatters {
public:
    static Formatters &forLocale(const QLocale &locale)
    {
        // One instance per thread means the caches need no lock; the returned reference must stay
        // on the calling thread.
        thread_local Formatters formatters;
        // This has to run before the caches are used, or a text could come out in the previous
        // locale or zone.
        formatters.follow(icuLocaleName(locale), qgetenv("TZ"));
        return formatters;
    }

    QString format(const char *skeleton, Date date)
    {
        // The map's key is a std::string, so skeletons are matched by their text and not by the
        // pointer's address.
        auto found = m_dates.find(skeleton);
        if (found == m_dates.end()) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateFormat> formatter(
                icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton, -1, US_INV), m_locale, status));
            // A failure is stored as a null formatter, so the same skeleton is not tried again
            // until the locale or TZ changes. On success the zone is detected afresh, since ICU's
            // default zone is cached for the process; the formatter takes ownership of it.
            if (U_FAILURE(status))
                formatter.reset();
            else
                formatter->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
            found = m_dates.emplace(skeleton, std::move(formatter)).first;
        }
        if (!found->second)
            return date.toDateTime().toLocalTime().toString(Qt::ISODate);
        icu::UnicodeString text;
        // ICU counts dates in milliseconds since 1970: 1.5 seconds become 1500.0.
        found->second->format(date.secondsSince1970() * 1000.0, text);
        return fromIcu(text);
    }

    std::optional<QString> relative(double offset, RelativeUnit unit)
    {
        // Unlike a failed date formatter, a failed relative one is not remembered: the pointer
        // stays null and the next call tries again.
        if (!m_relative) {
            UErrorCode status = U_ZERO_ERROR;
            m_relative = std::make_unique<icu::RelativeDateTimeFormatter>(m_locale, nullptr, UDAT_STYLE_SHORT,
                                                                          UDISPCTX_CAPITALIZATION_NONE, status);
            if (U_FAILURE(status))
                m_relative.reset();
        }
        if (!m_relative)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text;
        // The numeric form keeps the number, so -1 day reads as a count of days and not as
        // "yesterday".
        m_relative->formatNumeric(offset, icuUnit(unit), text, status);
        if (U_FAILURE(status))
            return std::nullopt;
        return fromIcu(text);
    }

private:
    void follow(const QString &localeName, const QByteArray &zone)
    {
        // The flag lets the first call through whatever the still empty members compare to, so
        // that m_locale gets set.
        if (m_initialized && localeName == m_localeName && zone == m_zone)
            return;
        m_initialized = true;
        m_localeName = localeName;
        m_zone = zone;
        m_locale = icu::Locale::createCanonical(localeName.toLatin1().constData());
        m_dates.clear();
        m_relative.reset();
    }

    bool m_initialized = false;
    QString m_localeName;
    QByteArray m_zone;
    icu::Locale m_locale;
    std::map<std::string, std::unique_ptr<icu::DateFormat>> m_dates;
    std::unique_ptr<icu::RelativeDateTimeFormatter> m_relative;
};

} // namespace

QString format(const char *skeleton, Date date, const QLocale &locale)
{
    return Formatters::forLocale(locale).format(skeleton, date);
}

QString shortTime(Date date, const QLocale &locale)
{
    return format("jmm", date, locale);
}

QString abbreviatedDateShortTime(Date date, const QLocale &locale)
{
    return format("yMMMdjmm", date, locale);
}

std::optional<QString> relative(double offset, RelativeUnit unit, const QLocale &locale)
{
    return Formatters::forLocale(locale).relative(offset, unit);
}

} // namespace qm::IcuDateText
