#pragma once

// The placement rules of the sidebar panels as pure functions. Every rectangle is in
// the window system's global coordinates with the origin at the bottom-left corner of
// the primary screen and y growing upward: QRectF(x, y, width, height) has its bottom
// edge at y. Frames derive from a screen's visible frame (the screen without panels
// and bars of the desktop); the panel windows convert at the Qt boundary.

#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

namespace qm {

// Sizes in points.
struct PanelMetrics {
    static constexpr double defaultWidth = 400;
    static constexpr double minimumWidth = 240;
    static constexpr double maximumWidth = 520;
    static constexpr double defaultBottomHeight = 400;
    static constexpr double minimumBottomHeight = 240;
    static constexpr double maximumBottomHeight = 900;
    static constexpr double bottomHeightScreenFraction = 0.72;
    static constexpr double tuckTabWidth = 34;
    // The tab drawn inside a tucked side panel's strip; no frame uses it.
    static constexpr double compactTuckHeight = 132;
    static constexpr double minimumPanelHeight = 200;
    // Kept free beside the widest side or floating panel.
    static constexpr double screenMargin = 40;
    static constexpr double floatingInset = 24;
    static constexpr double floatingDefaultVerticalMargin = 80;
    static constexpr double floatingDefaultHeightFraction = 0.78;
    static constexpr double floatingDefaultMinimumTallHeight = 520;
    // Smallest change of an inset that a vertical slide applies.
    static constexpr double slideThreshold = 0.5;
};

// The extra insets at the top and bottom of a side panel; the bottom edge has none.
struct EdgeInsets {
    double top = 0;
    double bottom = 0;
    bool operator==(const EdgeInsets &) const = default;
};

// What an edge-anchored frame is made from.
struct AnchoredPanelSizes {
    double sideWidth = PanelMetrics::defaultWidth; // the edge's width (side edges)
    double bottomHeight = PanelMetrics::defaultBottomHeight;
    EdgeInsets insets;                              // the edge's insets (side edges)
};

double minX(const QRectF &r);
double maxX(const QRectF &r);
double minY(const QRectF &r);
double maxY(const QRectF &r);
double midX(const QRectF &r);
double midY(const QRectF &r);

// The edges that carry a panel: one floating panel (left, else right), the bottom
// bar, both sides, or the one side.
QList<SidebarEdge> activeEdges(SidebarWindowPlacement placement, SidebarEdge edge, bool showsBothEdges);

// A requested side width held within 240...520 (the lower bound wins).
double clampedSideWidth(double width);
// The widest side panel a visible frame allows: min(max(V.width - 40, 240), 520).
double widestSidePanel(const QRectF &visible);
// The tallest bottom bar: 0.72 of the visible height, held within 240...900.
double bottomHeightCap(double visibleHeight);
// A requested bottom height raised to 240 and held under the cap.
double clampedBottomHeight(double height, double visibleHeight);

QRectF anchoredFrame(const QRectF &visible, SidebarEdge edge, bool tucked, const AnchoredPanelSizes &sizes);
// A frame held within the limits of its edge; non-finite components are replaced.
QRectF sanitizedFrame(const QRectF &frame, const QRectF &visible, SidebarEdge edge, bool tucked,
                      const AnchoredPanelSizes &sizes);

// The frame of a floating panel that has none yet: 24 in from the edge, centred.
QRectF defaultFloatingFrame(const QRectF &visible, SidebarEdge edge, double panelWidth);
// A floating frame held within the limits and inside the visible frame; non-finite
// components come from `defaultFrame`.
QRectF sanitizedFloatingFrame(const QRectF &frame, const QRectF &visible, const QRectF &defaultFrame);

// Candidates of the floating move and resize drags, from the frame the drag began at.
QRectF floatingFrameMoved(const QRectF &start, double dx, double dy);
QRectF floatingFrameWithRightEdgeDragged(const QRectF &start, double dx);
QRectF floatingFrameWithLeftEdgeDragged(const QRectF &start, double dx);
QRectF floatingFrameWithBottomEdgeDragged(const QRectF &start, double dy);
QRectF floatingFrameWithBottomRightCornerDragged(const QRectF &start, double dx, double dy);

// An inset request held within 0...(visible height - other inset - 200).
double clampedEdgePadding(double requested, double visibleHeight, double otherInset);
// The insets after sliding a side panel by `dy` (positive moves it up) from the
// insets the drag began with; none when both stay within 0.5 of `current`.
std::optional<EdgeInsets> slidEdgeInsets(double dy, const EdgeInsets &start, const EdgeInsets &current);

// Rounded corners: 12 points away from the docked edge, all four when floating.
struct PanelCornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    bool operator==(const PanelCornerRadii &) const = default;
};
PanelCornerRadii panelCornerRadii(SidebarWindowPlacement placement, SidebarEdge edge);

} // namespace qm
