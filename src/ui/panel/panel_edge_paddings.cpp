/*
 * Stores one pair of insets for each side panel and picks the pair by edge. The setters store
 * first and signal afterwards, so a listener already reads the new value.
 */
#include "ui/panel/panel_edge_paddings.h"

namespace qm {

double MemoryPanelEdgePaddings::topEdgePadding(SidebarEdge edge) const
{
    return edge == SidebarEdge::left ? m_left.top : edge == SidebarEdge::right ? m_right.top : 0;
}

double MemoryPanelEdgePaddings::bottomEdgePadding(SidebarEdge edge) const
{
    return edge == SidebarEdge::left ? m_left.bottom : edge == SidebarEdge::right ? m_right.bottom : 0;
}

void MemoryPanelEdgePaddings::setTopEdgePadding(double value, SidebarEdge edge)
{
    // Needed before the choice below, which would otherwise store a bottom value in the right
    // panel's insets.
    if (edge == SidebarEdge::bottom)
        return;
    (edge == SidebarEdge::left ? m_left : m_right).top = value;
    emit edgePaddingsChanged();
}

void MemoryPanelEdgePaddings::setBottomEdgePadding(double value, SidebarEdge edge)
{
    if (edge == SidebarEdge::bottom)
        return;
    (edge == SidebarEdge::left ? m_left : m_right).bottom = value;
    // Sent even when the value is unchanged.
    emit edgePaddingsChanged();
}

} // namespace qm
