/*
 * Measures and paints the rows of a list of session panes. restyle() comes first: it sets the
 * fonts, the gaps and the theme that the measuring and painting methods use. rowHeight() reserves
 * the space and paintRow() fills it, and both go through boxHeight(), columnWidth() and
 * summaryHeight(), so a change to what is painted has to be made in the measuring too or rows will
 * overlap or leave holes.
 */
#include "ui/modules/sessions/session_pane_row_painter.h"

#include "ui/kit/agent_colors.h"
#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/modules/wrapped_text.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double trailingPadding = 2;
constexpr double symbolSize = 8;
// Nothing is drawn in this strip; it is taken off the text column so that long text stops short of
// the badge or the edge.
constexpr double minimumSpacer = 4;
constexpr double badgeHorizontalPadding = 4;
constexpr double badgeVerticalPadding = 1;
constexpr int summaryLineLimit = 2;
const QString pinText = QStringLiteral("PIN");
const QString middleDot = QStringLiteral("·");

} // namespace

QList<SidebarRowListView::Row> SessionPaneRowPainter::listRows() const
{
    QList<SidebarRowListView::Row> rows;
    rows.reserve(m_rows.size());
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        const SessionPaneRowModel &row = m_rows[index];
        // The summary and the pin word are added only when the row has them, so they leave no
        // empty part in the joined text.
        QStringList parts{row.label, row.agentLabel, row.folder, row.focusLine};
        if (row.summaryLine)
            parts.append(*row.summaryLine);
        if (row.pinned)
            parts.append(pinText);
        // The row's index serves as its first value, so it names a position and not a pane.
        rows.append({QString::number(index), parts.join(QStringLiteral(", ")), {}});
    }
    return rows;
}

void SessionPaneRowPainter::restyle(const QWidget *context, const ThemeManager &theme)
{
    // Only the address is kept, so the manager must outlive its use here. Colours are read through
    // it at each paint, while the fonts and gaps below are copies that stay as they are until the
    // next call.
    m_theme = &theme;
    const auto mono = [&](double size, QFont::Weight weight) {
        return sidebarFont(SidebarFontStyle::mono(size, weight), context, theme);
    };
    m_label = mono(9, QFont::Medium);
    m_dot = mono(9, QFont::Normal);
    m_agent = mono(9, QFont::Normal);
    m_line = mono(8, QFont::Normal);
    m_badge = mono(8, QFont::Bold);
    m_gap = theme.settings().lineSpacing + 2;
    m_lineGap = sidebarLineSpacing(context);
}

double SessionPaneRowPainter::columnWidth(const SessionPaneRowModel &row, double width) const
{
    // What is left for text after the trailing strip, the padding on both sides, the symbol with
    // its gap, and the gap and spacer before the trailing end.
    double column = width - trailingPadding - 2 * horizontalPadding - symbolFrame - spacing - spacing - minimumSpacer;
    // Must match the badge width in paintRow(): a word 14.2 wide takes 15 + 8 = 23, plus one more
    // gap.
    if (row.pinned)
        column -= spacing + std::ceil(RowPainting::textWidth(m_badge, pinText)) + 2 * badgeHorizontalPadding;
    // In a very narrow panel the sum can fall below zero; the text measuring still gets a positive
    // width.
    return std::max(1.0, column);
}

double SessionPaneRowPainter::summaryHeight(const QString &text, double width) const
{
    // The text is cut to two lines before it is measured, so a long summary takes no more room
    // than paintRow() uses for it.
    return wrappedTextHeight(elidedToLines(text, m_line, width, summaryLineLimit), m_line, width, m_lineGap);
}

// `width` is the whole row's width, not the text column's; columnWidth() is applied inside.
double SessionPaneRowPainter::columnHeight(const SessionPaneRowModel &row, double width) const
{
    // The first line is as tall as the taller of its two fonts. With line heights of 12 and 10
    // this gives 12 + 2 + 10 = 24, and a summary 20 high brings it to 46.
    double column = std::max(RowPainting::lineHeight(m_label), RowPainting::lineHeight(m_agent)) + 2 + RowPainting::lineHeight(m_line);
    if (row.summaryLine)
        column += 2 + summaryHeight(*row.summaryLine, columnWidth(row, width));
    return column;
}

double SessionPaneRowPainter::boxHeight(int row, int width) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    const SessionPaneRowModel &pane = m_rows[row];
    const double badge = pane.pinned ? RowPainting::lineHeight(m_badge) + 2 * badgeVerticalPadding : 0;
    // The tallest of text, symbol and badge sets the height, and paintRow() centres the other ones
    // in it.
    return 2 * verticalPadding + std::max({columnHeight(pane, width), symbolSize, badge});
}

