#pragma once

// The fill behind a plain text field: a rounded rectangle (radius 7) in the theme's
// input colour, its edge stroked inside with the border colour at half a pixel.

#include <QtCore/QRectF>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

struct ThemeDefinition;

void paintInputFieldFill(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme);

} // namespace qm
