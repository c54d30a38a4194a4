/*
 * Measures and paints wrapped text through the same layout call, so a height measured with the
 * same text, font, width and gap matches the lines drawn later.
 */
#include "ui/modules/wrapped_text.h"

#include "ui/kit/spaced_lines.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <cmath>

namespace qm {

double wrappedTextHeight(const QString &text, const QFont &font, double width, double gap)
{
    QTextLayout layout(text, font);
    return std::ceil(layOutSpacedLines(layout, {width, gap}));
}

void drawWrappedText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, double gap)
{
    QTextLayout layout(text, font);
    layOutSpacedLines(layout, {rect.width(), gap});
    layout.draw(&painter, rect.topLeft());
}

} // namespace qm
