/*
 * Writes numbers as text without regard to the locale: doubles through std::to_chars, durations by
 * whole division.
 */
#include "base/number_text.h"

#include <charconv>
#include <cmath>

namespace qm {

QString shortestNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Fixed notation is longest for the tiniest doubles, with over 300 zeros after the point, and
    // still fits here, so the error code is not examined.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString hoursAndMinutesText(qint64 minutes)
{
    // Negative counts end here too, so -90 gives "-90m"; 125 goes on and gives "2h 5m".
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + u'h';
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + u'm';
}

} // namespace qm
