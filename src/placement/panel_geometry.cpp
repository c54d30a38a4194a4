/*
 * Works out where a panel sits, from a screen's visible frame and the stored sizes. A docked panel
 * gets its frame from anchoredFrame, or from sanitizedFrame when a saved or dragged frame has to
 * be honoured; both share the small helpers below, so their limits agree. A floating panel starts
 * at defaultFloatingFrame, the drag functions turn its starting frame into a candidate, and
 * sanitizedFloatingFrame brings such a candidate back within the limits. Nothing is stored between
 * calls, and where two bounds cross, the order of min and max decides which one wins.
 */
#include "placement/panel_geometry.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

using M = PanelMetrics;

// max(min(v, hi), lo): the lower bound wins when the bounds cross.
double clamp(double v, double lo, double hi)
{
    return std::max(std::min(v, hi), lo);
}

double sideHeight(const QRectF &visible, const EdgeInsets &insets)
{
    // The floor of 200 wins over the insets: a visible height of 300 with insets of 80 and 70
    // gives 200, not 150.
    return std::max(visible.height() - insets.top - insets.bottom, M::minimumPanelHeight);
}

// The insets held to the room this screen has for them, bottom first, as a change of
// padding would hold them: insets kept for a taller screen, or read from a hand-edited
// file, never move the panel off this one.
EdgeInsets insetsWithin(const QRectF &visible, const EdgeInsets &insets)
{
    // The bottom inset is held first, and the top one then gets what is left. At a visible height
    // of 700 with insets of 400 (top) and 300 (bottom), the bottom keeps 300 and the top drops to
    // 200, which leaves the minimum panel height of 200.
    const double bottom = clampedEdgePadding(insets.bottom, visible.height(), 0);
    return {clampedEdgePadding(insets.top, visible.height(), bottom), bottom};
}

double anchoredBottomHeight(const QRectF &visible, bool tucked, double bottomHeight)
{
    return tucked ? M::tuckTabWidth : clampedBottomHeight(bottomHeight, visible.height());
}

double anchoredSideWidth(const QRectF &visible, bool tucked, double sideWidth)
{
    // A tucked panel ignores the stored width altogether, so untucking finds it unchanged.
    return tucked ? M::tuckTabWidth : std::min(widestSidePanel(visible), std::max(sideWidth, M::minimumWidth));
}

double sideX(const QRectF &visible, SidebarEdge edge, double width)
{
    // The right panel is placed by its outer edge, so a change of width moves only the edge that
    // faces the screen's middle.
    return edge == SidebarEdge::left ? minX(visible) : maxX(visible) - width;
}

} // namespace

double minX(const QRectF &r) { return r.x(); }
// Use these helpers rather than QRectF::top() and bottom(): with y growing upward, maxY is the
// upper edge, while QRectF calls that same number bottom().
double maxX(const QRectF &r) { return r.x() + r.width(); }
double minY(const QRectF &r) { return r.y(); }
double maxY(const QRectF &r) { return r.y() + r.height(); }
double midX(const QRectF &r) { return r.x() + r.width() / 2; }
double midY(const QRectF &r) { return r.y() + r.height() / 2; }

QList<SidebarEdge> activeEdges(SidebarWindowPlacement placement, SidebarEdge edge, bool showsBothEdges)
{
    // Floating is tested first, so showsBothEdges has no effect on it, and a floating panel with
    // the bottom edge counts as right.
    if (placement == SidebarWindowPlacement::freeFloating)
        return {edge == SidebarEdge::left ? SidebarEdge::left : SidebarEdge::right};
    if (edge == SidebarEdge::bottom)
        return {SidebarEdge::bottom};
    if (showsBothEdges)
        return {SidebarEdge::left, SidebarEdge::right};
    return {edge};
}

double clampedSideWidth(double width)
{
    // NaN compares false with everything, so it would slip through both bounds below. Infinities
    // need no such test: they end at 520 or 240.
    if (std::isnan(width))
        return M::defaultWidth;
    const double capped = std::min(width, M::maximumWidth);
    return capped <= M::minimumWidth ? M::minimumWidth : capped;
}

double widestSidePanel(const QRectF &visible)
{
    // A frame 1440 wide allows 520, one 500 wide allows 460, and one 250 wide still allows 240
    // although only 210 remain beside the margin.
    return std::min(std::max(visible.width() - M::screenMargin, M::minimumWidth), M::maximumWidth);
}

