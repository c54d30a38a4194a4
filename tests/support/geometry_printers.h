/*
 * Gives GoogleTest readable text for Qt's points and rectangles in failure messages: QRect(1, 2,
 * 3, 4) prints as (1, 2, 3 x 4).
 */
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>

#include <ostream>

/* GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must sit in the
   namespace of Qt's types. */
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF &r, std::ostream *out)
{
    *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QPointF &p, std::ostream *out)
{
    *out << "(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QRect &r, std::ostream *out)
{
    *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QPoint &p, std::ostream *out)
{
    *out << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE
