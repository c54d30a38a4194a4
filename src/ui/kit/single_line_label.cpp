/*
 * Draws one line of text, shrunk and then cut to fit the present width. The fit is not stored:
 * painting and the displayed getters each work it out from the same text, spaced font and contents
 * width. Setters of the text, font and letter spacing also notify the layout, because the size
 * hint is measured from them.
 */
#include "ui/kit/single_line_label.h"

#include "ui/kit/text_fitting.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

SingleLineLabel::SingleLineLabel(QWidget *parent) : SingleLineLabel(QString(), parent) {}

SingleLineLabel::SingleLineLabel(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font()), m_color(palette().color(QPalette::WindowText))
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SingleLineLabel::setText(const QString &text)
{
    // An unchanged text returns early, so callers may set it repeatedly without causing a layout
    // pass.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void SingleLineLabel::setTextFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateGeometry();
    update();
}

void SingleLineLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SingleLineLabel::setMinimumScale(double scale)
{
    m_minimumScale = scale;
    update();
}

void SingleLineLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void SingleLineLabel::setLetterSpacing(double pixels)
{
    if (pixels == m_letterSpacing)
        return;
    m_letterSpacing = pixels;
    updateGeometry();
    update();
}

void SingleLineLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void SingleLineLabel::setReservesShrunkText(bool reserves)
{
    m_reservesShrunkText = reserves;
    updateGeometry();
}

QFont SingleLineLabel::spacedFont() const
{
    // Works on a copy, so textFont() still returns the font as it was set; a spacing of 0 leaves
    // the font's own spacing alone.
    QFont font = m_font;
    if (m_letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing);
    return font;
}

QString SingleLineLabel::displayedText() const
{
    // With no shrinking allowed and a cut other than at the end, the text is elided directly at
    // full size. paintEvent() makes the same test, and the two must stay alike for this to report
    // what is drawn.
    if (m_elideMode != Qt::ElideRight && m_minimumScale >= 1)
        return elidedLine(m_text, spacedFont(), contentsRect().width(), m_elideMode);
    return fitSingleLine(m_text, spacedFont(), contentsRect().width(), m_minimumScale, m_elideMode).text;
}

QFont SingleLineLabel::displayedFont() const
{
    return fitSingleLine(m_text, spacedFont(), contentsRect().width(), m_minimumScale, m_elideMode).font;
}

QSize SingleLineLabel::sizeHint() const
{
    const QFontMetricsF metrics(spacedFont());
    const QMargins m = contentsMargins();
    // Rounding up and adding one pixel gives a label at its hinted width a little slack, so
    // rounding does not cut the text: an advance of 40.2 asks for 42 before margins.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1 + m.left() + m.right(),
                 int(std::ceil(metrics.height())) + m.top() + m.bottom());
}

QSize SingleLineLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int text = m_reservesShrunkText
                         ? int(std::ceil(QFontMetricsF(scaledFont(spacedFont(), m_minimumScale)).horizontalAdvance(m_text)))
                         : 0;
    // The height stays that of the full-size font even when the text shrinks, so a narrower label
    // does not make its row lower.
    return QSize(m.left() + m.right() + text, sizeHint().height());
}

void SingleLineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    if (m_elideMode != Qt::ElideRight && m_minimumScale >= 1) {
        painter.setFont(spacedFont());
        painter.drawText(contentsRect(), int(m_alignment),
                         elidedLine(m_text, spacedFont(), contentsRect().width(), m_elideMode));
        return;
    }
    // Font and text come as a pair: the text was cut for the returned font and may not fit in
    // another.
    const SingleLineText fitted =
        fitSingleLine(m_text, spacedFont(), contentsRect().width(), m_minimumScale, m_elideMode);
    painter.setFont(fitted.font);
    painter.drawText(contentsRect(), int(m_alignment), fitted.text);
}

void applySidebarSingleLine(SingleLineLabel *label, double minimumScale)
{
    label->setMinimumScale(minimumScale);
    label->setElideMode(Qt::ElideRight);
}

void applySidebarHeaderLine(SingleLineLabel *label, Qt::TextElideMode mode)
{
    label->setMinimumScale(0.62);
    label->setElideMode(mode);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the horizontal policy changes; the vertical one is carried over so that the label keeps
    // its height behaviour.
    label->setSizePolicy(QSizePolicy::Expanding, label->sizePolicy().verticalPolicy());
}

} // namespace qm
