#include "base/localized_case_insensitive_order.h"

#include <QtCore/QLocale>

namespace qm {

namespace {

QCollator &caseInsensitiveCollator()
{
    // QCollator is reentrant but not thread-safe: one per thread.
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

int localizedCaseInsensitiveCompare(QStringView a, QStringView b)
{
    return caseInsensitiveCollator().compare(a, b);
}

QCollatorSortKey localizedCaseInsensitiveSortKey(const QString &text)
{
    return caseInsensitiveCollator().sortKey(text);
}

} // namespace qm
