/*
 * Stacks wrapped texts in one widget and keeps measuring apart from drawing. laidOut() works out
 * each text's top and height for a width, by arithmetic on measured pieces where a plan exists and
 * by a full QTextLayout otherwise. heightForWidth() and paintEvent() both read that result, and
 * painting makes the planned layouts still absent as texts come into the exposed area. The cached
 * results depend on the texts, the font and m_gap, so a change to these must pass through
 * invalidate().
 */
#include "ui/kit/wrapped_text_list.h"

#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QTextLayout>
#include <cmath>

namespace qm {

namespace {

// The width a text's lines may take beside the marker.
double textWidth(const WrappedTextList::Style &style, int width)
{
    // With a marker 4 wide and a gap of 6, a width of 200 leaves 190 for text. The floor of 1
    // keeps the line width positive when the widget is narrower than the indent.
    const double indent = style.marker ? style.marker->diameter + style.marker->gap : 0;
    return std::max(1.0, double(width) - indent);
}

} // namespace

WrappedTextList::WrappedTextList(Style style, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_style(std::move(style))
{
    setObjectName(QStringLiteral("wrappedTextList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setSidebarFont(this, m_style.font, manager);
    m_gap = sidebarLineSpacing(this);
    // Colours are resolved while painting and are not stored in the layouts, so a repaint is
    // enough here.
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

// Defined here because destroying the unique_ptr members needs the complete QTextLayout, which the
// header only declares.
WrappedTextList::~WrappedTextList() = default;

void WrappedTextList::setItems(QStringList items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    setAccessibleName(m_items.join(u'\n'));
    invalidate();
}

QStringList WrappedTextList::shownItems() const
{
    const Laid &laid = laidOut(width());
    QStringList shown;
    // An empty slot belongs to a planned text, which is never cut, so the item itself is what gets
    // drawn.
    for (size_t index = 0; index < laid.layouts.size(); ++index)
        shown.append(laid.layouts[index] ? laid.layouts[index]->text() : m_items[qsizetype(index)]);
    return shown;
}

double WrappedTextList::gapsHeight(int lines) const
{
    // Gaps stand only between lines: three lines with a gap of 2 add 4, and one line adds nothing.
    return lines > 1 ? (lines - 1) * m_gap : 0;
}

void WrappedTextList::invalidate()
{
    m_gap = sidebarLineSpacing(this);
    for (Laid &laid : m_laid)
        laid = Laid{};
    // The measure and its pieces are dropped together, since measured() looks only at m_measure to
    // decide whether the pieces are current.
    m_measure.reset();
    m_pieces.clear();
    updateGeometry();
    update();
}

const TextWrapMeasure::Pieces &WrappedTextList::measured(qsizetype index) const
{
    // The first request measures all texts in one call. The returned reference holds until
    // invalidate() clears the pieces.
    if (!m_measure) {
        m_measure = std::make_unique<TextWrapMeasure>(font());
        m_pieces = m_measure->measure(m_items);
    }
    return m_pieces[size_t(index)];
}

// None in three cases: the text has no pieces, a piece is wider than the line, or the lines exceed
// maxLines. laidOut() then falls back to wrappedLayout().
std::optional<std::vector<int>> WrappedTextList::plannedLines(qsizetype index, double lineWidth) const
{
    const TextWrapMeasure::Pieces &pieces = measured(index);
    if (!pieces)
        return std::nullopt;
    auto lines = TextWrapMeasure::lineLengths(*pieces, lineWidth);
    // A text with more lines than it may show is cut by QTextLayout.
    if (lines && m_style.maxLines && qsizetype(lines->size()) > *m_style.maxLines)
        return std::nullopt;
    return lines;
}

std::unique_ptr<QTextLayout> WrappedTextList::wrappedLayout(qsizetype index, double lineWidth) const
{
    const QFont font = this->font();
    const auto layOut = [&](const QString &text) {
        auto layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        // A word wider than the line is broken inside instead of running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        double height = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, height));
            height += line.height() + m_gap;
        }
        layout->endLayout();
        return layout;
    };
    // Most texts fit their lines: only one that does not is cut and laid out again.
    auto layout = layOut(m_items[index]);
    if (m_style.maxLines && layout->lineCount() > *m_style.maxLines)
        layout = layOut(elidedToLines(m_items[index], font, lineWidth, *m_style.maxLines));
    return layout;
}

std::unique_ptr<QTextLayout> WrappedTextList::plannedLayout(qsizetype index, const std::vector<int> &lines) const
{
    auto layout = std::make_unique<QTextLayout>(m_items[index], font());
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double height = 0;
    for (int length : lines) {
        QTextLine line = layout->createLine();
        // Each line takes its planned number of characters instead of being wrapped by width, so
        // the drawn line count matches the one the height was computed from.
        line.setNumColumns(length);
        line.setPosition(QPointF(0, height));
        height += line.height() + m_gap;
    }
    layout->endLayout();
    return layout;
}

const WrappedTextList::Laid &WrappedTextList::laidOut(int width) const
{
    for (const Laid &laid : m_laid) {
        if (laid.width == width)
            return laid;
    }
    // The two slots are filled in turn, and a hit does not change whose turn it is. A returned
    // reference is overwritten once two further uncached widths have been asked for.
    Laid &laid = m_laid[m_nextSlot];
    m_nextSlot = 1 - m_nextSlot;
    laid = Laid{};
    laid.width = width;
    const double lineWidth = textWidth(m_style, width);
    const size_t count = size_t(m_items.size());
    laid.layouts.resize(count);
    laid.tops.reserve(count);
    laid.heights.reserve(count);
    double y = 0;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (index > 0)
            y += m_style.spacing;
        double height = 0;
        if (const auto lines = plannedLines(index, lineWidth)) {
            // Three lines of 16 with a gap of 2 give 48 + 4 = 52, without making a layout.
            height = double(lines->size()) * m_measure->lineHeight() + gapsHeight(int(lines->size()));
        } else {
            auto &layout = laid.layouts[size_t(index)];
            layout = wrappedLayout(index, lineWidth);
            for (int line = 0; line < layout->lineCount(); ++line)
                height += layout->lineAt(line).height();
            height += gapsHeight(layout->lineCount());
        }
        laid.tops.push_back(y);
        laid.heights.push_back(height);
        // Rounding up keeps the tops on whole pixels when the spacing is whole: a text 33.6 high
        // at 0 with a spacing of 6 puts the next at 40. The stored height stays 33.6.
        y += std::ceil(height);
    }
    laid.height = y;
    return laid;
}

const QTextLayout &WrappedTextList::layoutAt(const Laid &laid, size_t index) const
{
    std::unique_ptr<QTextLayout> &layout = laid.layouts[index];
    // laidOut() leaves a slot empty only when plannedLines() gave a result. Asking again with the
    // same line width gives it again, so the dereference relies on texts and measure being
    // unchanged since.
    if (!layout)
        layout = plannedLayout(qsizetype(index), *plannedLines(qsizetype(index), textWidth(m_style, laid.width)));
    return *layout;
}

int WrappedTextList::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return int(std::ceil(laidOut(width - margins.left() - margins.right()).height)) + margins.top() + margins.bottom();
}

QSize WrappedTextList::sizeHint() const
{
    // As wide as the longest text on one line, at most a typical card's width.
    const QFontMetricsF metrics(font());
    double widest = 0;
    // The width is capped at 320, so once a text exceeds that the remaining ones cannot alter the
    // hint. Texts without pieces are measured by the font metrics.
    for (qsizetype index = 0; index < m_items.size() && widest <= 320; ++index) {
        const TextWrapMeasure::Pieces &pieces = measured(index);
        widest = std::max(widest, pieces ? TextWrapMeasure::oneLineWidth(*pieces)
                                         : metrics.horizontalAdvance(m_items[index]));
    }
    const double indent = m_style.marker ? m_style.marker->diameter + m_style.marker->gap : 0;
    // A widest text of 100.2 with an indent of 10 gives 111, plus one spare pixel: 112.
    const int width = int(std::ceil(std::min(widest, 320.0) + indent)) + 1;
    return QSize(width, heightForWidth(width));
}

QSize WrappedTextList::minimumSizeHint() const
{
    // Lets a layout shrink the list to nothing; the height needed at a given width comes from
    // heightForWidth().
    return QSize(0, 0);
}

void WrappedTextList::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    const Laid &laid = laidOut(area.width());
    const ThemeDefinition &theme = m_manager.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor textColor = m_style.color.resolved(theme);
    const double indent = m_style.marker ? m_style.marker->diameter + m_style.marker->gap : 0;
    const QRect exposed = event->rect();
    for (size_t index = 0; index < laid.layouts.size(); ++index) {
        const double top = area.top() + laid.tops[index];
        // Texts wholly above the exposed area are skipped and the first one below it ends the
        // loop, so neither kind gets a layout made here.
        if (top + laid.heights[index] < exposed.top())
            continue;
        if (top > exposed.bottom())
            break;
        const QTextLayout &layout = layoutAt(laid, index);
        if (m_style.marker) {
            const Marker &marker = *m_style.marker;
            painter.setPen(Qt::NoPen);
            painter.setBrush(marker.color.resolved(theme));
            painter.drawEllipse(QRectF(area.left(), top + marker.topOffset, marker.diameter, marker.diameter));
        }
        // Set for each text because drawing a marker leaves the painter without a pen.
        painter.setPen(textColor);
        layout.draw(&painter, QPointF(area.left() + indent, top));
    }
}

void WrappedTextList::changeEvent(QEvent *event)
{
    // Pieces and layouts hold the old font's measurements, and the line spacing is read again as
    // well, since it is asked of the widget in its new place.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        invalidate();
    QWidget::changeEvent(event);
}

} // namespace qm
