#pragma once

#include <QtCore/QStringView>

namespace qm {

// The "localized standard" order of file managers: case-insensitive, digits compared
// as numbers ("app2" before "app10"). Uses an explicit English locale, since numeric
// collation silently does nothing under the C locale.
int localizedStandardCompare(QStringView a, QStringView b);

inline bool localizedStandardLess(QStringView a, QStringView b)
{
    return localizedStandardCompare(a, b) < 0;
}

// Case- and diacritic-insensitive containment, as search fields match.
bool localizedCaseInsensitiveContains(QStringView haystack, QStringView needle);

} // namespace qm
