/*
 * Turns a width or height into column sizes and card counts, keeping no state.
 */
#include "ui/sidebar/sidebar_landscape_layout.h"

#include <algorithm>

namespace qm {

SidebarLandscapeColumnWidths SidebarLandscapeColumnWidths::forWidth(double width)
{
    // A width of 1600 gives 352, 320 and 288; 1000 gives the three lower limits.
    return {std::clamp(0.22 * width, 280.0, 380.0), std::clamp(0.2 * width, 300.0, 390.0),
            std::clamp(0.18 * width, 260.0, 340.0)};
}

int landscapeModulesPerColumn(double bottomPanelHeight)
{
    return bottomPanelHeight >= 560 ? 3 : 2;
}

} // namespace qm
