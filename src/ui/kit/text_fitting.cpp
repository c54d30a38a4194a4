/*
 * Makes text fit a given width by measuring it in its font, then shrinking or eliding it. The
 * single-line functions first flatten breaks and tabs to spaces, while elidedToLines wraps with a
 * QTextLayout to find where the last allowed line begins. Nothing is kept between calls.
 */
#include "ui/kit/text_fitting.h"

#include "ui/theme/font_size.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>
#include <algorithm>

namespace qm {

namespace {

// Replaces one character by one space, so the length stays the same and a CR LF pair becomes two
// spaces.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

QFont scaledFont(const QFont &font, double factor)
{
    QFont result = font;
    setFontSize(result, fontSize(font) * factor);
    return result;
}

SingleLineText fitSingleLine(const QString &text, const QFont &font, double width, double minimumScale,
                             Qt::TextElideMode mode)
{
    const QString line = oneLine(text);
    const double natural = QFontMetricsF(font).horizontalAdvance(line);
    if (natural <= width)
        return {font, line, natural};
    // Caps the floor at 1, since std::clamp needs its lower bound not to exceed the upper.
    const double floor = std::min(minimumScale, 1.0);
    // With width 80 and a minimum of 0.75, a natural width of 100 gives 0.8; one of 200 gives 0.4,
    // raised to 0.75 and elided below.
    double scale = std::clamp(width / natural, floor, 1.0);
    QFont shrunk = scaledFont(font, scale);
    QFontMetricsF metrics(shrunk);
    double advance = metrics.horizontalAdvance(line);
    // Sizes snap to what the font engine offers: shrink further while it still overflows.
    while (advance > width && scale > floor) {
        // The last step lands exactly on the floor, which ends the loop.
        scale = std::max(floor, scale - 0.02);
        shrunk = scaledFont(font, scale);
        metrics = QFontMetricsF(shrunk);
        advance = metrics.horizontalAdvance(line);
    }
    if (advance <= width)
        return {shrunk, line, advance};
    const QString cut = metrics.elidedText(line, mode, width);
    return {shrunk, cut, metrics.horizontalAdvance(cut)};
}

QString elidedLine(const QString &text, const QFont &font, double width, Qt::TextElideMode mode)
{
    return QFontMetricsF(font).elidedText(oneLine(text), mode, width);
}

QString elidedToLines(const QString &text, const QFont &font, double width, int lines)
{
    // A limit of zero or less turns the fitting off.
    if (lines <= 0 || width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> ranges;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line holds no text range until it is given a width, so this precedes reading its
        // start and length.
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    if (ranges.size() <= lines)
        return text;
    // Everything before this line stays as written. No breaks are added to the result, so the
    // caller still has to wrap it at the same width.
    const int lastStart = ranges[lines - 1].first;
    QString kept = text.left(lastStart);
    // The last shown line holds the rest, cut to the width.
    kept += QFontMetricsF(font).elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
    return kept;
}

} // namespace qm
