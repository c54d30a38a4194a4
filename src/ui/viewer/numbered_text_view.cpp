/*
 * Shows rows of text in a plain text edit and paints their numbers in a child widget over the left
 * viewport margin. Row n of m_rows is block n of the document; painting and hiding both rely on
 * that match. Requested layout, fonts and zoom are kept apart from the values in force, which are
 * worked out again from the requests after a change. New rows first fit the gutter and then become
 * a whole new document, while hiding rows only flips block visibility in the current one.
 */
#include "ui/viewer/numbered_text_view.h"

#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/theme/font_size.h"

#include <QtCore/QMimeData>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qm {

// The view does the painting, because the block geometry it needs is protected in QPlainTextEdit;
// this widget only supplies the surface and its paint events.
class NumberedTextGutter : public QWidget {
public:
    explicit NumberedTextGutter(NumberedTextView *view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent *event) override { m_view->paintGutter(event); }

private:
    NumberedTextView *m_view;
};

namespace {

// Characters that would start a new paragraph inside a row (and so shift every number
// after it) are shown as the replacement character.
QString singleLine(QString text)
{
    // The exchange is one character for one, so text positions stay the same; "\r\n" becomes two
    // replacement characters.
    for (QChar &c : text) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n')
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// The room the widest number of up to the digits of `largest` takes in `metrics`.
int numberColumnWidth(qint64 largest, const QFontMetricsF &metrics)
{
    // Zero leaves the width asked for in force, since fitGutter takes the larger of the two.
    if (largest < 1)
        return 0;
    // Digits may differ in width in a proportional font, so the widest one stands for each place.
    double widestDigit = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widestDigit = std::max(widestDigit, metrics.horizontalAdvance(QChar(digit)));
    // For 1234 this counts 4 digits; with a widest digit of 7.2 the column needs 28.8, rounded up
    // to 29.
    int digits = 0;
    for (qint64 rest = largest; rest > 0; rest /= 10)
        ++digits;
    return int(std::ceil(digits * widestDigit));
}

// A wheel notch zooms by a point, as Qt's own text views do.
constexpr double zoomPerNotch = referenceDotsPerInch / 72.0;

QFont zoomed(QFont font, double zoom)
{
    if (zoom != 0)
        setFontSize(font, fontSize(font) + zoom);
    return font;
}

} // namespace

// Two columns of 30 with a rule and the default spacings give 14 + 60 + 4 + 8 + 1 = 87. The space
// after the rule is not counted here: rebuildDocument makes it the document margin.
int NumberedTextView::GutterLayout::width() const
{
    int total = leading + std::accumulate(columnWidths.begin(), columnWidths.end(), 0);
    if (columnWidths.size() > 1)
        total += columnSpacing * int(columnWidths.size() - 1);
    if (rule)
        total += ruleSpacing + 1;
    return total;
}

NumberedTextView::NumberedTextView(QWidget *parent) : QPlainTextEdit(parent), m_gutter(new NumberedTextGutter(this))
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(false);
    // Thin themed scrollers, shown whenever the text is larger than the view.
    SidebarScrollViewChrome::apply(this, true, true);
    // A vertical scroll moves the gutter's pixels by the same distance as the text, so only the
    // strip it uncovers needs painting; other requests repaint the same band of rows in the
    // gutter.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    setGutterLayout(m_gutterLayout);
}

NumberedTextView::~NumberedTextView() = default;

void NumberedTextView::setGutterLayout(const GutterLayout &layout)
{
    // The request is kept unwidened so that columns can become narrow again when later rows or a
    // smaller zoom need less room.
    m_requestedLayout = layout;
    fitGutter();
}

// Has to run after a change to the rows, the number font or the requested layout, since the column
// widths depend on all three.
void NumberedTextView::fitGutter()
{
    GutterLayout layout = m_requestedLayout;
    const QFontMetricsF metrics(m_numberFont, m_gutter);
    // A row holds two numbers, so columns past the second keep the width asked for.
    for (size_t column = 0; column < layout.columnWidths.size() && column < 2; ++column) {
        qint64 largest = 0;
        // Hidden rows count too, so the gutter does not change width when rows are hidden or
        // shown.
        for (const Row &row : m_rows) {
            if (row.numbers[column])
                largest = std::max(largest, *row.numbers[column]);
        }
        layout.columnWidths[column] = std::max(layout.columnWidths[column], numberColumnWidth(largest, metrics));
    }
    m_gutterLayout = layout;
    // m_gutterLayout is set before this because new margins can resize the viewport, and
    // resizeEvent reads the width from it.
    setViewportMargins(m_gutterLayout.width(), 0, 0, 0);
    const QRect contents = contentsRect();
    m_gutter->setGeometry(contents.left(), contents.top(), m_gutterLayout.width(), viewport()->height());
    m_gutter->update();
}

