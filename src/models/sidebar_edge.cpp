/*
 * Converts a sidebar edge to its text and back.
 */
#include "models/sidebar_edge.h"

namespace qm {

QString rawValue(SidebarEdge edge)
{
    switch (edge) {
    case SidebarEdge::left: return QStringLiteral("left");
    case SidebarEdge::right: return QStringLiteral("right");
    case SidebarEdge::bottom: break;
    }
    return QStringLiteral("bottom");
}

std::optional<SidebarEdge> sidebarEdgeFromRawValue(QStringView raw)
{
    // Compares against rawValue, so both directions share one spelling; "Left" or empty text gives
    // nullopt.
    for (SidebarEdge edge : {SidebarEdge::left, SidebarEdge::right, SidebarEdge::bottom}) {
        if (raw == rawValue(edge))
            return edge;
    }
    return std::nullopt;
}

} // namespace qm
