/*
 * Fits a text to a limited number of lines by breaking it here and handing the label the finished
 * lines. setFullText(), a resize and a font change each lead to relayout(), which takes the lines
 * for the present width from a cache that breakIntoLines() fills. heightForWidth() counts lines
 * from the same cache, so the height asked for agrees with the text shown. The cached lines hold
 * for one text and one font, so a change of either must clear them first.
 */
#include "ui/settings/settings_line_limited_text.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>
#include <cmath>

namespace qm {

SettingsLineLimitedText::SettingsLineLimitedText(int lineLimit, QWidget *parent)
    : QLabel(parent), m_lineLimit(lineLimit)
{
    setTextFormat(Qt::PlainText);
    // The label's own wrapping stays off because the text it receives is already broken into
    // lines.
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsLineLimitedText::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_linesByWidth.clear();
    setAccessibleDescription(text);
    relayout();
    // The size hints depend on the number of lines, so the parent layout has to ask for them
    // again.
    updateGeometry();
}

QStringList SettingsLineLimitedText::linesFor(int textWidth) const
{
    if (m_fullText.isEmpty() || textWidth <= 0)
        return {};
    return m_linesByWidth.value(textWidth, [&] { return breakIntoLines(textWidth); });
}

QStringList SettingsLineLimitedText::breakIntoLines(int textWidth) const
{
    QStringList lines;
    const QFontMetricsF metrics(font());
    // A text layout breaks lines at line separators, not at line feeds.
    QString text = m_fullText;
    // Replaces one character with one, so the positions the layout reports also fit `text`.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(textWidth);
        // One line past the limit is laid out only to learn whether text remains: with a limit of
        // 2, a valid third line sets `more` and is not shown.
        if (lines.size() == m_lineLimit) {
            more = true;
            break;
        }
        QString shown = text.mid(line.textStart(), line.textLength());
        while (shown.endsWith(QChar::LineSeparator))
            shown.chop(1);
        lines.append(shown);
    }
    layout.endLayout();
    if (more && !lines.isEmpty()) {
        // The last line shown says that more follows.
        QString last = lines.takeLast() + QStringLiteral("…");
        // The added "…" can make the line too wide, so it is elided to the width once more.
        lines.append(metrics.elidedText(last, Qt::ElideRight, textWidth));
    }
    return lines;
}

QStringList SettingsLineLimitedText::displayedLines() const
{
    return linesFor(contentsRect().width());
}

int SettingsLineLimitedText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // An empty text, or a width with no room left inside the margins, still counts as one line.
    const qsizetype lines = std::max<qsizetype>(1, linesFor(width - margins.left() - margins.right()).size());
    return textHeight(int(lines)) + margins.top() + margins.bottom();
}

int SettingsLineLimitedText::textHeight(int lines) const
{
    // A label rounds each line's height up, so the height comes from a label drawing
    // one and two lines in this font, measured once per font.
    if (font() != m_measuredFont || m_lineHeight <= 0) {
        QLabel probe;
        probe.setFont(font());
        probe.setTextFormat(Qt::PlainText);
        probe.setTextInteractionFlags(textInteractionFlags());
        probe.setText(QStringLiteral("X"));
        const int one = probe.sizeHint().height();
        probe.setText(QStringLiteral("X\nX"));
        // With one line measured at 17 px and two at 33, each further line takes 16, so three
        // lines take 17 + 2 * 16 = 49 px.
        m_lineHeight = probe.sizeHint().height() - one;
        m_firstLineHeight = one;
        m_measuredFont = font();
    }
    return m_firstLineHeight + (lines - 1) * m_lineHeight;
}

QSize SettingsLineLimitedText::sizeHint() const
{
    // As wide as it is given; its height follows from the width.
    const int width = std::max(widthHintFloor, this->width());
    // The height is the one for the present width, not for the 40 px hint, at which the text would
    // break into more lines.
    return QSize(widthHintFloor, heightForWidth(width));
}

QSize SettingsLineLimitedText::minimumSizeHint() const
{
    return QSize(widthHintFloor, heightForWidth(std::max(widthHintFloor, width())));
}

void SettingsLineLimitedText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void SettingsLineLimitedText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The cached breaks were measured in the old font.
        m_linesByWidth.clear();
        relayout();
        updateGeometry();
    }
}

void SettingsLineLimitedText::relayout()
{
    // The label's text() holds the broken lines, not the full text. It is set only when the lines
    // differ, which spares the label needless layout updates while it is resized.
    const QString shown = displayedLines().join(u'\n');
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace qm
