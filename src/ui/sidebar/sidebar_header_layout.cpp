/*
 * Pure functions from edge, width and placement to the header's sizes, control orders and cluster
 * visibility. They keep no state, so callers may ask again at any time.
 */
#include "ui/sidebar/sidebar_header_layout.h"

#include <algorithm>

namespace qm {

SidebarHeaderMetrics SidebarHeaderMetrics::forPanel(SidebarEdge edge, double width)
{
    SidebarHeaderMetrics metrics;
    if (edge == SidebarEdge::bottom)
        return metrics;
    if (width < 360) {
        metrics.horizontalPadding = 12;
        metrics.topPadding = 10;
        metrics.bottomPadding = 8;
        metrics.titleFontSize = 18;
    }
    // Adds to the narrow values set above instead of replacing them: a panel 300 wide has paddings
    // 12, 10 and 8 with a title of 17, one 340 wide the same paddings with 18.
    if (width < 320) {
        metrics.titleFontSize = 17;
        metrics.compactText = true;
    }
    return metrics;
}

QList<SidebarHeaderControl> sidebarHeaderControlOrder(SidebarEdge edge, SidebarWindowPlacement placement)
{
    using C = SidebarHeaderControl;
    QList<C> order{C::pokeButton, C::titleBarDragSpacer, C::panelMoveHandle, C::toolbarShelf};
    if (placement != SidebarWindowPlacement::freeFloating)
        order.append(C::tuckButton);
    // Reversed after the tuck button is appended, so a docked left panel begins with it.
    if (edge != SidebarEdge::right)
        std::reverse(order.begin(), order.end());
    return order;
}

QList<SidebarToolbarButton> sidebarToolbarClusterOrder(SidebarEdge edge)
{
    using B = SidebarToolbarButton;
    QList<B> order{B::lock, B::theme, B::search, B::edit, B::settings};
    if (edge != SidebarEdge::right)
        std::reverse(order.begin(), order.end());
    return order;
}

bool shouldShowExpandedHeaderControls(bool expanded, SidebarEdge edge, double width)
{
    return expanded && (edge == SidebarEdge::bottom || width >= 320);
}

} // namespace qm
