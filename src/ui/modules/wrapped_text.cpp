#include "ui/modules/wrapped_text.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <cmath>

namespace qm {

namespace {

void layOut(QTextLayout &layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

} // namespace

double wrappedTextHeight(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    layOut(layout, width);
    return std::ceil(layout.boundingRect().height());
}

void drawWrappedText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layOut(layout, rect.width());
    layout.draw(&painter, rect.topLeft());
}

} // namespace qm
