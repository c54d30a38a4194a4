/*
 * Works out new frames for windows that a panel gets in the way of. For docked panels,
 * edgeNudgedFrame fits a window between the reserved widths of the visible frame. For a floating
 * panel, floatingWindowNudgeCandidates ranks the windows nearby, proposal takes the direction of
 * the first one, and floatingNudgedFrame then moves a single window if that direction is also its
 * own. The functions only compute: an empty result means that the window stays as it is, and
 * applying a frame is up to the caller.
 */
#include "placement/window_nudging.h"

#include "placement/panel_geometry.h"

#include <algorithm>
#include <cmath>

namespace qm {

QString rawValue(FloatingWindowNudgeDirection direction)
{
    switch (direction) {
    case FloatingWindowNudgeDirection::left:
        return QStringLiteral("left");
    case FloatingWindowNudgeDirection::right:
        return QStringLiteral("right");
    case FloatingWindowNudgeDirection::up:
        return QStringLiteral("up");
    case FloatingWindowNudgeDirection::down:
        return QStringLiteral("down");
    }
    // Reached only by a value outside the enumeration; it gives a null string.
    return {};
}

std::optional<FloatingWindowNudgeDirection> floatingWindowNudgeDirectionFromRawValue(QStringView raw)
{
    // Reading compares with rawValue, so each spelling exists only once. The match is exact,
    // including case, and a new direction has to be added to this list as well.
    for (auto direction : {FloatingWindowNudgeDirection::left, FloatingWindowNudgeDirection::right,
                           FloatingWindowNudgeDirection::up, FloatingWindowNudgeDirection::down}) {
        if (raw == rawValue(direction))
            return direction;
    }
    return std::nullopt;
}

namespace WindowNudging {

namespace {

// The overlap of two rectangles that intersect (possibly only touching).
QRectF intersection(const QRectF &a, const QRectF &b)
{
    // Callers must check intersects first. For rectangles apart on both axes, width and height
    // would both be negative and multiply to a positive area.
    const double left = std::max(minX(a), minX(b));
    const double bottom = std::max(minY(a), minY(b));
    return QRectF(left, bottom, std::min(maxX(a), maxX(b)) - left, std::min(maxY(a), maxY(b)) - bottom);
}

double gap(double windowMin, double windowMax, double panelMin, double panelMax)
{
    // Distance along one axis, 0 when the ranges overlap or touch: a window from 0 to 100 and a
    // panel from 130 to 530 are 30 apart.
    if (windowMax < panelMin)
        return panelMin - windowMax;
    if (windowMin > panelMax)
        return windowMin - panelMax;
    return 0;
}

FloatingWindowNudgeCandidate candidate(const QRectF &panel, const QRectF &window, int index)
{
    FloatingWindowNudgeCandidate result;
    result.index = index;
    // The two axis gaps are added, not combined as a diagonal: gaps of 30 and 40 give 70, not 50.
    result.proximity = gap(minX(window), maxX(window), minX(panel), maxX(panel))
                       + gap(minY(window), maxY(window), minY(panel), maxY(panel));
    if (!intersects(window, panel)) {
        result.direction = nearestFloatingDirection(panel, window);
        return result;
    }
    const QRectF overlap = intersection(window, panel);
    result.overlapArea = overlap.width() * overlap.height();
    // Rectangles that only touch pass the test above but share no area, so the overlap's shape
    // says nothing useful and the nearest edge decides.
    if (result.overlapArea <= 0) {
        result.direction = nearestFloatingDirection(panel, window);
        result.overlapArea = 0;
    } else if (overlap.width() < overlap.height()) {
        // The thinner side of the overlap is the shorter way out. With a panel 400 wide and 800
        // high at the origin and a window spanning 350 to 950 by 100 to 700, the overlap is 50 by
        // 600, so the window goes sideways, and to the right because its middle (650) lies beyond
        // the panel's (200). Equal middles also go right.
        result.direction = midX(window) >= midX(panel) ? FloatingWindowNudgeDirection::right
                                                       : FloatingWindowNudgeDirection::left;
    } else {
        // A square overlap ends up here too, and equal middles go up.
        result.direction = midY(window) < midY(panel) ? FloatingWindowNudgeDirection::down
                                                      : FloatingWindowNudgeDirection::up;
    }
    return result;
}

} // namespace

bool intersects(const QRectF &a, const QRectF &b)
{
    // Shared edges count as intersecting, unlike in QRectF::intersects, which wants a real
    // overlap.
    return std::max(minX(a), minX(b)) <= std::min(maxX(a), maxX(b))
           && std::max(minY(a), minY(b)) <= std::min(maxY(a), maxY(b));
}

bool containsPoint(const QRectF &rect, const QPointF &point)
{
    // The upper bounds are excluded, so a point on the border of two adjoining screens belongs to
    // just one of them.
    return point.x() >= minX(rect) && point.x() < maxX(rect) && point.y() >= minY(rect) && point.y() < maxY(rect);
}

bool isOnScreen(const QRectF &window, const QRectF &screen)
{
    // The window's middle decides which screen it belongs to, so a window spanning two screens is
    // handled for one of them only.
    return intersects(window, screen) && containsPoint(screen, QPointF(midX(window), midY(window)));
}

std::optional<QRectF> edgeNudgedFrame(const QRectF &window, const QRectF &screenFrame, const QRectF &visibleFrame,
                                      ReservedWidths reserved)
{
    const double lowest = minX(visibleFrame) + reserved.leading;
    const double highest = maxX(visibleFrame) - reserved.trailing;
    const double x = window.x();
    const double width = window.width();
    // A window that already lies between the two limits needs no change.
    if (!isOnScreen(window, screenFrame) || !(x + width > highest || x < lowest))
        return std::nullopt;
    if (reserved.trailing > 0) {
        // With a reserved right side, x is kept and the right edge is pulled to `highest`. On a
        // visible frame from 0 to 1440 with 400 reserved, a window at x 600 with width 800 is cut
        // to 440, or to the minimum width if that is larger.
        double newWidth = highest - x;
        if (newWidth <= minimumEdgeNudgedWidth)
            newWidth = minimumEdgeNudgedWidth;
        // A window that already has the computed width gives no result, so repeated calls settle
        // instead of setting the same frame again.
        if (newWidth == width)
            return std::nullopt;
        return QRectF(x, window.y(), newWidth, window.height());
    }
    // On the left the window is moved first and narrowed only if it then passes the right end.
    // With 400 reserved on a frame from 0 to 1440, a window at x 100 with width 800 moves to x 400
    // and keeps its 800, as 1040 are available.
    const double newX = std::max(x, lowest);
    double newWidth = maxX(visibleFrame) - newX;
    if (newWidth <= minimumEdgeNudgedWidth)
        newWidth = minimumEdgeNudgedWidth;
    // Never widened.
    newWidth = std::min(newWidth, width);
    if (newX == x && newWidth == width)
        return std::nullopt;
    return QRectF(newX, window.y(), newWidth, window.height());
}

FloatingWindowNudgeDirection nearestFloatingDirection(const QRectF &panel, const QRectF &window)
{
    // Each entry measures from a panel edge to the window edge that would face it after the move.
    // For a panel from 0 to 400 on both axes and a window spanning 420 to 900 by 100 to 300, the
    // distances are 900, 20, 300 and 300, so right wins.
    const std::pair<double, FloatingWindowNudgeDirection> distances[] = {
        {std::abs(maxX(window) - minX(panel)), FloatingWindowNudgeDirection::left},
        {std::abs(minX(window) - maxX(panel)), FloatingWindowNudgeDirection::right},
        {std::abs(maxY(window) - minY(panel)), FloatingWindowNudgeDirection::down},
        {std::abs(minY(window) - maxY(panel)), FloatingWindowNudgeDirection::up},
    };
    auto best = distances[0];
    for (const auto &entry : distances) {
        // The strict comparison keeps the earlier entry on a tie, which makes the order of the
        // array the priority: left, right, down, up.
        if (entry.first < best.first)
            best = entry;
    }
    return best.second;
}

QList<FloatingWindowNudgeCandidate> floatingWindowNudgeCandidates(const QRectF &panel, const QList<QRectF> &windows,
                                                                  const QRectF &screen, double nearDistance)
{
    // Grows the panel by the same distance on all four sides, so the direction of the y axis does
    // not matter.
    const QRectF near = panel.adjusted(-nearDistance, -nearDistance, nearDistance, nearDistance);
    QList<FloatingWindowNudgeCandidate> candidates;
    for (int i = 0; i < windows.size(); ++i) {
        const QRectF &window = windows.at(i);
        // The candidate carries the window's position in `windows`, since sorting would otherwise
        // lose the link back to the caller's list.
        if (isOnScreen(window, screen) && intersects(window, near))
            candidates.append(candidate(panel, window, i));
    }
    // Larger overlap comes first, then smaller proximity. The stable sort leaves remaining ties in
    // the order of `windows`, so equal input gives the same proposal each time.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FloatingWindowNudgeCandidate &a, const FloatingWindowNudgeCandidate &b) {
                         if (std::abs(a.overlapArea - b.overlapArea) > 0.001)
                             return a.overlapArea > b.overlapArea;
                         return a.proximity < b.proximity;
                     });
    return candidates;
}

