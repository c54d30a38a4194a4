/*
 * Converts between Qt's global coordinates, where y grows downwards, and placement coordinates,
 * where y grows upwards from the primary screen's bottom left corner, and picks screens by id,
 * point or area. The free functions take the primary geometry as an argument; ScreenProvider's
 * methods pass them its current one.
 */
#include "platform/screen_provider.h"

#include <cmath>

namespace qm {

// 32-bit FNV-1a over the UTF-8 bytes, with the multiplication wrapping. The id depends on the name
// alone, so it stays the same from run to run.
quint32 stableDisplayID(const QString &screenName)
{
    quint32 hash = 2166136261u;
    for (char byte : screenName.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

// On a 1920 by 1080 primary screen at (0, 0), a Qt rectangle with y 100 and height 200 gets y 1080
// - 300 = 780, the height of its bottom edge.
QRectF placementRectFromQt(const QRectF &qtRect, const QRectF &primaryQtGeometry)
{
    const double primaryBottom = primaryQtGeometry.y() + primaryQtGeometry.height();
    return {qtRect.x() - primaryQtGeometry.x(), primaryBottom - (qtRect.y() + qtRect.height()), qtRect.width(),
            qtRect.height()};
}

QRectF qtRectFromPlacement(const QRectF &rect, const QRectF &primaryQtGeometry)
{
    const double primaryBottom = primaryQtGeometry.y() + primaryQtGeometry.height();
    return {rect.x() + primaryQtGeometry.x(), primaryBottom - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QPointF placementPointFromQt(const QPointF &qtPoint, const QRectF &primaryQtGeometry)
{
    return {qtPoint.x() - primaryQtGeometry.x(), primaryQtGeometry.y() + primaryQtGeometry.height() - qtPoint.y()};
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so abutting
// screens share no point. The top is y + height here, hence the reversed comparison for y.
bool pointInRect(const QPointF &point, const QRectF &rect)
{
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() > rect.y()
        && point.y() <= rect.y() + rect.height();
}

std::optional<ScreenDescription> screenMatching(const QList<ScreenDescription> &screens, quint32 displayID)
{
    for (const ScreenDescription &screen : screens) {
        if (screen.displayID == displayID)
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenDescription> screenUnderPoint(const QList<ScreenDescription> &screens, const QPointF &point)
{
    for (const ScreenDescription &screen : screens) {
        if (pointInRect(point, screen.frame))
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenDescription> screenContainingRect(const QList<ScreenDescription> &screens, const QRectF &rect)
{
    // The centre decides first; the visible frames, in list order, are the fallback when it lies
    // on no screen.
    if (auto screen = screenUnderPoint(screens, rect.center()))
        return screen;
    for (const ScreenDescription &screen : screens) {
        if (screen.visibleFrame.intersects(rect))
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenDescription> screenOfWindowFrame(const QList<ScreenDescription> &screens, const QRectF &frame)
{
    std::optional<ScreenDescription> best;
    double bestArea = 0;
    for (const ScreenDescription &screen : screens) {
        const QRectF overlap = screen.frame.intersected(frame);
        const double area = overlap.width() * overlap.height();
        // Strictly greater, so equal overlaps keep the earlier screen and a frame that overlaps
        // none gives nothing.
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

ScreenProvider::ScreenProvider(QObject *parent) : QObject(parent) {}

ScreenProvider::~ScreenProvider() = default;

QRect ScreenProvider::qtGeometryForFrame(const QRectF &frame) const
{
    // Window geometry is whole pixels; round each edge, not the size, so abutting
    // frames stay abutting.
    const QRectF r = qtRectFromPlacement(frame, primaryQtGeometry());
    const int left = int(std::lround(r.x()));
    const int top = int(std::lround(r.y()));
    const int right = int(std::lround(r.x() + r.width()));
    const int bottom = int(std::lround(r.y() + r.height()));
    // QRect's corners are inclusive: edges 0 and 100 become corners 0 and 99, a width of 100.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRectF ScreenProvider::frameForQtGeometry(const QRectF &geometry) const
{
    return placementRectFromQt(geometry, primaryQtGeometry());
}

QPointF ScreenProvider::placementPoint(const QPointF &qtGlobalPoint) const
{
    return placementPointFromQt(qtGlobalPoint, primaryQtGeometry());
}

} // namespace qm
