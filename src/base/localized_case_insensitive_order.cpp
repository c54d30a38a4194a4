/*
 * Applies the calling thread's current LocaleText; sort keys made before a change of the default
 * locale must not be compared with later ones.
 */
#include "base/localized_case_insensitive_order.h"

#include "base/locale_text.h"

namespace qm {

int localizedCaseInsensitiveCompare(QStringView a, QStringView b)
{
    return LocaleText::current().caseInsensitiveCompare(a, b);
}

QCollatorSortKey localizedCaseInsensitiveSortKey(const QString &text)
{
    return LocaleText::current().caseInsensitiveSortKey(text);
}

} // namespace qm
