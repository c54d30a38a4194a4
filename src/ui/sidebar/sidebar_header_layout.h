#pragma once

// The header's structure by edge, width and placement: its paddings and title size,
// the order of its top-row controls and of the toolbar's cluster, and when the cluster
// shows. The bottom edge always counts as wide.

#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"

#include <QtCore/QList>

namespace qm {

enum class SidebarHeaderControl { pokeButton, titleBarDragSpacer, panelMoveHandle, toolbarShelf, tuckButton };
enum class SidebarToolbarButton { lock, theme, search, edit, settings };

struct SidebarHeaderMetrics {
    int horizontalPadding = 16;
    int topPadding = 14;
    int bottomPadding = 10;
    // The title's design size: 17 below 320 wide, 18 below 360, else (and on the
    // bottom edge) 19.
    double titleFontSize = 19;
    // Below 320 wide on a side edge: the metadata lines are drawn at 10 instead of 11.
    bool compactText = false;

    // Narrow (a side panel below 360 wide): 12, 10 and 8; otherwise 16, 14 and 10.
    static SidebarHeaderMetrics forPanel(SidebarEdge edge, double width);
    bool operator==(const SidebarHeaderMetrics &) const = default;
};

// Push button, drag spacer, move handle, toolbar shelf, tuck button on the right edge;
// mirrored on the left and bottom edges; no tuck button while floating.
QList<SidebarHeaderControl> sidebarHeaderControlOrder(SidebarEdge edge, SidebarWindowPlacement placement);
// Lock, theme, search, edit, settings on the right edge; mirrored elsewhere.
QList<SidebarToolbarButton> sidebarToolbarClusterOrder(SidebarEdge edge);
// The open shelf shows its cluster from 320 wide, and always on the bottom edge.
bool shouldShowExpandedHeaderControls(bool expanded, SidebarEdge edge, double width);

} // namespace qm
