#pragma once

#include <QtCore/QStringView>

namespace qm {

// The "localized standard" order of file browsers in the user's locale:
// case-insensitive, digits compared as numbers ("app2" before "app10"); LocaleText
// holds the rules.
int localizedStandardCompare(QStringView a, QStringView b);

inline bool localizedStandardLess(QStringView a, QStringView b)
{
    return localizedStandardCompare(a, b) < 0;
}

} // namespace qm
