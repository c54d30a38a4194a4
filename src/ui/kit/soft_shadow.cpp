/*
 * Imitates a blurred shadow by filling the shape several times, each time with a narrower margin
 * around it, so that overlapping translucent fills build up the darkness.
 */
#include "ui/kit/soft_shadow.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>
#include <cmath>

namespace qm {

void paintSoftShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, double radius,
                     QPointF offset)
{
    if (radius <= 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    const QPainterPath moved = shape.translated(offset);
    const int steps = std::max(2, int(std::ceil(radius / 2)));
    QPainterPathStroker stroker;
    stroker.setJoinStyle(Qt::RoundJoin);
    // From the widest, faintest ring inwards: the overlaps darken towards the shape.
    for (int i = steps; i >= 1; --i) {
        // Half of a stroke lies outside the outline, hence the factor 2: radius 8 gives 4 steps,
        // reaching 8, 6, 4 and 2 outwards.
        stroker.setWidth(2 * radius * i / steps);
        QColor ring = color;
        ring.setAlphaF(float(color.alphaF() / steps));
        painter.setBrush(ring);
        painter.drawPath(stroker.createStroke(moved).united(moved));
    }
    painter.restore();
}

} // namespace qm
