/*
 * Compares through the calling thread's current LocaleText, so the default locale counts at each
 * call.
 */
#include "base/localized_compare.h"

#include "base/locale_text.h"

namespace qm {

int localizedStandardCompare(QStringView a, QStringView b)
{
    return LocaleText::current().standardCompare(a, b);
}

} // namespace qm
