/*
 * Fits a label's text to its current width by working out the shown string anew whenever the label
 * is resized or its font changes.
 */
#include "ui/viewer/viewer_elided_label.h"

#include <QtGui/QFontMetrics>

namespace qm {

ViewerElidedLabel::ViewerElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent), m_fullText(text), m_mode(mode)
{
    setToolTip(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateElidedText();
}

QSize ViewerElidedLabel::minimumSizeHint() const
{
    // Room for four ellipses is the floor, so a layout can shrink the label far below its text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, QLabel::minimumSizeHint().height()};
}

void ViewerElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateElidedText();
}

void ViewerElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateElidedText();
}

void ViewerElidedLabel::updateElidedText()
{
    // Until the label is visible with a width, the full text's own width is used.
    const int available = width() > 0 && isVisible() ? width() : fontMetrics().horizontalAdvance(m_fullText);
    const QString shown = fontMetrics().elidedText(m_fullText, m_mode, available);
    if (shown != text())
        setText(shown);
}

} // namespace qm
