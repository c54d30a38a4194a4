#include "search/search_query.h"

#include <algorithm>

namespace qm {

SearchQuery::SearchQuery(const QString &text) : m_text(text), m_query(text), m_hasSpace(text.contains(u' ')) {}

bool SearchQuery::matches(QStringView text) const
{
    return m_query.isFoundIn(text);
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
