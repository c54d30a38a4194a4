/*
 * Turns a panel's edge, tuck state, placement and window permission into the symbol names and help
 * texts of its controls, and does the arithmetic for the tuck tab. The functions keep no state, so
 * a result depends on the arguments alone and a view asks again after a change. In a drag they
 * work as a chain: tuckDragAvailableHeight gives the travel in points, and draggedTuckFraction
 * divides the pointer's movement by it.
 */
#include "ui/sidebar/sidebar_panel_controls_model.h"

#include <algorithm>

namespace qm::SidebarPanelControls {

QString tuckChevronName(SidebarEdge edge, bool tucked)
{
    switch (edge) {
    case SidebarEdge::left: return tucked ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left");
    case SidebarEdge::right: return tucked ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right");
    case SidebarEdge::bottom: return tucked ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    }
    // A value that matches no case ends up here, so the function still returns a usable symbol
    // name.
    return QStringLiteral("chevron.right");
}

QString tuckButtonHelp(bool tucked)
{
    return tucked ? QStringLiteral("Untuck the sidebar") : QStringLiteral("Tuck the sidebar once");
}

QString pokeSymbol(SidebarEdge edge)
{
    // The bottom edge shares the right-pointing hand with the left edge.
    return edge == SidebarEdge::right ? QStringLiteral("hand.point.left.fill") : QStringLiteral("hand.point.right.fill");
}

QString pokeHelp(bool trusted)
{
    return trusted ? QStringLiteral("Push overlapping windows once to make room for the sidebar")
                   : QStringLiteral("Accessibility permission required to move overlapping windows");
}

QString floatingPokeSymbol(const std::optional<FloatingWindowNudgeProposal> &proposal)
{
    if (!proposal)
        return QStringLiteral("hand.point.right.fill");
    // The direction's raw value is the middle part of the symbol name: "left" gives
    // "hand.point.left.fill".
    return QStringLiteral("hand.point.") + rawValue(proposal->direction) + QStringLiteral(".fill");
}

QString floatingPokeButtonHelpText(bool trusted, const std::optional<FloatingWindowNudgeProposal> &proposal)
{
    // Permission is tested before the proposal, so without it the text stays the same whether or
    // not there is a window to push.
    if (!trusted)
        return QStringLiteral("Accessibility permission required to move nearby windows");
    if (!proposal)
        return QStringLiteral("No nearby windows to nudge");
    const int count = proposal->affectedWindowCount;
    // The count fills %1 first, then one call fills %2 and %3 together. A count of 1 with the
    // direction "left" gives "Push 1 nearby window left".
    return QStringLiteral("Push %1 nearby %2 %3")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("window") : QStringLiteral("windows"), rawValue(proposal->direction));
}

QString moveHandleSymbol(SidebarWindowPlacement placement)
{
    return placement == SidebarWindowPlacement::freeFloating ? QStringLiteral("hand.draw")
                                                              : QStringLiteral("arrow.up.and.down");
}

QString moveHandleHelp(SidebarWindowPlacement placement)
{
    return placement == SidebarWindowPlacement::freeFloating
               ? dragToMoveHelp()
               : QStringLiteral("Drag to slide Quillmarsh along the screen edge");
}

QString dragToMoveHelp()
{
    return QStringLiteral("Drag to move Quillmarsh");
}

QString tuckTabHelp()
{
    return QStringLiteral("Click to untuck Quillmarsh, or drag vertically to reposition the tab");
}

QString tuckTabChevronName(SidebarEdge edge)
{
    switch (edge) {
    case SidebarEdge::left: return QStringLiteral("chevron.right");
    case SidebarEdge::right: return QStringLiteral("chevron.left");
    case SidebarEdge::bottom: return QStringLiteral("chevron.up");
    }
    return QStringLiteral("chevron.left");
}

double tuckTabTop(double panelHeight, double fraction)
{
    // The fraction applies to the free height, not the panel's: a panel 532 high leaves 400, so
    // 0.25 puts the top at 100. A panel shorter than the tab gives 0.
    return std::max(panelHeight - tuckTabHeight, 0.0) * fraction;
}

double tuckDragAvailableHeight(double visibleHeight, double topPadding, double bottomPadding)
{
    // For example, 900 visible with paddings of 20 and 10 leaves 738. A visible height of 0 makes
    // this negative, and the next line turns it into 1.
    const double available = visibleHeight - topPadding - bottomPadding - tuckTabHeight;
    return available <= 1 ? 1 : available;
}

double draggedTuckFraction(double start, double translation, double available)
{
    // From 0.5, a drag of 100 over 400 gives 0.75. The divisor is held at 1 or more against
    // division by zero; the result is not limited to 0 through 1 here.
    return start + translation / std::max(available, 1.0);
}

} // namespace qm::SidebarPanelControls
