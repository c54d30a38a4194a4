#pragma once

#include <QtCore/QPointF>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QPainter;
class QPainterPath;
QT_END_NAMESPACE

namespace qm {

// A shadow of `shape` without a blur effect: rings of the shape, grown step by step up
// to `radius` and moved by `offset`, whose alphas add up to about `color`'s towards the
// shape. Drawn under the shape, which covers its middle.
void paintSoftShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, double radius,
                     QPointF offset);

} // namespace qm
