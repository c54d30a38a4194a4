#pragma once

// Text painted over several lines of a width: broken between words where it can, and
// inside a long word (a path, a hash) where it must; the lines `gap` apart beyond the
// font's spacing (the sidebar's line spacing).

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

// The height of `text` in `font` laid out at `width`, in whole pixels.
double wrappedTextHeight(const QString &text, const QFont &font, double width, double gap);
// Draws it from the top left of `rect`, at the rectangle's width; the painter's pen
// gives the colour.
void drawWrappedText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, double gap);

} // namespace qm
