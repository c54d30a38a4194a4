#include "base/locale_text_query.h"

#include <algorithm>

namespace qm {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isMarkAt(QStringView text, qsizetype index)
{
    if (index >= text.size())
        return false;
    char32_t c = text[index].unicode();
    if (QChar::isHighSurrogate(c) && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[index], text[index + 1]);
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

} // namespace

LocaleTextQuery::LocaleTextQuery(const QString &needle, const LocaleText &rules)
    : m_needle(needle), m_caseFolding(rules.caseFolding()),
      m_asciiNeedle(m_caseFolding == LocaleText::CaseFolding::standard && isAscii(needle))
{
    // Queries are made per search and per keystroke: ASCII folds by lower-casing.
    m_folded = m_asciiNeedle ? needle.toLower() : LocaleText::caseFolded(needle, m_caseFolding);
}

bool LocaleTextQuery::isFoundIn(QStringView text) const
{
    if (m_needle.isEmpty())
        return true;
    // Search fields test thousands of texts per keystroke; ASCII folds as Qt folds it.
    if (m_asciiNeedle && isAscii(text))
        return text.contains(QStringView(m_needle), Qt::CaseInsensitive);
    const QString folded = LocaleText::caseFolded(text, m_caseFolding);
    // A match that ends just before a combining mark took a letter without its accent.
    for (qsizetype from = folded.indexOf(m_folded); from >= 0; from = folded.indexOf(m_folded, from + 1)) {
        if (!isMarkAt(folded, from + m_folded.size()))
            return true;
    }
    return false;
}

} // namespace qm
