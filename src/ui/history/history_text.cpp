#include "ui/history/history_text.h"

namespace qm {

int HistoryLabel::heightForWidth(int width) const
{
    if (text() != m_measuredText || font() != m_measuredFont) {
        m_heights.clear();
        m_measuredText = text();
        m_measuredFont = font();
    }
    auto found = m_heights.constFind(width);
    if (found == m_heights.constEnd()) {
        if (m_heights.size() > 16)
            m_heights.clear();
        found = m_heights.insert(width, QLabel::heightForWidth(width));
    }
    return *found;
}

QLabel *makeHistoryLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent, bool wraps,
                         bool selectable)
{
    auto *label = new HistoryLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    // Wrapping also marks the label's height as depending on its width.
    label->setWordWrap(wraps);
    if (wraps)
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
    }
    label->setAccessibleName(text);
    return label;
}

} // namespace qm
