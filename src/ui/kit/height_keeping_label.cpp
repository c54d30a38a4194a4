/*
 * Answers height requests for wrapped text from stored results, and measures through QLabel when a
 * width is new or the stored results were dropped.
 */
#include "ui/kit/height_keeping_label.h"

#include <QtCore/QEvent>

namespace qm {

int HeightKeepingLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    // setText is not virtual, so a new text is noticed here, at the next request.
    if (text() != m_measuredText || font() != m_measuredFont) {
        m_heights.clear();
        m_measuredText = text();
        m_measuredFont = font();
    }
    return m_heights.value(width, [&] { return QLabel::heightForWidth(width); });
}

void HeightKeepingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    // These can change the height while text and font stay equal, which the comparison in
    // heightForWidth would miss.
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_heights.clear();
        break;
    default:
        break;
    }
}

} // namespace qm
