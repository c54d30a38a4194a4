#include "ui/kit/height_keeping_label.h"

#include <QtCore/QEvent>

namespace qm {

int HeightKeepingLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    if (text() != m_measuredText || font() != m_measuredFont) {
        m_heights.clear();
        m_measuredText = text();
        m_measuredFont = font();
    }
    auto found = m_heights.constFind(width);
    if (found == m_heights.constEnd()) {
        // A window resized by hand passes through many widths; only the recent ones return.
        if (m_heights.size() > 16)
            m_heights.clear();
        found = m_heights.insert(width, QLabel::heightForWidth(width));
    }
    return *found;
}

void HeightKeepingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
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
