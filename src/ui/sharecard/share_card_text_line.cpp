/*
 * Builds the card's fonts and measures, shrinks and paints a single line of styled runs. Widths
 * are summed run by run with each run's own font metrics, and drawing steps along by the same
 * advances, so a measured line and a painted one agree. Fitting leaves the original line alone and
 * returns a changed copy, so the caller has to draw the result.
 */
#include "ui/sharecard/share_card_text_line.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <algorithm>

namespace qm {

QFont shareCardFont(double pixelSize, QFont::Weight weight, bool monospaced, double tracking)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    // QFont takes whole pixel sizes above zero, so 10.5 becomes 11 and anything that rounds to 0
    // or less becomes 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    font.setKerning(true);
    return font;
}

ShareCardTextLine::ShareCardTextLine(QList<ShareCardTextRun> runs) : m_runs(std::move(runs)) {}

ShareCardTextLine::ShareCardTextLine(const QString &text, const QFont &font, const QColor &color)
    : m_runs{{text, font, color}}
{
}

double ShareCardTextLine::width() const
{
    double total = 0;
    for (const ShareCardTextRun &run : m_runs)
        total += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return total;
}

double ShareCardTextLine::ascent() const
{
    double largest = 0;
    for (const ShareCardTextRun &run : m_runs)
        largest = std::max(largest, QFontMetricsF(run.font).ascent());
    return largest;
}

double ShareCardTextLine::descent() const
{
    double largest = 0;
    for (const ShareCardTextRun &run : m_runs)
        largest = std::max(largest, QFontMetricsF(run.font).descent());
    return largest;
}

QString ShareCardTextLine::text() const
{
    QString joined;
    for (const ShareCardTextRun &run : m_runs)
        joined += run.text;
    return joined;
}

ShareCardTextLine ShareCardTextLine::scaled(double factor) const
{
    ShareCardTextLine line = *this;
    // Expects fonts sized in pixels, as shareCardFont makes them: pixelSize() is -1 for a font
    // sized in points, which would end up at 1 here.
    for (ShareCardTextRun &run : line.m_runs) {
        // Pixel sizes are whole numbers: round down so the line surely fits.
        run.font.setPixelSize(std::max(1, int(run.font.pixelSize() * factor)));
        if (run.font.letterSpacing() != 0)
            run.font.setLetterSpacing(QFont::AbsoluteSpacing, run.font.letterSpacing() * factor);
    }
    return line;
}

ShareCardTextLine ShareCardTextLine::fitted(double maxWidth, double minimumScale, Qt::TextElideMode elideMode) const
{
    const double natural = width();
    // The second test also keeps an empty line, whose width is 0, out of the division below.
    if (natural <= maxWidth || natural <= 0)
        return *this;
    // A 200 wide line in 150 of room gets 0.75, so 20 px becomes 15. With a minimum of 0.9 it
    // stops at 18 px and goes on to be elided.
    ShareCardTextLine line = scaled(std::max(minimumScale, maxWidth / natural));
    if (line.width() <= maxWidth)
        return line;
    // Still too wide at the smallest size: keep the runs that fit, elide the first
    // that does not and drop the rest.
    double used = 0;
    for (qsizetype i = 0; i < line.m_runs.size(); ++i) {
        ShareCardTextRun &run = line.m_runs[i];
        const QFontMetricsF metrics(run.font);
        const double runWidth = metrics.horizontalAdvance(run.text);
        if (used + runWidth > maxWidth) {
            // With 100 of room and runs of 60, 70 and 20, the second is elided into the remaining
            // 40 and the third is dropped.
            run.text = metrics.elidedText(run.text, elideMode, std::max(0.0, maxWidth - used));
            line.m_runs.resize(i + 1);
            break;
        }
        used += runWidth;
    }
    return line;
}

void ShareCardTextLine::draw(QPainter &painter, double x, double baseline) const
{
    for (const ShareCardTextRun &run : m_runs) {
        painter.setFont(run.font);
        painter.setPen(run.color);
        painter.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
}

void ShareCardTextLine::draw(QPainter &painter, const QRectF &rect, Qt::Alignment horizontal) const
{
    const double lineWidth = width();
    double x = rect.left();
    if (horizontal & Qt::AlignRight)
        x = rect.right() - lineWidth;
    else if (horizontal & Qt::AlignHCenter)
        x = rect.center().x() - lineWidth / 2;
    // Centres the box from ascent to descent, not the baseline: with ascent 12, descent 4 and a
    // centre at 50, the baseline is 54 and the text spans 42 to 58.
    const double baseline = rect.center().y() + (ascent() - descent()) / 2;
    draw(painter, x, baseline);
}

} // namespace qm