std::optional<FloatingWindowNudgeProposal> proposal(const QList<FloatingWindowNudgeCandidate> &candidates)
{
    if (candidates.isEmpty())
        return std::nullopt;
    // Relies on the list being sorted already, with the strongest candidate first. Directions of
    // right, left, right give right with a count of 2 and the overlap of the first.
    const FloatingWindowNudgeCandidate &best = candidates.first();
    const auto count = std::count_if(candidates.begin(), candidates.end(),
                                     [&](const FloatingWindowNudgeCandidate &c) { return c.direction == best.direction; });
    return FloatingWindowNudgeProposal{best.direction, int(count), best.overlapArea};
}

std::optional<QRectF> floatingNudgedFrame(const QRectF &window, const QRectF &panel, const QRectF &screen,
                                          FloatingWindowNudgeDirection direction)
{
    const QRectF near = panel.adjusted(-floatingNearDistance, -floatingNearDistance, floatingNearDistance,
                                       floatingNearDistance);
    if (!isOnScreen(window, screen) || !intersects(window, near))
        return std::nullopt;
    // The direction is worked out again for this window alone, so one that would leave the panel
    // by another side is not dragged across it.
    const auto own = floatingWindowNudgeCandidates(panel, {window}, screen);
    if (own.isEmpty() || own.first().direction != direction)
        return std::nullopt;
    double x = window.x();
    double y = window.y();
    switch (direction) {
    case FloatingWindowNudgeDirection::left:
    case FloatingWindowNudgeDirection::right:
        // min and max let the window move only away from the panel; one that is already farther
        // off than the gap keeps its x. For a panel whose left edge is at 800, a window 300 wide
        // ends at 500 less sidebarGap or further left.
        x = direction == FloatingWindowNudgeDirection::left ? std::min(x, minX(panel) - sidebarGap - window.width())
                                                            : std::max(x, maxX(panel) + sidebarGap);
        // The screen bound outranks the gap, so a window without enough room stops at the screen
        // edge even if it still overlaps the panel. One wider than the screen is aligned to the
        // left edge.
        x = std::max(minX(screen), std::min(maxX(screen) - window.width(), x));
        break;
    case FloatingWindowNudgeDirection::up:
    case FloatingWindowNudgeDirection::down:
        // The same rule on the other axis: up raises y, because y is the window's lower edge.
        y = direction == FloatingWindowNudgeDirection::up ? std::max(y, maxY(panel) + sidebarGap)
                                                          : std::min(y, minY(panel) - sidebarGap - window.height());
        y = std::max(minY(screen), std::min(maxY(screen) - window.height(), y));
        break;
    }
    // A window held in place by the bounds reports no move, not a frame equal to its own.
    if (x == window.x() && y == window.y())
        return std::nullopt;
    return QRectF(QPointF(x, y), window.size());
}

} // namespace WindowNudging

} // namespace qm