double bottomHeightCap(double visibleHeight)
{
    // A visible height of 1000 gives 720, 1400 gives 900 instead of 1008, and 300 gives 240
    // instead of 216.
    return clamp(M::bottomHeightScreenFraction * visibleHeight, M::minimumBottomHeight, M::maximumBottomHeight);
}

double clampedBottomHeight(double height, double visibleHeight)
{
    // The cap is applied last but is itself never below 240, so the two bounds cannot cross.
    return std::min(std::max(height, M::minimumBottomHeight), bottomHeightCap(visibleHeight));
}

QRectF anchoredFrame(const QRectF &visible, SidebarEdge edge, bool tucked, const AnchoredPanelSizes &sizes)
{
    // The bottom bar spans the whole visible width and uses neither the side width nor the insets.
    if (edge == SidebarEdge::bottom)
        return {minX(visible), minY(visible), visible.width(), anchoredBottomHeight(visible, tucked, sizes.bottomHeight)};
    const double width = anchoredSideWidth(visible, tucked, sizes.sideWidth);
    const EdgeInsets insets = insetsWithin(visible, sizes.insets);
    return {sideX(visible, edge, width), minY(visible) + insets.bottom, width, sideHeight(visible, insets)};
}

QRectF sanitizedFrame(const QRectF &frame, const QRectF &visible, SidebarEdge edge, bool tucked,
                      const AnchoredPanelSizes &sizes)
{
    // When tucked, this floor equals the limits below, which forces the thickness to exactly 34.
    // Untucked, it is also the floor for the bottom bar's height, so minimumWidth and
    // minimumBottomHeight have to stay equal (both 240) for this to agree with
    // clampedBottomHeight.
    const double least = tucked ? M::tuckTabWidth : M::minimumWidth;
    if (edge == SidebarEdge::bottom) {
        double height = anchoredBottomHeight(visible, tucked, sizes.bottomHeight);
        if (std::isfinite(frame.height())) {
            const double limit = tucked ? M::tuckTabWidth : bottomHeightCap(visible.height());
            height = std::min(limit, std::max(frame.height(), least));
        }
        return {minX(visible), minY(visible), visible.width(), height};
    }
    // Width and height start from the stored sizes, and each finite component of `frame` then
    // replaces its own value. frame.x() is not used, because the edge alone fixes x.
    double width = anchoredSideWidth(visible, tucked, sizes.sideWidth);
    const EdgeInsets insets = insetsWithin(visible, sizes.insets);
    double height = sideHeight(visible, insets);
    if (std::isfinite(frame.width())) {
        const double limit = tucked ? M::tuckTabWidth : widestSidePanel(visible);
        width = std::min(limit, std::max(frame.width(), least));
    }
    if (std::isfinite(frame.height()))
        height = std::min(visible.height(), std::max(frame.height(), M::minimumPanelHeight));
    // The height must be final before this line, as the highest allowed y depends on it. With a
    // visible frame from 0 to 900 and a height of 600, a y of 500 becomes 300.
    const double y = std::isfinite(frame.y()) ? std::min(std::max(frame.y(), minY(visible)), maxY(visible) - height)
                                              : minY(visible) + insets.bottom;
    return {sideX(visible, edge, width), y, width, height};
}

QRectF defaultFloatingFrame(const QRectF &visible, SidebarEdge edge, double panelWidth)
{
    const double wanted = std::max(panelWidth, M::minimumWidth);
    // Unlike the other bounds, the screen bound here has no floor of 240.
    const double width = std::min(std::min(visible.width() - M::screenMargin, M::maximumWidth), wanted);
    // At a visible height of 1000 this picks 780 (0.78 of it), at 600 it picks 520, and at 500 the
    // margin of 80 wins with 420.
    const double height = std::min(std::max(visible.height() - M::floatingDefaultVerticalMargin, M::minimumPanelHeight),
                                   std::max(M::floatingDefaultHeightFraction * visible.height(),
                                            M::floatingDefaultMinimumTallHeight));
    // Only the right edge places the panel on the right; left and bottom both start from the left
    // side.
    const double x = edge == SidebarEdge::right ? maxX(visible) - width - M::floatingInset
                                                : minX(visible) + M::floatingInset;
    return {x, midY(visible) - height / 2, width, height};
}

