/*
 * Stateless arithmetic on heights: some functions derive caps and defaults from the usable height,
 * the others combine a stored height, a measured content and a drag into the height to show.
 */
#include "ui/kit/module_height_rules.h"

#include <algorithm>
#include <cmath>

namespace qm::ModuleHeightRules {

double maxTallModuleHeight(double usableHeight)
{
    if (usableHeight < 360)
        return 420;
    // The factor decides between 525 and 1150 usable: 1000 gives 800, while 400 still gives 420.
    return std::min(std::max(0.8 * usableHeight, 420.0), 920.0);
}

double defaultFileTreeHeight(double usableHeight)
{
    if (usableHeight < 220)
        return 360;
    return std::min(std::max(0.75 * usableHeight, 360.0), 760.0);
}

double defaultOverviewFileTreeHeight(double usableHeight)
{
    if (usableHeight < 220)
        return 220;
    return std::min(std::max(0.3 * usableHeight, 220.0), 420.0);
}

double startHeight(double defaultHeight, std::optional<double> stored, bool enforceDefaultMinimumHeight,
                   std::optional<double> cap)
{
    // With the minimum enforced, a missing stored height counts as 0 and yields the default.
    // Default 300 and stored 200 give 300, or 200 without it.
    double height = enforceDefaultMinimumHeight ? std::max(defaultHeight, stored.value_or(0)) : stored.value_or(defaultHeight);
    if (cap)
        height = std::min(height, *cap);
    return height;
}

double contentLimit(double minHeight, double contentHeight, double contentHeightBuffer, double maxHeight)
{
    if (contentHeight > 0)
        return std::max(minHeight, std::ceil(contentHeight + contentHeightBuffer));
    return maxHeight;
}

double shownHeight(double height, double contentLimit, std::optional<double> liveHeight,
                   std::optional<double> dragMaxHeight)
{
    return std::min(dragMaxHeight.value_or(contentLimit), liveHeight.value_or(height));
}

double draggedHeight(double startHeight, double deltaY, double minHeight, double dragMaxHeight)
{
    // The frozen limit is applied last, so it wins over a larger minimum.
    return std::round(std::min(dragMaxHeight, std::max(minHeight, startHeight + deltaY)));
}

} // namespace qm::ModuleHeightRules
