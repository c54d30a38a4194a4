/*
 * Both public readers share one strict parser that yields a 24-bit number, so they accept exactly
 * the same texts and differ only in the form of the result.
 */
#include "ui/theme/hex_color.h"

namespace qm {

namespace {

// Returns -1 for anything but ASCII hex digits, so digits of other scripts are refused.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The 24-bit value of the text, or nullopt.
std::optional<unsigned> hexColorValue(QStringView text)
{
    if (text.startsWith(u'#'))
        text = text.mid(1);
    // Six ASCII digits are six user-perceived characters; anything else fails below.
    if (text.size() != 6)
        return std::nullopt;
    unsigned value = 0;
    for (QChar c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Shifts in one digit at a time: "1D" gives 1 * 16 + 13 = 29. Six digits need 24 bits, so
        // this cannot overflow.
        value = value * 16 + unsigned(digit);
    }
    return value;
}

} // namespace

std::optional<RgbComponents> parseHexColor(QStringView text)
{
    const std::optional<unsigned> value = hexColorValue(text);
    if (!value)
        return std::nullopt;
    // "#FF8000" gives 1.0, 128 / 255 (about 0.502) and 0.
    return RgbComponents{double((*value >> 16) & 0xFF) / 255.0, double((*value >> 8) & 0xFF) / 255.0,
                         double(*value & 0xFF) / 255.0};
}

std::optional<QColor> colorFromHex(QStringView text)
{
    const std::optional<unsigned> value = hexColorValue(text);
    if (!value)
        return std::nullopt;
    return QColor(int((*value >> 16) & 0xFF), int((*value >> 8) & 0xFF), int(*value & 0xFF));
}

} // namespace qm
