/*
 * Measures and paints rows straight from the row model, using the index only for its row number.
 * sizeHint() caches each height with its margins, and paint() takes the same margins off again
 * before it draws. rowHeight() and paintResult() step through the same lines with the same gaps
 * and conditions, so a change to one needs the same change in the other. Fonts are made on first
 * use and, like the heights, last until restyle().
 */
#include "ui/search/global_search_row_delegate.h"

#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/search/global_search_results_list.h"
#include "ui/search/global_search_results_list_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

using Kind = GlobalSearchPaneRow::Kind;

// Rounds up, so a height of 13.2 becomes 14: row heights stay whole and no line gets less room
// than its font needs.
int lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Leaves its font and pen set on the painter, so later drawing must set its own.
void drawLine(QPainter &painter, const QFont &font, const QColor &color, const QRectF &rect, const QString &text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, alignment | Qt::TextSingleLine, text);
}

// An indeterminate progress indicator: eight spokes, the brightest one turning with
// `phase`.
void paintSpinner(QPainter &painter, const QRectF &rect, const QColor &color, int phase)
{
    constexpr int spokes = 8;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, each spoke is just a direction scaled by two radii.
    painter.translate(rect.center());
    const double outer = rect.width() / 2;
    for (int spoke = 0; spoke < spokes; ++spoke) {
        QColor shade = color;
        // Opacity climbs from spoke to spoke. At phase 0, spoke 0 has 0.25 of the colour's alpha
        // and spoke 7 has 0.25 + 0.75 * 7 / 8, about 0.91. At phase 1, spoke 0 gets (0 + 8 - 1) %
        // 8 = 7 and becomes the brightest, so the light moves one spoke a step. Adding `spokes`
        // keeps the left side of the remainder from going negative.
        shade.setAlphaF(color.alphaF() * (0.25 + 0.75 * double((spoke + spokes - phase % spokes) % spokes) / spokes));
        painter.setPen(QPen(shade, std::max(1.0, outer / 4), Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * std::numbers::pi * spoke / spokes;
        // Spoke 0 points up and the next ones follow clockwise, since y grows downwards. In a 12
        // pixel square the spokes run from 2.7 to 5.4 pixels off the centre.
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * outer * 0.45, direction * outer * 0.9);
    }
    painter.restore();
}

} // namespace

// The list becomes the parent and is also kept as m_list, for its viewport width, pressed row and
// progress phase.
GlobalSearchRowDelegate::GlobalSearchRowDelegate(const GlobalSearchResultsListModel &rows, const ThemeManager &theme,
                                                 GlobalSearchResultsList *list)
    : QStyledItemDelegate(list), m_rows(rows), m_theme(theme), m_list(list)
{
}

void GlobalSearchRowDelegate::restyle()
{
    m_fonts.reset();
    // Heights are measured with the fonts, so they cannot outlive them.
    forgetHeights();
}

void GlobalSearchRowDelegate::forgetHeights()
{
    m_heights.clear();
}

const GlobalSearchRowDelegate::Fonts &GlobalSearchRowDelegate::fonts() const
{
    if (!m_fonts) {
        const auto display = [this](double size, QFont::Weight weight) {
            return Theme::displayFont(size, weight, std::nullopt, m_theme);
        };
        // The values fill Fonts by position, so their order must match its declaration; a swap
        // would still compile. The reference returned below holds until restyle() drops the fonts.
        m_fonts = Fonts{display(10, QFont::Medium),  display(10, QFont::Normal), display(10, QFont::Medium),
                        display(10, QFont::Normal),  display(10, QFont::Medium), display(11, QFont::DemiBold),
                        display(10, QFont::Normal),  display(10, QFont::Normal), display(11, QFont::Normal)};
    }
    return *m_fonts;
}

int GlobalSearchRowDelegate::contentWidth() const
{
    // A viewport of 300 gives 300 - 28 = 272; one narrower than the padding gives 0, not a
    // negative width.
    return std::max(0, m_list->viewport()->width() - 2 * listPadding);
}

int GlobalSearchRowDelegate::textWidth() const
{
    // From a content width of 272 this leaves 272 - 16 - 14 - 8 = 234 for text.
    return std::max(0, contentWidth() - 2 * rowPaddingH - iconWidth - iconSpacing);
}

