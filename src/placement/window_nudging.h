#pragma once

// The rules that push other applications' windows out of the panel's way, as pure
// functions in the placement space (origin bottom-left, y up; see panel_geometry.h).
//
// The edge pass, for a docked panel: a window reaching into the strip reserved beside
// a right panel is narrowed in place to end 8 points before it (never below 200
// wide); one reaching into a left panel's strip is shifted right to start 8 points
// after it and narrowed only as far as the visible frame requires.
//
// The floating pass, for a free-floating panel: each window near the panel (within
// 36 points) has a direction of its own, the side it overlaps least towards, or the
// nearest side when it does not overlap; windows are moved in one direction until
// they clear the panel by 8 points, held inside the visible frame. The windows are
// ranked by overlap, then by distance, and the best one's direction is proposed.
//
// Rectangle tests follow one convention: two rectangles intersect when they overlap
// or touch; a rectangle holds a point on its left and bottom edges, not on its right
// and top ones.

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <optional>

namespace qm {

enum class FloatingWindowNudgeDirection { left, right, up, down };

QString rawValue(FloatingWindowNudgeDirection direction);
std::optional<FloatingWindowNudgeDirection> floatingWindowNudgeDirectionFromRawValue(QStringView raw);

struct FloatingWindowNudgeProposal {
    FloatingWindowNudgeDirection direction = FloatingWindowNudgeDirection::left;
    // The near windows whose own direction is this one.
    int affectedWindowCount = 0;
    // The top-ranked window's overlap with the panel, in square points.
    double overlapArea = 0;

    bool operator==(const FloatingWindowNudgeProposal &) const = default;
};

struct FloatingWindowNudgeCandidate {
    FloatingWindowNudgeDirection direction = FloatingWindowNudgeDirection::left;
    double overlapArea = 0;
    // Horizontal plus vertical gap between window and panel (0 on an overlapping axis).
    double proximity = 0;
    // The window's place in the input list.
    int index = 0;

    bool operator==(const FloatingWindowNudgeCandidate &) const = default;
};

namespace WindowNudging {

inline constexpr double sidebarGap = 8;
inline constexpr double floatingNearDistance = 36;
inline constexpr double minimumEdgeNudgedWidth = 200;

bool intersects(const QRectF &a, const QRectF &b);
bool containsPoint(const QRectF &rect, const QPointF &point);
// Overlaps the screen rectangle and has its centre there.
bool isOnScreen(const QRectF &window, const QRectF &screen);

// The reserved widths of an edge pass: a side panel's width plus the gap, for the
// sides among `edges`; 0 for the others.
struct ReservedWidths {
    double leading = 0;
    double trailing = 0;
};

// The frame an edge pass gives one window; none when it stays (off this screen, not
// reaching into a strip, or already as it would become).
std::optional<QRectF> edgeNudgedFrame(const QRectF &window, const QRectF &screenFrame, const QRectF &visibleFrame,
                                      ReservedWidths reserved);

// For a window that does not overlap the panel, or only touches it: the side with the
// smallest distance (left, right, down, up on a tie).
FloatingWindowNudgeDirection nearestFloatingDirection(const QRectF &panel, const QRectF &window);
// The near windows on the screen, ranked: larger overlap first, then nearer; equal
// ones keep their order.
QList<FloatingWindowNudgeCandidate> floatingWindowNudgeCandidates(const QRectF &panel, const QList<QRectF> &windows,
                                                                  const QRectF &screen,
                                                                  double nearDistance = floatingNearDistance);
// The best candidate's direction and overlap, and how many candidates share that direction.
std::optional<FloatingWindowNudgeProposal> proposal(const QList<FloatingWindowNudgeCandidate> &candidates);
// The frame a floating pass in `direction` gives one window; none when the window is
// not near, goes another way, or stays where it is.
std::optional<QRectF> floatingNudgedFrame(const QRectF &window, const QRectF &panel, const QRectF &screen,
                                          FloatingWindowNudgeDirection direction);

} // namespace WindowNudging

} // namespace qm
