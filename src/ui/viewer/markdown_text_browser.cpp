/*
 * A text browser that paints surfaces behind code blocks, scrolls wide code sideways and copies
 * code as plain text. Painting asks the m_codeBlocks callback for paragraph ranges, while wheel
 * and mouse events look up the document's MarkdownCodeBlock, which may be null, and change the
 * offsets it keeps. Events that concern no code block go on to QTextBrowser. Mouse positions
 * arrive in viewport coordinates and pass through documentPoint before being compared with the
 * layout.
 */
#include "ui/viewer/markdown_text_browser.h"

#include "ui/viewer/markdown_code_block.h"
#include "ui/viewer/markdown_document.h"

#include <QtCore/QMimeData>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>

namespace qm {

MarkdownTextBrowser::MarkdownTextBrowser(QWidget *parent) : QTextBrowser(parent) {}

// The function is called again at each paint, so it can report blocks added since; an empty one
// turns the backgrounds off.
void MarkdownTextBrowser::setCodeBlocks(std::function<QList<std::pair<int, int>>()> codeBlocks)
{
    m_codeBlocks = std::move(codeBlocks);
    viewport()->update();
}

void MarkdownTextBrowser::setCodeBackground(const QColor &color)
{
    m_codeBackground = color;
    viewport()->update();
}

void MarkdownTextBrowser::paintEvent(QPaintEvent *event)
{
    // Must come first so that the text lands on top. Its painter is also gone by the time the base
    // class opens its own on the viewport.
    paintCodeBackgrounds(event->rect());
    QTextBrowser::paintEvent(event);
}

void MarkdownTextBrowser::paintCodeBackgrounds(const QRect &exposed)
{
    if (!m_codeBlocks || !m_codeBackground.isValid())
        return;
    const QList<std::pair<int, int>> blocks = m_codeBlocks();
    if (blocks.isEmpty())
        return;
    QTextDocument *text = document();
    QAbstractTextDocumentLayout *layout = text->documentLayout();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF visible = QRectF(exposed).translated(-offset);
    // Only the code blocks from the first paragraph on screen onwards.
    const int top = cursorForPosition(exposed.topLeft()).block().blockNumber();
    // Needs the ranges in document order. Comparing the last paragraph keeps a block that began
    // above the screen: with (2, 4) and (8, 9), a top of 4 finds the first and 5 the second.
    auto block = std::lower_bound(blocks.begin(), blocks.end(), top,
                                  [](const std::pair<int, int> &range, int number) { return range.second < number; });
    const double margin = text->documentMargin();
    // The text's laid-out width (asking the document for its size would lay out all of it).
    const double width = double(horizontalScrollBar()->maximum() + viewport()->width()) - 2 * margin;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    for (; block != blocks.end(); ++block) {
        const QRectF first = layout->blockBoundingRect(text->findBlockByNumber(block->first));
        if (first.top() > visible.bottom())
            break;
        const QRectF last = layout->blockBoundingRect(text->findBlockByNumber(block->second));
        QPainterPath shape;
        // Grows the text's height by the padding at both ends: lines from 100 to 160 get a surface
        // from 88 to 172.
        shape.addRoundedRect(QRectF(margin, first.top() - markdownCodePadding, width,
                                    last.bottom() - first.top() + 2 * markdownCodePadding),
                             codeCornerRadius, codeCornerRadius);
        painter.fillPath(shape, m_codeBackground);
    }
}

// The reverse of the painter's translation: adds the scroll position to get document coordinates.
QPointF MarkdownTextBrowser::documentPoint(const QPointF &viewportPoint) const
{
    return viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Tells whether a scrollable block lies at the point, not whether it moved, so a wheel turn over a
// block already at its end is still consumed.
bool MarkdownTextBrowser::scrollCodeBlockAt(const QPoint &point, double delta)
{
    MarkdownCodeBlock *code = MarkdownCodeBlock::of(document());
    const int block = code ? code->scrollableBlockAt(documentPoint(point)) : -1;
    if (block < 0)
        return false;
    if (code->scrollBy(block, delta))
        viewport()->update();
    return true;
}

void MarkdownTextBrowser::wheelEvent(QWheelEvent *event)
{
    // A notch of the wheel moves a code block as far as three lines of text would.
    constexpr double pixelsPerNotch = 48;
    // Pixel deltas are used as they are when the device sends them. Otherwise the angle counts 120
    // per notch, so 120 becomes 48 pixels.
    const QPointF pixels = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120 * pixelsPerNotch
                                                        : QPointF(event->pixelDelta());
    double sideways = pixels.x();
    // With Shift held, a vertical wheel scrolls the code sideways.
    if (sideways == 0 && event->modifiers().testFlag(Qt::ShiftModifier))
        sideways = pixels.y();
    // Negated because a positive delta means towards the left, where the block's offset gets
    // smaller.
    if (sideways != 0 && scrollCodeBlockAt(event->position().toPoint(), -sideways)) {
        event->accept();
        return;
    }
    QTextBrowser::wheelEvent(event);
}

void MarkdownTextBrowser::mousePressEvent(QMouseEvent *event)
{
    MarkdownCodeBlock *code = MarkdownCodeBlock::of(document());
    const QPointF at = documentPoint(event->position());
    const int block = code && event->button() == Qt::LeftButton ? code->scrollableBlockAt(at) : -1;
    // A drag starts only on the bar itself; a press elsewhere in the block still selects text. A
    // block of 0 or more implies that `code` is not null.
    if (block >= 0 && code->barTrack(block).contains(at)) {
        // Keeps the pointer's x in the viewport and the offset at the press; each move is computed
        // from these two, so rounding does not add up.
        m_barDrag = {block, event->position().x(), code->offset(block)};
        event->accept();
        return;
    }
    QTextBrowser::mousePressEvent(event);
}

void MarkdownTextBrowser::mouseMoveEvent(QMouseEvent *event)
{
    MarkdownCodeBlock *code = MarkdownCodeBlock::of(document());
    if (m_barDrag.block < 0 || !code) {
        QTextBrowser::mouseMoveEvent(event);
        return;
    }
    // The bar stands for the whole width of the lines.
    const QRectF track = code->barTrack(m_barDrag.block);
    // Scales pointer travel to code travel: with a track of 400 and a maximum offset of 600, the
    // whole is 1000, and 40 pixels of drag move the code by 100.
    const double whole = code->maximumOffset(m_barDrag.block) + track.width();
    if (track.width() > 0
        && code->scrollTo(m_barDrag.block,
                          m_barDrag.startOffset + (event->position().x() - m_barDrag.startX) * whole / track.width()))
        viewport()->update();
    event->accept();
}

void MarkdownTextBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_barDrag.block >= 0) {
        m_barDrag = {};
        event->accept();
        return;
    }
    QTextBrowser::mouseReleaseEvent(event);
}

QMimeData *MarkdownTextBrowser::createMimeDataFromSelection() const
{
    // The text edit's own data fills in its plain text from the document only when asked,
    // over any set before: a new one keeps its rich text and takes this plain text.
    const std::unique_ptr<QMimeData> rich(QTextBrowser::createMimeDataFromSelection());
    // The caller owns the returned object; the base class's data is freed here once its HTML is
    // copied.
    auto *mime = new QMimeData;
    mime->setHtml(rich->html());
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // The selection's text, with each code block's lines where the block stands.
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        // Separates paragraphs, with no break before the first, whose position is not beyond the
        // selection's start.
        if (block.position() > start)
            text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the selection in document positions: a fragment at 10 of
            // length 8 with a selection from 12 to 15 gives mid(2, 3).
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // A code block is an inline object in the document, so its lines come from the format
            // and are copied whole.
            if (format.objectType() == MarkdownCodeBlock::objectType)
                text += MarkdownCodeBlock::text(format);
            else
                text += fragment.text().mid(from - fragment.position(), to - from);
        }
    }
    mime->setText(text);
    return mime;
}

} // namespace qm
