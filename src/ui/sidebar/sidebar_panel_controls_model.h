#pragma once

// What the controls that act on the panel window show: the tuck button and the tuck
// tab, the push buttons of a docked and of a floating panel, the move handles; and the
// tuck tab's place and drag arithmetic.

#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"
#include "placement/window_nudging.h"

#include <QtCore/QString>
#include <optional>

namespace qm::SidebarPanelControls {

inline constexpr double tuckTabHeight = 132;

// "chevron." and the direction the click moves the panel: towards its edge while
// shown, away from it while tucked.
QString tuckChevronName(SidebarEdge edge, bool tucked);
QString tuckButtonHelp(bool tucked);

QString pokeSymbol(SidebarEdge edge);
QString pokeHelp(bool trusted);
// The proposal's direction; pointing right without one.
QString floatingPokeSymbol(const std::optional<FloatingWindowNudgeProposal> &proposal);
// The permission text first, then "No nearby windows to nudge", else "Push 3 nearby
// windows left".
QString floatingPokeButtonHelpText(bool trusted, const std::optional<FloatingWindowNudgeProposal> &proposal);

QString moveHandleSymbol(SidebarWindowPlacement placement);
QString moveHandleHelp(SidebarWindowPlacement placement);
QString dragToMoveHelp();
QString tuckTabHelp();
// The tab's chevron points away from the screen edge.
QString tuckTabChevronName(SidebarEdge edge);

// The top of the 132-high tab in a side panel of `panelHeight`: never above the top.
double tuckTabTop(double panelHeight, double fraction);
// The visible height less the edge's paddings and the tab; at least 1.
double tuckDragAvailableHeight(double visibleHeight, double topPadding, double bottomPadding);
// The fraction a drag of `translation` (down is positive) gives from `start`.
double draggedTuckFraction(double start, double translation, double available);

} // namespace qm::SidebarPanelControls