QRectF sanitizedFloatingFrame(const QRectF &frame, const QRectF &visible, const QRectF &defaultFrame)
{
    const auto finiteOr = [](double value, double fallback) { return std::isfinite(value) ? value : fallback; };
    // Each component falls back separately, so one bad number does not discard the rest.
    // `defaultFrame` is not checked and has to be finite.
    const double fx = finiteOr(frame.x(), defaultFrame.x());
    const double fy = finiteOr(frame.y(), defaultFrame.y());
    const double fw = finiteOr(frame.width(), defaultFrame.width());
    const double fh = finiteOr(frame.height(), defaultFrame.height());
    const double width = std::min(widestSidePanel(visible), std::max(fw, M::minimumWidth));
    const double height = std::min(std::max(visible.height() - M::screenMargin, M::minimumPanelHeight),
                                   std::max(fh, M::minimumPanelHeight));
    // The upper bound is applied last. If the panel is wider than the visible frame, its right
    // edge stays inside and the left one sticks out: 240 on a width of 200 gives x = -40.
    double x = std::max(fx, minX(visible));
    if (x > maxX(visible) - width)
        x = maxX(visible) - width;
    double y = std::max(fy, minY(visible));
    if (y > maxY(visible) - height)
        y = maxY(visible) - height;
    return {x, y, width, height};
}

QRectF floatingFrameMoved(const QRectF &start, double dx, double dy)
{
    return start.translated(dx, dy);
}

QRectF floatingFrameWithRightEdgeDragged(const QRectF &start, double dx)
{
    // The left edge is the fixed one, so the width can be limited later without shifting the
    // panel.
    return {start.x(), start.y(), start.width() + dx, start.height()};
}

QRectF floatingFrameWithLeftEdgeDragged(const QRectF &start, double dx)
{
    // The width is limited before x is derived from it, which keeps the right edge still. From x
    // 100 and width 400, a dx of 300 gives width 240 at x 260, and the right edge stays at 500.
    double width = start.width() - dx;
    if (width <= M::minimumWidth)
        width = M::minimumWidth;
    if (width > M::maximumWidth)
        width = M::maximumWidth;
    return {maxX(start) - width, start.y(), width, start.height()};
}

QRectF floatingFrameWithBottomEdgeDragged(const QRectF &start, double dy)
{
    // Dragging up (positive dy) shrinks the panel, and its top stays put. From y 100 and height
    // 300, a dy of 150 stops at height 200 with y 200.
    const double height = std::max(start.height() - dy, M::minimumPanelHeight);
    return {start.x(), maxY(start) - height, start.width(), height};
}

QRectF floatingFrameWithBottomRightCornerDragged(const QRectF &start, double dx, double dy)
{
    const double height = std::max(start.height() - dy, M::minimumPanelHeight);
    return {start.x(), maxY(start) - height, start.width() + dx, height};
}

double clampedEdgePadding(double requested, double visibleHeight, double otherInset)
{
    // The outer floor of 0 covers screens with no room: a height of 250 with another inset of 100
    // would give -50.
    const double limit = std::max(visibleHeight - otherInset - M::minimumPanelHeight, 0.0);
    return std::max(std::min(requested, limit), 0.0);
}

std::optional<EdgeInsets> slidEdgeInsets(double dy, const EdgeInsets &start, const EdgeInsets &current)
{
    // The step is cut so that neither inset goes negative, and what one loses the other gains, so
    // the panel keeps its height. From top 30 and bottom 10, a dy of 50 applies 30 and gives 0 and
    // 40.
    const double applied = std::min(std::max(dy, -start.bottom), start.top);
    const EdgeInsets slid{start.top - applied, start.bottom + applied};
    // The comparison is with `current`, not `start`, so a slow drag still takes effect once its
    // small steps add up to more than 0.5.
    if (std::abs(slid.top - current.top) <= M::slideThreshold && std::abs(slid.bottom - current.bottom) <= M::slideThreshold)
        return std::nullopt;
    return slid;
}

PanelCornerRadii panelCornerRadii(SidebarWindowPlacement placement, SidebarEdge edge)
{
    constexpr double r = 12;
    if (placement == SidebarWindowPlacement::freeFloating)
        return {r, r, r, r};
    // The values run clockwise from the top left, in the field order of PanelCornerRadii.
    switch (edge) {
    case SidebarEdge::left: return {0, r, r, 0};
    case SidebarEdge::right: return {r, 0, 0, r};
    case SidebarEdge::bottom: break;
    }
    return {r, r, 0, 0};
}

} // namespace qm