QMargins GlobalSearchRowDelegate::rowMargins(int row) const
{
    // The count line, first and with no spacing, gets 14 above; a section header further down gets
    // its 16 alone. A single row is both first and last, so it has the padding at both ends.
    const int top = m_rows.row(row).spacingAbove + (row == 0 ? listPadding : 0);
    const int bottom = row == m_rows.rowCount() - 1 ? listPadding : 0;
    return QMargins(listPadding, top, listPadding, bottom);
}

QStringList GlobalSearchRowDelegate::detailLines(const QString &detail) const
{
    constexpr int maximumLines = 2;
    const QFont &font = fonts().detail;
    const double width = textWidth();
    QString text = detail;
    // QTextLayout breaks lines at the separator character, not at '\n'. One character replaces
    // one, so positions found in `text` also fit `detail` below.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    // A long word without spaces is broken anywhere rather than running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's length is read or the next line is created, as
        // it decides how much text the line takes.
        line.setLineWidth(width);
        // With a maximum of two, the first line is taken as wrapped and the second receives all
        // the remaining text.
        if (lines.size() == maximumLines - 1) {
            // The last line holds the rest, cut at its end.
            lines.append(elidedLine(detail.mid(line.textStart()), font, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Gives the height without margins; sizeHint() adds those.
int GlobalSearchRowDelegate::rowHeight(int row) const
{
    const Fonts &f = fonts();
    switch (m_rows.row(row).kind) {
    case Kind::countLine:
        return std::max({lineHeight(f.countText), lineHeight(f.progressText), progressSide});
    case Kind::sectionHeader:
        return std::max(lineHeight(f.sectionTitle), lineHeight(f.sectionCount));
    case Kind::noMatch:
        // The huge height leaves wrapping limited by width alone, with the same word wrap flag
        // that paint() uses. The width is kept at 1 or more for a very narrow list.
        return int(std::ceil(QFontMetricsF(f.noMatch)
                                 .boundingRect(QRectF(0, 0, std::max(1, contentWidth()), 1e6), Qt::TextWordWrap,
                                               m_rows.content().noMatchText)
                                 .height()));
    case Kind::result: {
        const SearchResult &result = *m_rows.result(row);
        // With a title line of 14, a subtitle of 12 and two detail lines of 12, the height is 12 +
        // 14 + (2 + 12) + (2 + 24) = 66. The gap comes once before the detail, not between its
        // lines.
        int height = 2 * rowPaddingV + lineHeight(f.title);
        if (result.subtitle && !result.subtitle->isEmpty())
            height += lineSpacing + lineHeight(f.subtitle);
        if (result.detail && !result.detail->isEmpty())
            height += lineSpacing + int(detailLines(*result.detail).size()) * lineHeight(f.detail);
        return height;
    }
    }
    return 0;
}

QSize GlobalSearchRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = contentWidth();
    // Another width can wrap details and the no-match text differently, so all heights go. The
    // initial -1 matches no real width.
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    const int row = index.row();
    auto found = m_heights.constFind(row);
    if (found == m_heights.constEnd()) {
        const QMargins margins = rowMargins(row);
        found = m_heights.insert(row, rowHeight(row) + margins.top() + margins.bottom());
    }
    return QSize(width + 2 * listPadding, *found);
}

void GlobalSearchRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const int row = index.row();
    // The item rectangle has the size given by sizeHint(), so what remains here is the height from
    // rowHeight().
    const QRect area = option.rect.marginsRemoved(rowMargins(row));
    const ThemeDefinition &theme = m_theme.current();
    switch (m_rows.row(row).kind) {
    case Kind::countLine:
        paintCountLine(*painter, area);
        break;
    case Kind::sectionHeader:
        paintSectionHeader(*painter, area, row);
        break;
    case Kind::result:
        paintResult(*painter, area, row, option.state.testFlag(QStyle::State_MouseOver));
        break;
    case Kind::noMatch:
        painter->setFont(fonts().noMatch);
        painter->setPen(theme.text3);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_rows.content().noMatchText);
        break;
    }
}

void GlobalSearchRowDelegate::paintCountLine(QPainter &painter, const QRect &area) const
{
    constexpr int spacing = 8;
    const ThemeDefinition &theme = m_theme.current();
    const GlobalSearchPaneContent &content = m_rows.content();
    const Fonts &f = fonts();
    const double countWidth = QFontMetricsF(f.countText).horizontalAdvance(content.countText);
    // The extra pixel is slack for rounding of the measured width.
    drawLine(painter, f.countText, theme.text3, QRectF(area.left(), area.top(), countWidth + 1, area.height()),
             content.countText);
    if (!content.showsProgress)
        return;
    const double spinnerLeft = area.left() + countWidth + spacing;
    // Dividing by 2.0 keeps half pixels: in a row 15 high, the 12 pixel indicator starts 1.5 below
    // the top.
    paintSpinner(painter,
                 QRectF(spinnerLeft, area.top() + (area.height() - progressSide) / 2.0, progressSide, progressSide),
                 theme.text3, m_list->progressPhase());
    const double textLeft = spinnerLeft + progressSide + spacing;
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1 to
    // reach the true edge.
    drawLine(painter, f.progressText, theme.text3, QRectF(textLeft, area.top(), area.right() + 1 - textLeft, area.height()),
             elidedLine(GlobalSearchPaneText::searchingRepo, f.progressText, area.right() + 1 - textLeft));
}

void GlobalSearchRowDelegate::paintSectionHeader(QPainter &painter, const QRect &area, int row) const
{
    constexpr int spacing = 6;
    const ThemeDefinition &theme = m_theme.current();
    const Fonts &f = fonts();
    const SearchSection &section = m_rows.section(m_rows.row(row));
    const QRect inner = area.adjusted(rowPaddingH, 0, -rowPaddingH, 0);
    const QString count = QString::number(section.results.size());
    const double countWidth = QFontMetricsF(f.sectionCount).horizontalAdvance(count);
    drawLine(painter, f.sectionCount, theme.text3, inner, count, Qt::AlignRight | Qt::AlignVCenter);
    // The count is measured first and never gives way; the title is shortened to what is left. An
    // inner width of 256 and a count 10 wide leave 256 - 10 - 6 = 240.
    const double titleWidth = std::max(0.0, inner.width() - countWidth - spacing);
    drawLine(painter, f.sectionTitle, theme.text3, QRectF(inner.left(), inner.top(), titleWidth, inner.height()),
             elidedLine(section.title, f.sectionTitle, titleWidth));
}

void GlobalSearchRowDelegate::paintResult(QPainter &painter, const QRect &area, int row, bool hovered) const
{
    const ThemeDefinition &theme = m_theme.current();
    const Fonts &f = fonts();
    const SearchResult &result = *m_rows.result(row);
    const bool selectable = result.selection.has_value();
    painter.save();
    // Filled before the opacity is lowered, so a press dims the icon and text but not the
    // highlight behind them.
    if (selectable && hovered) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(area), cornerRadius, cornerRadius);
        painter.fillPath(shape, theme.surfaceHover);
    }
    // Multiplies the painter's present opacity instead of replacing it; restore() at the end
    // brings it back for the next row. With no row pressed the comparison is false.
    if (selectable && m_list->pressedRow() == row)
        painter.setOpacity(painter.opacity() * 0.5);

    const int left = area.left() + rowPaddingH;
    int top = area.top() + rowPaddingV;
    const int titleHeight = lineHeight(f.title);
    // The icon font serves only as a measure here: the symbol's side is 80% of its height, centred
    // in the icon column and on the title line.
    const double symbolSide = std::ceil(QFontMetricsF(f.icon).height() * 0.8);
    SymbolIcon::paint(painter,
                      QRectF(left + (iconWidth - symbolSide) / 2, top + (titleHeight - symbolSide) / 2, symbolSide,
                             symbolSide),
                      searchResultIconName(result.kind), theme.text3);

    const int textLeft = left + iconWidth + iconSpacing;
    // The same width that rowHeight() measured with, so the detail wraps into as many lines as the
    // row has room for.
    const int width = textWidth();
    // Cutting in the middle keeps both the start and the end of a long title in view; the subtitle
    // does the same.
    drawLine(painter, f.title, theme.text1, QRectF(textLeft, top, width, titleHeight),
             elidedLine(result.title, f.title, width, Qt::ElideMiddle));
    top += titleHeight;
    if (result.subtitle && !result.subtitle->isEmpty()) {
        top += lineSpacing;
        const int height = lineHeight(f.subtitle);
        drawLine(painter, f.subtitle, theme.text3, QRectF(textLeft, top, width, height),
                 elidedLine(*result.subtitle, f.subtitle, width, Qt::ElideMiddle));
        top += height;
    }
    if (result.detail && !result.detail->isEmpty()) {
        top += lineSpacing;
        const int height = lineHeight(f.detail);
        for (const QString &line : detailLines(*result.detail)) {
            drawLine(painter, f.detail, theme.text2, QRectF(textLeft, top, width, height), line);
            top += height;
        }
    }
    painter.restore();
}

} // namespace qm