void NumberedTextView::setFonts(const QFont &textFont, const QFont &numberFont)
{
    m_requestedTextFont = textFont;
    m_requestedNumberFont = numberFont;
    applyFonts();
}

void NumberedTextView::applyFonts()
{
    // Both fonts start from the requested ones, so repeated zooming does not build on an already
    // zoomed size.
    m_textFont = zoomed(m_requestedTextFont, m_zoom);
    m_numberFont = zoomed(m_requestedNumberFont, m_zoom);
    // Rows carry colours and weights only, so they follow the document's font.
    document()->setDefaultFont(m_textFont);
    fitGutter();
}

void NumberedTextView::zoomBy(double steps)
{
    const double zoom = m_zoom + steps * zoomPerNotch;
    // Zooming out stops before the smaller font would vanish.
    const double smallest = std::min(fontSize(m_requestedTextFont), fontSize(m_requestedNumberFont));
    // A step too far is refused whole, not cut down: with fonts of 11 and 9, a zoom of -8 leaves 1
    // and is taken, while -9 leaves 0 and changes nothing.
    if (steps == 0 || smallest + zoom <= 0)
        return;
    m_zoom = zoom;
    applyFonts();
}

void NumberedTextView::setColors(const QColor &background, const QColor &numbers, const QColor &rule)
{
    m_background = background;
    m_numberColor = numbers;
    m_ruleColor = rule;
    // The text area takes its background from the palette, while paintGutter fills with
    // m_background itself.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, background);
    colors.setColor(QPalette::Window, background);
    setPalette(colors);
    viewport()->update();
    m_gutter->update();
}

void NumberedTextView::setRows(std::vector<Row> rows, std::vector<RowStyle> styles)
{
    m_rows = std::move(rows);
    m_styles = std::move(styles);
    // The gutter is fitted from the new rows before the text is built. The new document's blocks
    // all start visible, so an earlier setVisibleRows does not carry over.
    fitGutter();
    rebuildDocument();
}

void NumberedTextView::rebuildDocument()
{
    // The text is built apart from the view and handed over whole, so the view lays out
    // nothing until it paints, and then only the rows on screen.
    auto *document = new QTextDocument(this);
    // QPlainTextEdit accepts only documents with this kind of layout, so it is set before the
    // document is handed over.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(m_textFont);
    // With a rule, the margin is the space between rule and text. It is read only here, so a
    // layout that switches the rule needs setRows after it.
    document->setDocumentMargin(m_gutterLayout.rule ? m_gutterLayout.ruleSpacing : 12);
    document->setUndoRedoEnabled(false);
    std::vector<QTextCharFormat> formats;
    formats.reserve(m_styles.size());
    for (const RowStyle &style : m_styles) {
        QTextCharFormat format;
        format.setForeground(style.text);
        if (style.background.isValid())
            format.setBackground(style.background);
        format.setFontWeight(style.bold ? QFont::DemiBold : QFont::Normal);
        formats.push_back(format);
    }
    QTextCursor cursor(document);
    // One edit block groups the insertions, so the document reports a single change at the end
    // instead of one for each row.
    cursor.beginEditBlock();
    for (size_t index = 0; index < m_rows.size(); ++index) {
        // A new document already holds one empty block, which takes row 0. With no rows that block
        // remains, and paintGutter stops at it because m_rows has no such index.
        if (index > 0)
            cursor.insertBlock();
        const Row &row = m_rows[index];
        // A style index out of range falls back to the default format instead of reading past the
        // styles.
        const QTextCharFormat format = row.style >= 0 && size_t(row.style) < formats.size() ? formats[size_t(row.style)]
                                                                                             : QTextCharFormat();
        cursor.insertText(singleLine(row.text), format);
    }
    cursor.endEditBlock();
    // The text before, a child of the view too, goes with this.
    setDocument(document);
    m_gutter->update();
}

