#include "ui/modules/agent/agent_todo_row_painter.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/modules/wrapped_text.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

void AgentTodoRowPainter::restyle(const QWidget *context, const ThemeManager &theme)
{
    m_text = sidebarFont(SidebarFontStyle::display(11), context, theme);
    m_rowGap = theme.settings().lineSpacing + 4;
    m_lineGap = sidebarLineSpacing(context);
    // Copied once m_text is set, so the two fonts differ in the strike alone.
    m_struck = m_text;
    m_struck.setStrikeOut(true);
    m_text1 = theme.current().text1;
    m_text3 = theme.current().text3;
    m_green = theme.current().green;
}

// Does no range check, so callers must have checked row.
const QFont &AgentTodoRowPainter::font(int row) const
{
    return m_rows[row].completed ? m_struck : m_text;
}

QString AgentTodoRowPainter::shownText(int row, int width) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // At a width of 200 the text gets 200 - 12 - 6 = 182; a row too narrow for that still leaves
    // it 1.
    return elidedToLines(m_rows[row].text, font(row), std::max(1, width - symbolSize - spacing), lineLimit);
}

QRectF AgentTodoRowPainter::textRect(int row, int width) const
{
    const double textWidth = std::max(1, width - symbolSize - spacing);
    return QRectF(0, 0, textWidth, wrappedTextHeight(shownText(row, width), font(row), textWidth, m_lineGap));
}

int AgentTodoRowPainter::rowHeight(int row, int width) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    // A text 28 high with a gap of 8 gives 28 + 8 + 4 = 40, or 32 for the last row.
    return int(std::max<double>(symbolSize, textRect(row, width).height()) + gapBelow(row)) + 2 * verticalInset;
}

double AgentTodoRowPainter::gapBelow(int row) const
{
    return row + 1 < m_rows.size() ? m_rowGap : 0;
}

void AgentTodoRowPainter::paintRow(QPainter &painter, const QRect &rect, int row) const
{
    if (row < 0 || row >= m_rows.size())
        return;
    const AgentTodoRow &item = m_rows[row];
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes the gap off the bottom, so symbol and text are centred on the item and not on item
    // plus gap.
    const QRectF inner = QRectF(rect).adjusted(0, verticalInset, 0, -verticalInset - gapBelow(row));
    const QRectF symbol(inner.left(), inner.center().y() - symbolSize / 2.0, symbolSize, symbolSize);
    SymbolIcon::paint(painter, symbol, item.completed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                      item.completed ? m_green : m_text3);
    const QRectF text = textRect(row, rect.width());
    painter.setFont(font(row));
    painter.setPen(item.completed ? m_text3 : m_text1);
    drawWrappedText(painter,
                    QRectF(inner.left() + symbolSize + spacing, inner.center().y() - text.height() / 2.0, text.width(),
                           text.height()),
                    shownText(row, rect.width()), font(row), m_lineGap);
}

} // namespace qm
