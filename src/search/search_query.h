#pragma once

#include <QtCore/QString>
#include <initializer_list>

namespace qm {

// The global search's matching: the whole trimmed query found as one run anywhere in a
// text, case-insensitively (canonically equivalent texts match), with no ranking and no
// splitting into words. Texts made of several fields are matched as joined by single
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
    // NFC, for texts that are not plain ASCII.
    QString m_composed;
    bool m_hasSpace = false;
};

} // namespace qm
