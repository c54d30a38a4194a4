#pragma once

// A plain text field on a fill of its own: the fill, a rounded rectangle (radius 7
// unless told otherwise) in the theme's input colour, its edge stroked inside with the border colour at half a
// pixel; the line edit drawn over it in the primary text colour with a tertiary prompt
// and no background.

#include <QtCore/QRectF>

QT_BEGIN_NAMESPACE
class QFont;
class QLineEdit;
class QPainter;
QT_END_NAMESPACE

namespace qm {

struct ThemeDefinition;

void paintInputFieldFill(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme, double radius = 7);
void styleInputFieldText(QLineEdit *edit, const QFont &font, const ThemeDefinition &theme);

} // namespace qm
