/*
 * Flattens, cuts and draws the texts of painted rows. Measuring, fitting and drawing all replace
 * line breaks through the same helper, so a width measured for a font and text belongs to the line
 * that is drawn.
 */
#include "ui/kit/row_painting.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm::RowPainting {

namespace {

QString oneLine(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString line = text;
    // Each character is replaced by itself, so a CR LF pair becomes two spaces and measures wider
    // than a lone line break.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}

} // namespace

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(oneLine(text));
}

QString fittedText(const QFont &font, const QString &text, double width, Qt::TextElideMode mode)
{
    const QString line = oneLine(text);
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // A negative room counts as zero.
    return metrics.elidedText(line, mode, std::max(0.0, width));
}

double drawText(QPainter &painter, const QFont &font, const QColor &color, double x, double baseline,
                const QString &text, double width, Qt::TextElideMode mode)
{
    if (width <= 0 || text.isEmpty())
        return 0;
    const QString shown = fittedText(font, text, width, mode);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), shown);
    // Capped so that a caller moving on by the result stays within the width it offered.
    return std::min(width, QFontMetricsF(font).horizontalAdvance(shown));
}

double ascent(const QFont &font)
{
    return QFontMetricsF(font).ascent();
}

double lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace qm::RowPainting
