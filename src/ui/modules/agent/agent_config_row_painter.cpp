/*
 * Measures and paints one-line rows from the cells given to setLines. restyle has to come first:
 * without a theme a row has height 0 and paints nothing. Painting gives each cell its natural
 * width, takes any excess from one cell that may be cut, then places the leading part from the
 * left and the trailing part from the right. Fonts made on the way are kept until the next
 * restyle.
 */
#include "ui/modules/agent/agent_config_row_painter.h"

#include "ui/kit/row_painting.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <cmath>

namespace qm {

// Keeps pointers, so the widget and the theme manager have to outlive their use here. The fonts
// were made for the old pair and are dropped.
void AgentConfigRowPainter::restyle(const QWidget *context, const ThemeManager &theme)
{
    m_context = context;
    m_theme = &theme;
    m_fonts.clear();
}

// Fills the cache from const methods, hence the mutable list. It dereferences `m_theme`, so
// callers check that first.
QFont AgentConfigRowPainter::font(const SidebarFontStyle &style) const
{
    // A handful of styles per card: a list beats a hash.
    for (const auto &[known, font] : m_fonts) {
        if (known == style)
            return font;
    }
    const QFont made = sidebarFont(style, m_context, *m_theme);
    m_fonts.append({style, made});
    return made;
}

// A leading symbol gets a fixed frame, so texts behind symbols of different sizes start at the
// same place. Text widths are rounded up so that a fraction is not cut off.
double AgentConfigRowPainter::naturalWidth(const ConfigRowCell &cell, bool leading) const
{
    if (cell.kind == ConfigRowCell::Kind::symbol)
        return leading ? leadingSymbolFrame : cell.font.size;
    return std::ceil(RowPainting::textWidth(font(cell.font), cell.value));
}

// The tallest cell sets the height. The width is ignored because cells are cut, not wrapped.
int AgentConfigRowPainter::rowHeight(int row, int) const
{
    if (row < 0 || row >= m_lines.size() || !m_theme)
        return 0;
    const ConfigRowLine &line = m_lines[row];
    double height = 0;
    const auto measure = [&](const ConfigRowCell &cell) {
        height = std::max(height, cell.kind == ConfigRowCell::Kind::symbol ? cell.font.size
                                                                            : RowPainting::lineHeight(font(cell.font)));
    };
    for (const ConfigRowCell &cell : line.leading)
        measure(cell);
    if (line.main)
        measure(*line.main);
    for (const ConfigRowCell &cell : line.trailing)
        measure(cell);
    return int(std::ceil(height));
}

void AgentConfigRowPainter::paintRow(QPainter &painter, const QRect &rect, int row) const
{
    if (row < 0 || row >= m_lines.size() || !m_theme)
        return;
    const ConfigRowLine &line = m_lines[row];
    const ThemeDefinition &theme = m_theme->current();
    painter.setRenderHint(QPainter::Antialiasing);

    // The cells in order, with the widths they get.
    struct Placed {
        // Points into `m_lines`, which stays unchanged while a row is painted.
        const ConfigRowCell *cell;
        bool leading;
        double width;
    };
    QList<Placed> cells;
    for (const ConfigRowCell &cell : line.leading)
        cells.append({&cell, true, naturalWidth(cell, true)});
    if (line.main)
        cells.append({&*line.main, false, naturalWidth(*line.main, false)});
    const qsizetype trailingStart = cells.size();
    for (const ConfigRowCell &cell : line.trailing)
        cells.append({&cell, false, naturalWidth(cell, false)});
    double total = 0;
    for (const Placed &placed : cells)
        total += placed.width;
    // The gap is an item of its own: one more spacing when both ends have cells.
    const qsizetype gaps = cells.size() - 1 + (trailingStart > 0 && trailingStart < cells.size() ? 1 : 0);
    // One leading, one main and one trailing cell have 2 gaps plus 1 for the flexible one: 3 times
    // 6 is 18. A line without cells gives -1, raised to 0.
    total += spacing * double(std::max<qsizetype>(gaps, 0));
    // The first cell that may be cut bears the whole excess: at a total of 230 in 200, a cell of
    // 120 shrinks to 90. It stops at 0, and the other cells keep their widths.
    if (total > rect.width()) {
        for (Placed &placed : cells) {
            if (placed.cell->elides) {
                placed.width = std::max(0.0, placed.width - (total - rect.width()));
                break;
            }
        }
    }

    // Each text is centred by its own line height and the lowest resulting baseline serves all of
    // them. A height of 16 with a line of 12 and an ascent of 9 gives 2 + 9 = 11.
    double baseline = 0;
    for (const Placed &placed : cells) {
        if (placed.cell->kind == ConfigRowCell::Kind::text) {
            const QFont f = font(placed.cell->font);
            baseline = std::max(baseline, (rect.height() - RowPainting::lineHeight(f)) / 2.0 + RowPainting::ascent(f));
        }
    }
    const auto draw = [&](const Placed &placed, double x) {
        const QColor color = placed.cell->color.resolved(theme);
        if (placed.cell->kind == ConfigRowCell::Kind::symbol) {
            const double size = placed.cell->font.size;
            // Centres the symbol in its width: one of size 9 in the leading frame of 12 starts 1.5
            // in.
            SymbolIcon::paint(painter, QRectF(x + (placed.width - size) / 2.0, rect.top() + (rect.height() - size) / 2.0,
                                              size, size),
                              placed.cell->value, color);
            return;
        }
        // The extra half pixel keeps rounding from eliding a text that just fits.
        RowPainting::drawText(painter, font(placed.cell->font), color, x, rect.top() + baseline, placed.cell->value,
                              placed.width + 0.5, placed.cell->elides ? Qt::ElideMiddle : Qt::ElideRight);
    };
    double x = rect.left();
    for (qsizetype i = 0; i < trailingStart; ++i) {
        draw(cells[i], x);
        x += cells[i].width + spacing;
    }
    // QRect's right() is the last pixel inside, one short of the edge.
    double right = rect.right() + 1;
    // Goes from the last cell back, so the last one ends flush at the edge and the order is kept.
    for (qsizetype i = cells.size() - 1; i >= trailingStart; --i) {
        right -= cells[i].width;
        draw(cells[i], right);
        right -= spacing;
    }
}

} // namespace qm
