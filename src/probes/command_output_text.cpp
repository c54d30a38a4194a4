/*
 * Helpers for reading columns and numbers out of command output; malformed numbers give nullopt
 * instead of a partial value.
 */
#include "probes/command_output_text.h"

#include <limits>

namespace qm::CommandOutputText {

QStringList splitWords(QStringView text, qsizetype maxPieces)
{
    QStringList pieces;
    if (maxPieces <= 0)
        return pieces;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i == text.size())
            break;
        // Reached only when maxPieces is 1: the whole text after leading white space is the single
        // piece.
        if (pieces.size() == maxPieces - 1) {
            pieces.append(text.mid(i).toString());
            break;
        }
        const qsizetype start = i;
        while (i < text.size() && !text[i].isSpace())
            ++i;
        pieces.append(text.mid(start, i - start).toString());
        // With maxPieces 3, "1 0  ls -l" gives "1", "0" and " ls -l": one space is skipped, the
        // second stays.
        if (i < text.size() && pieces.size() == maxPieces - 1) {
            // The rest begins right after this one separator, keeping what follows.
            ++i;
            if (i < text.size())
                pieces.append(text.mid(i).toString());
            break;
        }
    }
    return pieces;
}

std::optional<qint64> parseInt64(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // digit 8 still fits, while 9 makes the bound -922337203685477579 and is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // "9223372036854775808" without a minus ends up here: its negation does not fit in 64 bits.
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

std::optional<qint32> parseInt32(QStringView text)
{
    // "2147483648" parses as 64 bits but fails the range check, so the cast never cuts a value.
    const std::optional<qint64> value = parseInt64(text);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*value);
}

} // namespace qm::CommandOutputText
