/*
 * Shows a text whose height depends on the width it is given. Measuring and painting both pass the
 * text through shownText, so the height a layout reserves belongs to the same cut text that is
 * painted. New text or a new font asks for a new layout and a repaint; a palette change only
 * repaints.
 */
#include "ui/modules/wrapped_text_view.h"

#include "ui/kit/text_fitting.h"
#include "ui/modules/wrapped_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

WrappedTextView::WrappedTextView(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void WrappedTextView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString WrappedTextView::shownText() const
{
    return shownText(width());
}

QString WrappedTextView::shownText(double width) const
{
    // A limit of 0 or less skips the cutting and leaves the text whole.
    return m_maxLines > 0 ? elidedToLines(m_text, font(), width, m_maxLines) : m_text;
}

int WrappedTextView::heightForWidth(int width) const
{
    const double lineHeight = std::ceil(QFontMetricsF(font()).height());
    // At least one line high, whatever height the text's own layout gives.
    return int(std::max(lineHeight, wrappedTextHeight(shownText(width), font(), width)));
}

QSize WrappedTextView::sizeHint() const
{
    // As wide as one line of the text; the layout narrows it and asks for the height.
    const QFontMetricsF metrics(font());
    // simplified() turns line breaks into spaces, so the text is measured as one line. For an
    // empty text the width is 0, and the height is then asked for at width 1.
    const int width = int(std::ceil(metrics.horizontalAdvance(m_text.simplified())));
    return QSize(width, heightForWidth(std::max(1, width)));
}

QSize WrappedTextView::minimumSizeHint() const
{
    // A minimum width of 1 lets a layout narrow the view far below its one-line width, which is
    // what makes the text wrap.
    return QSize(1, int(std::ceil(QFontMetricsF(font()).height())));
}

void WrappedTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    drawWrappedText(painter, QRectF(rect()), shownText(), font());
}

void WrappedTextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace qm