void NumberedTextView::setVisibleRows(const std::vector<bool> &visible)
{
    QTextDocument *text = document();
    int firstChanged = -1;
    int lastChanged = -1;
    int index = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next(), ++index) {
        // Rows past the end of the flags show: {true, false} for three rows hides only the second.
        const bool shown = size_t(index) < visible.size() ? bool(visible[size_t(index)]) : true;
        if (block.isVisible() == shown)
            continue;
        block.setVisible(shown);
        if (firstChanged < 0)
            firstChanged = block.position();
        lastChanged = block.position() + block.length();
    }
    // With nothing changed, the scroll position and the selection stay as they are.
    if (firstChanged < 0)
        return;
    // Changing a block's visibility does not lay the text out again by itself; marking the span
    // from the first to the last changed block does.
    text->markContentsDirty(firstChanged, lastChanged - firstChanged);
    // The first visible row goes to the top, as in a text built anew.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    m_gutter->update();
}

QStringList NumberedTextView::visibleRowTexts() const
{
    QStringList texts;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.isVisible())
            texts.append(block.text());
    }
    return texts;
}

void NumberedTextView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    // The gutter is in no layout, so it has to follow the view's size by hand.
    m_gutter->setGeometry(contents.left(), contents.top(), m_gutterLayout.width(), contents.height());
}

void NumberedTextView::wheelEvent(QWheelEvent *event)
{
    // QPlainTextEdit's own zoom would set the widget's font, which is not the code's, on
    // the text and leave the numbers as they were.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // A usual wheel notch reports 120, so it is one step; a finer device reporting 30 zooms by
        // a quarter step. Turning away from the user zooms in.
        zoomBy(event->angleDelta().y() / 120.0);
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

QMimeData *NumberedTextView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QStringList lines;
    // Goes through the blocks the selection touches. For rows "abc" and "def" at positions 0 and
    // 4, a selection from 1 to 6 gives "bc" and "de", joined by a newline.
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (!block.isVisible())
            continue;
        const int from = std::max(start, block.position()) - block.position();
        // A block's length includes its separator, so one is taken off to end the slice at the
        // last character.
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        lines.append(block.text().mid(from, std::max(0, to - from)));
    }
    auto *mime = new QMimeData;
    mime->setText(lines.join(u'\n'));
    return mime;
}

void NumberedTextView::paintGutter(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), m_background);
    painter.setFont(m_numberFont);
    const QFontMetricsF numberMetrics(m_numberFont, m_gutter);
    const int gutterWidth = m_gutterLayout.width();
    const QPointF offset = contentOffset();
    // Starts at the first block on screen and stops below the exposed area, so the cost follows
    // the rows painted and not the length of the text.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF bounds = blockBoundingGeometry(block).translated(offset);
        if (bounds.top() > event->rect().bottom())
            break;
        if (bounds.bottom() < event->rect().top())
            continue;
        const size_t index = size_t(block.blockNumber());
        if (index >= m_rows.size())
            break;
        const Row &row = m_rows[index];
        // The row's first text line, where the view draws it; numbers share its baseline.
        const QTextLayout *layout = block.layout();
        // Without a laid out line there is no baseline to put the number on.
        if (!layout || layout->lineCount() == 0)
            continue;
        const QTextLine line = layout->lineAt(0);
        const double lineTop = bounds.top() + layout->position().y() + line.y();
        const double baseline = lineTop + line.ascent();
        const RowStyle *style = row.style >= 0 && size_t(row.style) < m_styles.size() ? &m_styles[size_t(row.style)] : nullptr;
        // Fills the whole gutter width, so the row's tint runs on behind its numbers.
        if (style && style->background.isValid())
            painter.fillRect(QRectF(0, lineTop, gutterWidth, line.height()), style->background);
        painter.setPen(m_numberColor);
        int x = m_gutterLayout.leading;
        for (size_t column = 0; column < m_gutterLayout.columnWidths.size(); ++column) {
            const int width = m_gutterLayout.columnWidths[column];
            // A missing number leaves its column blank, but x still moves on, so the next column
            // keeps its place.
            if (column < 2 && row.numbers[column]) {
                const QString number = QString::number(*row.numbers[column]);
                // Right-aligned: with x 14, a column of 20 and a number 13 wide, drawing starts at
                // 21 and ends at 34.
                painter.drawText(QPointF(x + width - numberMetrics.horizontalAdvance(number), baseline), number);
            }
            x += width + m_gutterLayout.columnSpacing;
        }
    }
    if (m_gutterLayout.rule) {
        // The rule is the gutter's last pixel, the 1 added in width(). It is painted after the
        // rows so their tints do not cover it.
        const int ruleX = gutterWidth - 1;
        painter.fillRect(QRect(ruleX, event->rect().top(), 1, event->rect().height()), m_ruleColor);
    }
}

} // namespace qm
