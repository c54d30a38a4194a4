/*
 * Orders texts by scalar value, after composing both to NFC unless both are ASCII, which NFC
 * leaves unchanged.
 */
#include "base/text_order.h"

#include <QtCore/QString>

namespace qm::AgentContext {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Moves `i` past one scalar, two units for a surrogate pair: U+1F600 sorts after U+FF5E although
// its first unit, 0xD83D, is smaller.
char32_t scalarAt(QStringView text, qsizetype &i)
{
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

int compareScalars(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = scalarAt(a, i);
        const char32_t y = scalarAt(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // A prefix sorts first: "ab" before "abc".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

int unicodeScalarCompare(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b))
        return compareScalars(a, b);
    return compareScalars(a.toString().normalized(QString::NormalizationForm_C),
                          b.toString().normalized(QString::NormalizationForm_C));
}

} // namespace qm::AgentContext
