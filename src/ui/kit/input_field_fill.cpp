/*
 * Draws the fill and hairline edge of a text field, and separately colours a line edit to sit on
 * it.
 */
#include "ui/kit/input_field_fill.h"

#include "ui/theme/theme_definition.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLineEdit>

namespace qm {

void paintInputFieldFill(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme, double radius)
{
    constexpr double line = 0.5;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, theme.inputBg);
    QPainterPath edge;
    // A stroke straddles its path: with the path 0.25 in, the 0.5 line covers 0 to 0.5 from the
    // edge, and radius 7 becomes 6.75.
    const double inset = line / 2;
    edge.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.strokePath(edge, QPen(theme.border, line));
    painter.restore();
}

void styleInputFieldText(QLineEdit *edit, const QFont &font, const ThemeDefinition &theme)
{
    edit->setFont(font);
    // Starts from the edit's own palette to keep its other roles. The colours set are fixed
    // values, so a new theme needs another call.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.text1);
    palette.setColor(QPalette::PlaceholderText, theme.text3);
    edit->setPalette(palette);
}

} // namespace qm
