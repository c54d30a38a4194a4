/*
 * Lays out and paints one tool call per row from two parallel lists, entries and time texts, with
 * fonts and colours taken from the theme. restyle has to run before painting, as paintRow draws
 * nothing until a theme is set; setEntries can come before or after it. rowHeight and paintRow
 * build on the same first-line height and line spacing, so a layout change in one must be matched
 * in the other or the detail line no longer fits its row. A row index outside the entries gives
 * height 0 and no drawing.
 */
#include "ui/modules/agent/tool_call_row_painter.h"

#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/modules/agent/agent_module_colors.h"
#include "ui/modules/agent/tool_call_timeline_model.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double kBadgeHorizontalPadding = 5;
constexpr double kBadgeVerticalPadding = 2;
constexpr double kBadgeDot = 6;
constexpr double kBadgeSpacing = 4;
constexpr double kNameBadgeSpacing = 4;
constexpr double kLineSpacing = 1;
constexpr double kBadgeFillOpacity = 0.1;

} // namespace

void ToolCallRowPainter::setEntries(QList<ToolCallTimelineEntry> entries, QStringList times)
{
    m_entries = std::move(entries);
    m_times = std::move(times);
}

void ToolCallRowPainter::restyle(const QWidget *context, const ThemeManager &theme)
{
    // Only the address is kept, so the theme must outlive the painter. The fonts and text colours
    // below are copies and change only on the next restyle.
    m_theme = &theme;
    m_rowGap = theme.settings().lineSpacing + 4;
    m_name = sidebarFont(SidebarFontStyle::mono(10, QFont::DemiBold), context, theme);
    m_detail = sidebarFont(SidebarFontStyle::mono(9), context, theme);
    m_time = sidebarFont(SidebarFontStyle::mono(8), context, theme);
    m_badge = sidebarFont(SidebarFontStyle::mono(9, QFont::DemiBold), context, theme);
    m_text1 = theme.current().text1;
    m_text3 = theme.current().text3;
}

QSizeF ToolCallRowPainter::badgeSize(const QString &word) const
{
    // From left to right: padding, dot, spacing, word, padding. A word 20 wide gives 5 + 6 + 4 +
    // 20 + 5 = 40.
    return {kBadgeHorizontalPadding + kBadgeDot + kBadgeSpacing + RowPainting::textWidth(m_badge, word) +
                kBadgeHorizontalPadding,
            RowPainting::lineHeight(m_badge) + 2 * kBadgeVerticalPadding};
}

double ToolCallRowPainter::firstLineHeight() const
{
    // The badge's padding can make it taller than the name: a name line of 13 and a badge line of
    // 12 give max(13, 12 + 4) = 16.
    return std::max(RowPainting::lineHeight(m_name), RowPainting::lineHeight(m_badge) + 2 * kBadgeVerticalPadding);
}

int ToolCallRowPainter::rowHeight(int row, int) const
{
    if (row < 0 || row >= m_entries.size())
        return 0;
    // With a first line of 16, a time line of 11 and a detail line of 12, the text takes 16 + 1 +
    // 12 = 29. A gap of 8 and the two insets of 2 make the row 41.
    double height = std::max({firstLineHeight(), double(symbolSize), RowPainting::lineHeight(m_time)});
    if (!m_entries[row].detail.isEmpty())
        height = std::max(height, firstLineHeight() + kLineSpacing + RowPainting::lineHeight(m_detail));
    // Rounding up keeps fractional font heights from losing their last pixel. The gap is part of
    // the row's own rectangle and stays blank, since paintRow places everything from the top.
    return int(std::ceil(height + gapBelow(row))) + 2 * verticalInset;
}

double ToolCallRowPainter::gapBelow(int row) const
{
    return row + 1 < m_entries.size() ? m_rowGap : 0;
}

void ToolCallRowPainter::paintRow(QPainter &painter, const QRect &rect, int row) const
{
    if (row < 0 || row >= m_entries.size() || !m_theme)
        return;
    const ToolCallTimelineEntry &entry = m_entries[row];
    // A list of times shorter than the entries is allowed: the row is then drawn without a time.
    const QString time = row < m_times.size() ? m_times[row] : QString();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect).adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const double lineHeight = firstLineHeight();

    // The agent's symbol, centred in its frame on the first line.
    const QRectF symbol(inner.left() + (symbolFrameWidth - symbolSize) / 2.0,
                        inner.top() + (lineHeight - symbolSize) / 2.0, symbolSize, symbolSize);
    SymbolIcon::paint(painter, symbol, toolCallSourceSymbol(entry.source), m_text3);

    // The time at the trailing end, on the first line's baseline.
    const double baseline = inner.top() + (lineHeight - RowPainting::lineHeight(m_name)) / 2.0 +
                            RowPainting::ascent(m_name);
    const double timeWidth = RowPainting::textWidth(m_time, time);
    RowPainting::drawText(painter, m_time, m_text3, inner.right() - timeWidth, baseline, time, timeWidth);

    // The name and its badge, then the detail.
    const double left = inner.left() + symbolFrameWidth + spacing;
    // The name and detail stop 12 short of the time, or use the full width when there is none.
    const double right = inner.right() - (time.isEmpty() ? 0 : timeWidth + 2 * spacing);
    const QString word = toolCallStatusBadge(entry.status);
    const QSizeF badge = badgeSize(word);
    // The badge's room is taken off first, so a long name gives way to it. With left 24, right 200
    // and a badge of 40, the name may take 200 - 24 - 40 - 4 = 132; the floor of 0 covers rows too
    // narrow for both.
    const double nameWidth = RowPainting::drawText(painter, m_name, m_text1, left, baseline, entry.toolName,
                                                   std::max(0.0, right - left - badge.width() - kNameBadgeSpacing));
    const QColor status = entryStatusColor(entry.status).resolved(m_theme->current());
    // The capsule follows the width the name was drawn at, and starts at the left edge when the
    // name is empty.
    const QRectF capsule(left + nameWidth + (entry.toolName.isEmpty() ? 0 : kNameBadgeSpacing),
                         inner.top() + (lineHeight - badge.height()) / 2.0, badge.width(), badge.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(RowPainting::withOpacity(status, kBadgeFillOpacity));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setBrush(status);
    painter.drawEllipse(QRectF(capsule.left() + kBadgeHorizontalPadding, capsule.center().y() - kBadgeDot / 2,
                               kBadgeDot, kBadgeDot));
    const double badgeBaseline = capsule.top() + kBadgeVerticalPadding + RowPainting::ascent(m_badge);
    RowPainting::drawText(painter, m_badge, status, capsule.left() + kBadgeHorizontalPadding + kBadgeDot + kBadgeSpacing,
                          badgeBaseline, word, RowPainting::textWidth(m_badge, word) + 1);
    if (!entry.detail.isEmpty()) {
        // Uses the same sum as rowHeight: the first line, the line spacing, then the detail's own
        // line.
        const double detailBaseline = inner.top() + lineHeight + kLineSpacing + RowPainting::ascent(m_detail);
        RowPainting::drawText(painter, m_detail, m_text3, left, detailBaseline, entry.detail, right - left,
                              Qt::ElideMiddle);
    }
}

} // namespace qm
