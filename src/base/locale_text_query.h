#pragma once

#include "base/locale_text.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// A search text folded once, to test many texts against it by the containment rule of
// LocaleText::caseInsensitiveContains (case ignored by the locale's rules, accents
// counted).
class LocaleTextQuery {
public:
    explicit LocaleTextQuery(const QString &needle, const LocaleText &rules = LocaleText::current());

    bool isFoundIn(QStringView text) const;

private:
    QString m_needle;
    QString m_folded;
    LocaleText::CaseFolding m_caseFolding;
    // Plain ASCII under the standard folding needs no folding: searched in place.
    bool m_asciiNeedle;
};

} // namespace qm
