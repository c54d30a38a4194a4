/*
 * Gives wrapped text the sidebar's line gap along two paths, chosen anew by spaces() at each
 * measurement or paint. Plain text is laid out by layOutSpacedLines in a temporary QTextLayout,
 * both for its height and for drawing. Other content goes to QLabel, and followDocument() finds
 * the QTextDocument that QLabel made and merges the gap into its blocks. Both paths read m_gap,
 * which updateGap() renews.
 */
#include "ui/kit/wrapped_label.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/spaced_lines.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>
#include <cmath>

namespace qm {

WrappedLabel::WrappedLabel(QWidget *parent) : WrappedLabel(QString(), parent) {}

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
    updateGap();
}

// False without word wrap, with a pixmap, or with an interaction flag other than mouse links,
// which is QLabel's default and so must not count. Auto text is ours only when it does not look
// like rich text.
bool WrappedLabel::spaces() const
{
    if (!wordWrap() || (textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse)) ||
        !pixmap().isNull())
        return false;
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

void WrappedLabel::updateGap()
{
    const double gap = sidebarLineSpacing(this);
    if (gap == m_gap)
        return;
    m_gap = gap;
    if (m_document)
        spaceDocument();
    updateGeometry();
    update();
}

void WrappedLabel::followDocument() const
{
    if (m_document)
        return;
    // QLabel makes its document when the text needs one (rich or selectable text).
    auto *document = findChild<QTextDocument *>();
    if (!document)
        return;
    m_document = document;
    // New contents may bring blocks without the gap, so it is merged again after each change.
    connect(document, &QTextDocument::contentsChanged, this, &WrappedLabel::spaceDocument);
    spaceDocument();
    // The label measured the document before it had the gap.
    const_cast<WrappedLabel *>(this)->setWordWrap(wordWrap());
}

void WrappedLabel::spaceDocument() const
{
    // The change of format below announces a change of contents too.
    if (!m_document || m_spacingDocument)
        return;
    m_spacingDocument = true;
    QTextCursor cursor(m_document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_gap, QTextBlockFormat::LineDistanceHeight);
    // Merging sets only the line height and keeps the blocks' other properties, such as alignment.
    cursor.mergeBlockFormat(format);
    m_spacingDocument = false;
}

QRectF WrappedLabel::textRect(const QRect &contents) const
{
    return QRectF(contents).adjusted(margin(), margin(), -margin(), -margin());
}

double WrappedLabel::textHeight(double width) const
{
    if (text().isEmpty())
        return 0;
    QTextLayout layout(text(), font());
    return layOutSpacedLines(layout, {width, m_gap});
}

int WrappedLabel::lineCount() const
{
    QTextLayout layout(text(), font());
    layOutSpacedLines(layout, {textRect(contentsRect()).width(), m_gap});
    return layout.lineCount();
}

int WrappedLabel::heightForWidth(int width) const
{
    if (!spaces()) {
        followDocument();
        return QLabel::heightForWidth(width);
    }
    const QMargins margins = contentsMargins();
    // QLabel's own margin comes on top of the contents margins: at width 200 with contents margins
    // of 8 left and right and a margin of 2, the text gets 200 - 8 - 8 - 4 = 180.
    const double textWidth = width - margins.left() - margins.right() - 2 * margin();
    return int(std::ceil(textHeight(textWidth))) + margins.top() + margins.bottom() + 2 * margin();
}

QSize WrappedLabel::sizeHint() const
{
    followDocument();
    QSize hint = QLabel::sizeHint();
    // QLabel's width is kept, but its height assumes the font's own line spacing and is worked out
    // again with the gap.
    if (spaces())
        hint.setHeight(heightForWidth(hint.width()));
    return hint;
}

QSize WrappedLabel::minimumSizeHint() const
{
    followDocument();
    QSize hint = QLabel::minimumSizeHint();
    if (spaces())
        hint.setHeight(heightForWidth(hint.width()));
    return hint;
}

bool WrappedLabel::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        updateGap();
    return QLabel::event(event);
}

void WrappedLabel::paintEvent(QPaintEvent *event)
{
    if (!spaces()) {
        followDocument();
        QLabel::paintEvent(event);
        return;
    }
    const QRectF area = textRect(contentsRect());
    QTextLayout layout(text(), font());
    QTextOption option;
    // Resolves leading alignment to the right side in a right-to-left layout. Vertical alignment
    // is applied below by moving the whole block.
    option.setAlignment(QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask));
    layout.setTextOption(option);
    const double height = layOutSpacedLines(layout, {area.width(), m_gap});
    // Text 40 high in an area of 100 starts 30 down when centred and 60 down when at the bottom;
    // without either flag it starts at the top.
    double top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), std::round(top)));
}

} // namespace qm
