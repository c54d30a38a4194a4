/*
 * Computes text sizes and line gaps from the settings by plain arithmetic, keeping no state.
 */
#include "ui/kit/sidebar_text_sizing.h"

#include <algorithm>
#include <cmath>

namespace qm {

double SidebarTextSizing::effectiveSize(double baseFontSize, double moduleFontOffset)
{
    return std::clamp(baseFontSize + moduleFontOffset, minimumEffectiveSize, maximumEffectiveSize);
}

double SidebarTextSizing::scaledSize(double designSize, double effectiveSize)
{
    // At an effective size of 11, a design size of 9 gives max(9, 9.46) = 9.46, while 12 stays 12.
    return std::max(designSize * effectiveSize / defaultBaseFontSize, 0.86 * effectiveSize);
}

double SidebarTextSizing::lineSpacing(double effectiveSize)
{
    return std::round(effectiveSize * 0.22);
}

} // namespace qm
