/*
 * Draws code lines as one inline object of a text document and scrolls them sideways. objectFormat
 * packs the text, its lines, their greatest width and the block's index into a character format,
 * and Qt's layout later hands that format back to intrinsicSize and drawObject. Drawing records
 * each block's rectangle and content width under its index. Hit tests, the bar's place and the
 * scroll limits all read that record, so a block can't be scrolled before it has been drawn once.
 */
#include "ui/viewer/markdown_code_block.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Numbered above UserProperty to stay clear of Qt's own format properties.
enum Property {
    TextProperty = QTextFormat::UserProperty + 1,
    LinesProperty,
    IndexProperty,
    ContentWidthProperty,
    BarColorProperty,
};

// Tabs drawn as four spaces: the lines are drawn one by one, without tab stops.
QStringList drawnLines(const QString &text)
{
    // Empty lines are kept, so "a\n\nb" gives three lines and an empty text gives one, which still
    // has a height.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line.replace(u'\t', QStringLiteral("    "));
    return lines;
}

} // namespace

// An existing handler is returned as it is, with the offsets it holds.
MarkdownCodeBlock *MarkdownCodeBlock::install(QTextDocument &document)
{
    if (MarkdownCodeBlock *existing = of(&document))
        return existing;
    auto *handler = new MarkdownCodeBlock(&document);
    document.documentLayout()->registerHandler(objectType, handler);
    return handler;
}

MarkdownCodeBlock *MarkdownCodeBlock::of(const QTextDocument *document)
{
    if (!document)
        return nullptr;
    // The cast gives null when no handler is registered for the type or it belongs to another
    // class.
    return dynamic_cast<MarkdownCodeBlock *>(document->documentLayout()->handlerForObject(objectType));
}

QTextCharFormat MarkdownCodeBlock::objectFormat(const QString &text, int index, const QFont &font, const QColor &color,
                                                const QColor &barColor)
{
    const QStringList lines = drawnLines(text);
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    QTextCharFormat format;
    format.setObjectType(objectType);
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    format.setProperty(TextProperty, text);
    format.setProperty(LinesProperty, lines);
    format.setProperty(IndexProperty, index);
    // Rounded up, so that a fraction of a pixel at the end of the widest line still counts.
    format.setProperty(ContentWidthProperty, std::ceil(width));
    format.setProperty(BarColorProperty, barColor);
    return format;
}

QString MarkdownCodeBlock::text(const QTextFormat &format)
{
    return format.objectType() == objectType ? format.stringProperty(TextProperty) : QString();
}

QSizeF MarkdownCodeBlock::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    const QFontMetricsF metrics(format.toCharFormat().font());
    const double contentWidth = format.doubleProperty(ContentWidthProperty);
    const qsizetype lines = format.property(LinesProperty).toStringList().size();
    double width = contentWidth;
    // A negative text width means that none has been set, and the block is then as wide as its
    // widest line.
    if (document->textWidth() >= 0) {
        // The whole line of the text column, so nothing in the block ever widens the document.
        const QTextBlockFormat block = document->findBlock(position).blockFormat();
        // With a text width of 600, a document margin of 16 and block margins of 10, this is 600 -
        // 32 - 20 = 548.
        width = std::floor(document->textWidth() - 2 * document->documentMargin() - block.leftMargin()
                           - block.rightMargin());
        width = std::max(width, 0.0);
    }
    // Three lines of 15 take 45, or 55 with the bar.
    const double height = double(lines) * metrics.lineSpacing() + (contentWidth > width ? barRoom : 0);
    return QSizeF(width, std::ceil(height));
}

void MarkdownCodeBlock::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                   const QTextFormat &format)
{
    const int index = format.intProperty(IndexProperty);
    const double contentWidth = format.doubleProperty(ContentWidthProperty);
    m_drawn.insert(index, {rect, contentWidth});
    // The stored offset is limited for this drawing but not overwritten, so a block that grows
    // wider and then narrow again returns to its old place.
    const double shift = std::clamp(m_offsets.value(index), 0.0, std::max(0.0, contentWidth - rect.width()));

    const QTextCharFormat characters = format.toCharFormat();
    const QFontMetricsF metrics(characters.font());
    const QStringList lines = format.property(LinesProperty).toStringList();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(characters.font());
    painter->setPen(characters.foreground().color());
    // Only the lines inside what is being painted.
    const QRectF exposed = painter->hasClipping() ? painter->clipBoundingRect() & rect : rect;
    const double spacing = metrics.lineSpacing();
    const qsizetype first = std::max<qsizetype>(0, qsizetype((exposed.top() - rect.top()) / spacing));
    const qsizetype last = std::min<qsizetype>(lines.size() - 1, qsizetype((exposed.bottom() - rect.top()) / spacing));
    // drawText takes the baseline, hence the ascent added to each line's top.
    for (qsizetype line = first; line <= last; ++line)
        painter->drawText(QPointF(rect.left() - shift, rect.top() + double(line) * spacing + metrics.ascent()),
                          lines.at(line));

    if (contentWidth > rect.width()) {
        // The bar is centred in its room: (10 - 4) / 2 leaves 3 above it.
        const QRectF track(rect.left(), rect.bottom() - barRoom + (barRoom - barThickness) / 2, rect.width(),
                           barThickness);
        // A block 200 wide with 800 of content gets a thumb of 50, and a shift of 300 out of 600
        // puts it 75 along the track. With 8000 of content the thumb would be 5 and is raised to
        // 24. The enclosing test keeps the travel above 0 for the division.
        const double thumbWidth = std::max(minimumThumb, track.width() * rect.width() / contentWidth);
        const double travel = contentWidth - rect.width();
        const double left = track.left() + (track.width() - thumbWidth) * shift / travel;
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(left, track.top(), thumbWidth, barThickness), barThickness / 2, barThickness / 2);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(thumb, format.colorProperty(BarColorProperty));
    }
    painter->restore();
}

int MarkdownCodeBlock::scrollableBlockAt(const QPointF &point) const
{
    for (auto it = m_drawn.cbegin(); it != m_drawn.cend(); ++it) {
        if (it->rect.contains(point) && it->contentWidth > it->rect.width())
            return it.key();
    }
    return -1;
}

QRectF MarkdownCodeBlock::barTrack(int index) const
{
    const auto found = m_drawn.constFind(index);
    if (found == m_drawn.cend() || found->contentWidth <= found->rect.width())
        return {};
    // As tall as the whole room, so it reaches above and below the thinner thumb drawn in it.
    return QRectF(found->rect.left(), found->rect.bottom() - barRoom, found->rect.width(), barRoom);
}

double MarkdownCodeBlock::offset(int index) const
{
    return std::clamp(m_offsets.value(index), 0.0, maximumOffset(index));
}

double MarkdownCodeBlock::maximumOffset(int index) const
{
    const auto found = m_drawn.constFind(index);
    // A block not drawn yet has a maximum of 0, which holds its offset at 0.
    return found == m_drawn.cend() ? 0 : std::max(0.0, found->contentWidth - found->rect.width());
}

bool MarkdownCodeBlock::scrollTo(int index, double offset)
{
    const double held = std::clamp(offset, 0.0, maximumOffset(index));
    // Compared with the limited offset, not the stored one, so pushing on against either end is no
    // move.
    if (held == this->offset(index))
        return false;
    m_offsets.insert(index, held);
    return true;
}

bool MarkdownCodeBlock::scrollBy(int index, double delta)
{
    return scrollTo(index, offset(index) + delta);
}

} // namespace qm