int SessionPaneRowPainter::rowHeight(int row, int width) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    // The gap belongs to the row above it, so the last row has none.
    const double gap = row + 1 < m_rows.size() ? m_gap : 0;
    // Rounded up once, after the sum: a box of 40.3 with a gap of 6 gives 47, and 41 as the last
    // row.
    return int(std::ceil(boxHeight(row, width) + gap));
}

void SessionPaneRowPainter::paintRow(QPainter &painter, const QRect &rect, int index) const
{
    // Without a theme there are no colours to paint with, so nothing is drawn before the first
    // restyle().
    if (!m_theme || index < 0 || index >= m_rows.size())
        return;
    const SessionPaneRowModel &row = m_rows[index];
    const ThemeDefinition &theme = m_theme->current();
    const bool marked = row.focused || row.pinned;
    // The box is shorter than the rectangle by the gap and narrower by the trailing strip, so the
    // marked background does not touch the next row. boxHeight() takes the full width and does its
    // own subtraction.
    const QRectF box(rect.left(), rect.top(), rect.width() - trailingPadding, boxHeight(index, rect.width()));

    painter.setRenderHint(QPainter::Antialiasing);
    if (marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.surface);
        painter.drawRoundedRect(box, 7, 7);
    }
    const QColor brand = agentBrandColor(row.binary, theme);
    const QRectF inner = box.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);

    // The badge at the trailing end, centred.
    if (row.pinned) {
        const double badgeWidth = std::ceil(RowPainting::textWidth(m_badge, pinText)) + 2 * badgeHorizontalPadding;
        const double badgeHeight = RowPainting::lineHeight(m_badge) + 2 * badgeVerticalPadding;
        const QRectF badge(inner.right() - badgeWidth, inner.center().y() - badgeHeight / 2, badgeWidth, badgeHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(RowPainting::withOpacity(theme.green, 0.12));
        painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
        painter.setFont(m_badge);
        painter.setPen(theme.green);
        painter.drawText(badge, Qt::AlignCenter, pinText);
    }

    const double width = columnWidth(row, rect.width());
    const double left = inner.left() + symbolFrame + spacing;
    // When the text is the tallest part this is just the top of the inner area; otherwise the text
    // is centred beside the taller badge or symbol.
    double y = inner.center().y() - columnHeight(row, rect.width()) / 2;

    SymbolIcon::paint(painter,
                      QRectF(inner.left() + (symbolFrame - symbolSize) / 2, inner.center().y() - symbolSize / 2,
                             symbolSize, symbolSize),
                      row.symbol, marked ? brand : theme.text3);

    // "work:2.1 · Claude Code".
    const double first = std::max(RowPainting::lineHeight(m_label), RowPainting::lineHeight(m_agent));
    // The label, dot and agent share the label's baseline, so they stand on one line even if their
    // fonts differ in height.
    const double baseline = y + RowPainting::ascent(m_label);
    double x = left;
    // drawText() returns the width it used, which moves x on. The label may take the whole column;
    // the room for the dot and the agent then comes out negative and is held at 0.
    x += RowPainting::drawText(painter, m_label, marked ? theme.text1 : theme.text2, x, baseline, row.label, width)
         + spacing;
    x += RowPainting::drawText(painter, m_dot, RowPainting::withOpacity(theme.text3, 0.5), x, baseline, middleDot,
                               std::max(0.0, left + width - x))
         + spacing;
    RowPainting::drawText(painter, m_agent, brand, x, baseline, row.agentLabel, std::max(0.0, left + width - x));
    y += first + 2;

    // The folder, then when the pane was focused.
    const double lineBaseline = y + RowPainting::ascent(m_line);
    // The focus text gets its room first and the folder takes the rest: in a column of 120 with a
    // focus text of 50, the folder has 70 less the gap. It is cut in the middle, which keeps its
    // start and its end readable.
    const double focusWidth = std::min(std::ceil(RowPainting::textWidth(m_line, row.focusLine)), width);
    const double folderWidth = std::max(0.0, width - focusWidth - spacing);
    const double folder =
        RowPainting::drawText(painter, m_line, theme.text3, left, lineBaseline, row.folder, folderWidth, Qt::ElideMiddle);
    // With no folder drawn, the focus text starts at the column's left edge, without the gap.
    RowPainting::drawText(painter, m_line, theme.text3, left + (folder > 0 ? folder + spacing : 0), lineBaseline,
                          row.focusLine, focusWidth);
    y += RowPainting::lineHeight(m_line) + 2;

    if (row.summaryLine) {
        // Cut with the same font, width and limit as in summaryHeight(), so the lines drawn are
        // the ones the row's height allows for.
        const QString shown = elidedToLines(*row.summaryLine, m_line, width, summaryLineLimit);
        painter.setPen(theme.text3);
        drawWrappedText(painter, QRectF(left, y, width, summaryHeight(*row.summaryLine, width)), shown, m_line, m_lineGap);
    }
}

} // namespace qm
