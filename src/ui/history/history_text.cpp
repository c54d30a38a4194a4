/*
 * Creates the text labels used by the history cards and the limit footer; font and colours are set
 * once, so a caller that outlives a theme change has to restyle its label, as the footer does.
 */
#include "ui/history/history_text.h"

#include "ui/kit/height_keeping_label.h"

namespace qm {

QLabel *makeHistoryLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent, bool wraps,
                         bool selectable)
{
    auto *label = new HeightKeepingLabel(parent);
    // Set before the text, because the default auto-detection could take a command line with angle
    // brackets for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    // Wrapping also marks the label's height as depending on its width.
    label->setWordWrap(wraps);
    // Top alignment puts any spare height below the last line instead of around the text.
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
