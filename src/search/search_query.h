#pragma once

#include "base/locale_text_query.h"

#include <QtCore/QString>
#include <initializer_list>

namespace qm {

// The global search's matching: the whole trimmed query found as one run anywhere in a
// text, ignoring letter case by the user's locale but not accents, with no ranking and
// no splitting into words. Texts made of several fields are matched as joined by single
// spaces, so a query can span the joint.
class SearchQuery {
public:
    // `text` is used as given (the caller trims it).
    explicit SearchQuery(const QString &text);

    const QString &text() const { return m_text; }
    bool matches(QStringView text) const;
    bool matches(std::initializer_list<QStringView> fields) const;

private:
    QString m_text;
    LocaleTextQuery m_query;
    bool m_hasSpace = false;
};

} // namespace qm
