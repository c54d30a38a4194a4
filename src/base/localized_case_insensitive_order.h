#pragma once

#include <QtCore/QCollator>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// The order of a name list in the user's language without regard to letter case, as
// file managers sort a folder: "A.txt" and "a.txt" compare equal, "app10" comes before
// "app2" (no numeric collation). LocaleText holds the rules.
int localizedCaseInsensitiveCompare(QStringView a, QStringView b);

// A key whose byte order is the order above, for sorting many names with one
// collation per name instead of one per comparison.
QCollatorSortKey localizedCaseInsensitiveSortKey(const QString &text);

} // namespace qm
