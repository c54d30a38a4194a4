/*
 * Decides which rows the "Panel Behavior" card has and how sizes are worded and limited, from
 * plain values and without touching a widget. Floating is the strongest input: it removes the
 * docking and monitor rows and overrides the bottom edge.
 */
#include "ui/settings/panel_behavior_presentation.h"

#include <cmath>

namespace qm::PanelBehaviorPresentation {

namespace {

double clamped(double value, double low, double high)
{
    // NaN compares false with everything, so without its own test it would pass both limits and be
    // returned.
    if (std::isnan(value) || value < low)
        return low;
    return value > high ? high : value;
}

} // namespace

PanelBehaviorRows rows(const PanelBehaviorState &state)
{
    const bool floating = state.placement == SidebarWindowPlacement::freeFloating;
    const bool bottom = state.edge == SidebarEdge::bottom;
    PanelBehaviorRows rows;
    rows.whenInactive = state.terminalAppMode;
    if (floating) {
        rows.floatingHelperText =
            state.terminalAppMode && state.inactiveBehavior == SidebarTerminalAppInactiveBehavior::tuck
            ? QStringLiteral("Free-floating windows cannot tuck into an edge, so inactive terminal-app mode hides the "
                             "panel instead.")
            : QStringLiteral("Drag the hand control in the sidebar header to move Quillmarsh freely.");
    }
    rows.placement = !floating;
    rows.oppositeSide = !bottom && !floating;
    // Bottom and docked is the one case that edits a height.
    rows.sizeEditsWidth = !bottom || floating;
    rows.monitor = state.screenCount >= 2 && !floating;
    rows.terminalAppsCard = state.terminalAppMode;
    return rows;
}

QString sizeTitle(bool sizeEditsWidth)
{
    return sizeEditsWidth ? QStringLiteral("Width") : QStringLiteral("Height");
}

QString pixelText(double value)
{
    // Infinity and NaN read "0 px"; converting them to an integer would be undefined.
    const double whole = std::isfinite(value) ? std::trunc(value) : 0;
    return QString::number(qint64(whole)) + QStringLiteral(" px");
}

double clampedWidth(double width)
{
    return clamped(width, minimumWidth, maximumWidth);
}

double clampedHeight(double height)
{
    return clamped(height, minimumHeight, maximumHeight);
}

} // namespace qm::PanelBehaviorPresentation
