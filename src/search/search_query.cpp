#include "search/search_query.h"

#include <algorithm>

namespace qm {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

SearchQuery::SearchQuery(const QString &text)
    : m_text(text), m_composed(text.normalized(QString::NormalizationForm_C)), m_hasSpace(text.contains(u' '))
{
}

bool SearchQuery::matches(QStringView text) const
{
    // Plain ASCII has no other composition: search in place (every keystroke tests
    // thousands of texts).
    if (isAscii(text))
        return text.contains(QStringView(m_composed), Qt::CaseInsensitive);
    return text.toString().normalized(QString::NormalizationForm_C).contains(m_composed, Qt::CaseInsensitive);
}

bool SearchQuery::matches(std::initializer_list<QStringView> fields) const
{
    // A run that crosses a joint holds the joining space; a query without one can only
    // lie within a field.
    if (!m_hasSpace)
        return std::any_of(fields.begin(), fields.end(), [this](QStringView field) { return matches(field); });
    QString joined;
    bool first = true;
    for (QStringView field : fields) {
        if (!first)
            joined.append(u' ');
        first = false;
        joined.append(field);
    }
    return matches(QStringView(joined));
}

} // namespace qm
