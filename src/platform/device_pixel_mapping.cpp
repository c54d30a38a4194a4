/*
 * Converts points and rectangles between device pixels and Qt's logical coordinates: it picks a
 * screen for the place and scales around that screen's top-left. Both directions use the same
 * steps and differ only in the space in which the screens are tested and in the factor, the pixel
 * ratio or its inverse. current() calls the installed source each time, so no mapping is kept
 * between calls.
 */
#include "platform/device_pixel_mapping.h"

#include <QtCore/QRectF>

#include <utility>

namespace qm {

namespace {

std::function<DevicePixelMapping()> &installedSource()
{
    // Made on first use, so a source can be set whatever the order in which other statics are
    // initialised.
    static std::function<DevicePixelMapping()> source;
    return source;
}

QRectF deviceGeometry(const ScaledScreen &screen)
{
    // Only the size grows: a screen of 1920 x 1080 at (1920, 0) with ratio 2 covers 3840 x 2160
    // device pixels from (1920, 0).
    return QRectF(QPointF(screen.geometry.topLeft()), QSizeF(screen.geometry.size()) * screen.devicePixelRatio);
}

bool holds(const QRectF &area, QPointF point)
{
    // The right and bottom edges are excluded, unlike in QRectF::contains, so a point on the edge
    // between two screens belongs to just one.
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() && point.y() < area.bottom();
}

// Scaled around the screen's top-left, which both spaces share.
QPointF scaled(QPointF point, QPointF origin, double factor)
{
    return origin + (point - origin) * factor;
}

} // namespace

DevicePixelMapping::DevicePixelMapping(QList<ScaledScreen> screens) : m_screens(std::move(screens))
{
    // Written as a negation so that NaN is dropped too; a ratio of zero would later be divided by.
    m_screens.removeIf([](const ScaledScreen &screen) { return !(screen.devicePixelRatio > 0); });
}

const ScaledScreen *DevicePixelMapping::screenAt(QPointF point, Space space) const
{
    if (m_screens.isEmpty())
        return nullptr;
    for (const ScaledScreen &screen : m_screens) {
        if (holds(space == Space::device ? deviceGeometry(screen) : QRectF(screen.geometry), point))
            return &screen;
    }
    return &m_screens.first();
}

QRect DevicePixelMapping::map(const QRect &rect, Space from) const
{
    const QPointF topLeft(rect.x(), rect.y());
    // QRect::right() is one less than x plus width, so the true edge is computed here, in double
    // so that large values cannot overflow.
    const QPointF bottomRight(double(rect.x()) + rect.width(), double(rect.y()) + rect.height());
    const ScaledScreen *screen = screenAt((topLeft + bottomRight) / 2, from);
    if (!screen || screen->devicePixelRatio == 1)
        return rect;
    const double factor = from == Space::device ? 1 / screen->devicePixelRatio : screen->devicePixelRatio;
    const QPointF origin(screen->geometry.topLeft());
    // Edges are rounded, not the width. At ratio 2 from origin 0, device x 3 to 7 becomes 1.5 to
    // 3.5 and so 2 to 4, and a neighbour that starts at 7 starts at 4 as well.
    const QPoint first = scaled(topLeft, origin, factor).toPoint();
    const QPoint last = scaled(bottomRight, origin, factor).toPoint();
    return QRect(first.x(), first.y(), last.x() - first.x(), last.y() - first.y());
}

QRect DevicePixelMapping::logicalRect(const QRect &device) const
{
    return map(device, Space::device);
}

QRect DevicePixelMapping::deviceRect(const QRect &logical) const
{
    return map(logical, Space::logical);
}

QPoint DevicePixelMapping::logicalPoint(const QPoint &device) const
{
    const ScaledScreen *screen = screenAt(QPointF(device), Space::device);
    if (!screen)
        return device;
    // Rounding loses detail: at ratio 2 from origin 0, device x 101 gives 51, which maps back to
    // 102.
    return scaled(QPointF(device), QPointF(screen->geometry.topLeft()), 1 / screen->devicePixelRatio).toPoint();
}

QPoint DevicePixelMapping::devicePoint(const QPoint &logical) const
{
    const ScaledScreen *screen = screenAt(QPointF(logical), Space::logical);
    if (!screen)
        return logical;
    return scaled(QPointF(logical), QPointF(screen->geometry.topLeft()), screen->devicePixelRatio).toPoint();
}

DevicePixelMapping DevicePixelMapping::current()
{
    const auto &source = installedSource();
    return source ? source() : DevicePixelMapping();
}

void DevicePixelMapping::setSource(std::function<DevicePixelMapping()> source)
{
    installedSource() = std::move(source);
}

} // namespace qm
