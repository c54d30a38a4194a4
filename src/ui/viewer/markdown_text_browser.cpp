#include "ui/viewer/markdown_text_browser.h"

#include "ui/viewer/markdown_document.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace qm {

MarkdownTextBrowser::MarkdownTextBrowser(QWidget *parent) : QTextBrowser(parent) {}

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
        shape.addRoundedRect(QRectF(margin, first.top() - markdownCodePadding, width,
                                    last.bottom() - first.top() + 2 * markdownCodePadding),
                             codeCornerRadius, codeCornerRadius);
        painter.fillPath(shape, m_codeBackground);
    }
}

} // namespace qm
