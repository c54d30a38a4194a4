/*
 * Paints the card's two summary panels: a two-by-two grid of figures with labels, and a strip of
 * coloured bars under a title and over an axis. Each widget gets its content through a setter,
 * which renews the accessible name and repaints on a change. Both take a fixed height from
 * sizeHint(). The grid shares rowHeight() between measuring and painting, while the strip repeats
 * its sum of paddings and font heights in barRects(), so those two must change together. Fonts are
 * built anew when needed, so an environment change needs only a new layout and repaint.
 */
#include "ui/modules/git_activity/global_activity_hero.h"

#include "ui/kit/hero_panel_style.h"
#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr double cellVerticalPadding = 10;
constexpr double cellHorizontalPadding = 6;
constexpr double cellSpacing = 5;
constexpr double dividerInset = 8;
constexpr double stripHorizontalPadding = 9;
constexpr double stripVerticalPadding = 8;
constexpr double stripSpacing = 6;

QColor resolved(const ThemeColor &color, const ThemeManager &manager)
{
    return color.resolved(manager.current());
}

double runsWidth(const QList<ColoredText> &runs, const QFontMetricsF &metrics)
{
    double width = 0;
    for (const ColoredText &run : runs)
        width += metrics.horizontalAdvance(run.text);
    return width;
}

// Draws the runs side by side, centred in `rect` on one line, shrunk to 60 % before
// they are cut.
void drawCentredRuns(QPainter &painter, const QRectF &rect, const QList<ColoredText> &runs, QFont font,
                     const ThemeManager &manager)
{
    double width = runsWidth(runs, QFontMetricsF(font));
    // Text 150 wide in 100 shrinks to about 0.67; text 200 wide stops at 0.6, is then about 120
    // wide, starts at the left edge and loses its end to the clip. The second test keeps an empty
    // value out of the division when the rectangle has a negative width.
    if (width > rect.width() && width > 0) {
        font = scaledFont(font, std::max(0.6, rect.width() / width));
        width = runsWidth(runs, QFontMetricsF(font));
    }
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    double x = rect.left() + std::max(0.0, (rect.width() - width) / 2);
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter.save();
    painter.setClipRect(rect);
    for (const ColoredText &run : runs) {
        painter.setPen(resolved(run.color, manager));
        painter.drawText(QPointF(x, baseline), run.text);
        x += metrics.horizontalAdvance(run.text);
    }
    painter.restore();
}

} // namespace

// --- GlobalActivityHeroPanel ---

GlobalActivityHeroPanel::GlobalActivityHeroPanel(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("globalActivityHeroGrid"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GlobalActivityHeroPanel::setCells(const QList<GlobalActivityHeroCell> &cells)
{
    QStringList parts;
    for (const GlobalActivityHeroCell &cell : cells) {
        QString value;
        for (const ColoredText &run : cell.value)
            value += run.text;
        // The label must not be empty, as at(0) reads its first character. "COMMITS" with the
        // value "12" is read out as "Commits 12".
        parts.append(cell.label.at(0) + cell.label.mid(1).toLower() + u' ' + value);
    }
    setAccessibleName(parts.join(QStringLiteral(", ")));
    if (cells == m_cells)
        return;
    m_cells = cells;
    // The values' sizes decide the rows' height.
    updateGeometry();
    update();
}

// One value font per cell in the cells' order, so paintEvent() can use a cell's index to find its
// font.
GlobalActivityHeroPanel::Fonts GlobalActivityHeroPanel::fonts() const
{
    Fonts fonts;
    fonts.label = sidebarFont(SidebarFontStyle::mono(7.5, QFont::Medium), this, m_manager);
    fonts.label.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    for (const GlobalActivityHeroCell &cell : m_cells)
        fonts.values.append(sidebarFont(SidebarFontStyle::mono(cell.valueSize, QFont::Black), this, m_manager));
    return fonts;
}

// The tallest value sets the height of both rows, which keeps them equal: a value 28 and a label 9
// high give 2 × 10 + 28 + 5 + 9 = 62.
double GlobalActivityHeroPanel::rowHeight(const Fonts &fonts) const
{
    double value = 0;
    for (const QFont &font : fonts.values)
        value = std::max(value, QFontMetricsF(font).height());
    return std::ceil(2 * cellVerticalPadding + value + cellSpacing + QFontMetricsF(fonts.label).height());
}

QSize GlobalActivityHeroPanel::sizeHint() const
{
    return {200, int(2 * rowHeight(fonts()) + 1)};
}

QSize GlobalActivityHeroPanel::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

bool GlobalActivityHeroPanel::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType()) {
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void GlobalActivityHeroPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HeroPanelStyle::paint(painter, rect(), m_manager);
    const Fonts f = fonts();
    const double row = rowHeight(f);
    const double cellWidth = (width() - 1) / 2.0;
    const QColor divider = RowPainting::withOpacity(m_manager.current().text1, 0.06);
    const QFontMetricsF labelMetrics(f.label);
    const QColor labelColor = m_manager.current().text3;

    for (qsizetype index = 0; index < m_cells.size() && index < 4; ++index) {
        const GlobalActivityHeroCell &cell = m_cells[index];
        // The column is the remainder and the row the whole quotient of index by 2, so index 2
        // starts the second row. The 1 added to each step leaves room for the dividers: at width
        // 201 the columns start at 0 and 101.
        const double x = (index % 2) * (cellWidth + 1);
        const double y = (index / 2) * (row + 1);
        const QRectF inner(x + cellHorizontalPadding, y + cellVerticalPadding, cellWidth - 2 * cellHorizontalPadding,
                           row - 2 * cellVerticalPadding);
        // What the padding, gap and label leave is at least the tallest value's height; smaller
        // values are centred in it, and the labels stay level across the row.
        const double valueHeight = inner.height() - cellSpacing - labelMetrics.height();
        drawCentredRuns(painter, QRectF(inner.left(), inner.top(), inner.width(), valueHeight), cell.value,
                        f.values.value(index), m_manager);
        painter.setFont(f.label);
        painter.setPen(labelColor);
        const QString label = labelMetrics.elidedText(cell.label, Qt::ElideRight, inner.width());
        painter.drawText(QRectF(inner.left(), inner.bottom() - labelMetrics.height(), inner.width(),
                                labelMetrics.height()),
                         Qt::AlignCenter, label);
    }
    // The upright divider is drawn in two pieces, each 8 short of its row's ends, so it doesn't
    // touch the level one: with rows of 62 it covers 8 to 54 and 71 to 117.
    painter.fillRect(QRectF(cellWidth, dividerInset, 1, row - 2 * dividerInset), divider);
    painter.fillRect(QRectF(cellWidth, row + 1 + dividerInset, 1, row - 2 * dividerInset), divider);
    painter.fillRect(QRectF(dividerInset, row, width() - 2 * dividerInset, 1), divider);
}

// --- GlobalActivityHeatStrip ---

GlobalActivityHeatStrip::GlobalActivityHeatStrip(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("globalActivityHeatStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GlobalActivityHeatStrip::setModel(const GlobalActivityHeatStripModel &model)
{
    setAccessibleName(model.title + model.total);
    if (model == m_model)
        return;
    m_model = model;
    // No updateGeometry() here: the height comes from the fonts and constants alone, whatever the
    // model holds.
    update();
}

QFont GlobalActivityHeatStrip::titleFont() const
{
    return sidebarFont(SidebarFontStyle::display(9, QFont::DemiBold), this, m_manager);
}

QFont GlobalActivityHeatStrip::axisFont() const
{
    return sidebarFont(SidebarFontStyle::mono(7.5), this, m_manager);
}

QSize GlobalActivityHeatStrip::sizeHint() const
{
    const double height = 2 * stripVerticalPadding + QFontMetricsF(titleFont()).height() + stripSpacing + barHeight
                          + stripSpacing + QFontMetricsF(axisFont()).height();
    return {200, int(std::ceil(height))};
}

QSize GlobalActivityHeatStrip::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

bool GlobalActivityHeatStrip::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType()) {
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

QList<QRectF> GlobalActivityHeatStrip::barRects() const
{
    QList<QRectF> rects;
    const qsizetype count = m_model.bars.size();
    // Returning here also avoids a division by zero below.
    if (count == 0)
        return rects;
    const double left = stripHorizontalPadding;
    const double available = width() - 2 * stripHorizontalPadding;
    // Bars share what the gaps leave: 7 bars have 6 gaps between them. In a strip too narrow for
    // its gaps the bars get width 0, not a negative one.
    const double barWidth = std::max(0.0, (available - (count - 1) * barSpacing) / count);
    const double top = stripVerticalPadding + QFontMetricsF(titleFont()).height() + stripSpacing;
    for (qsizetype index = 0; index < count; ++index)
        rects.append(QRectF(left + index * (barWidth + barSpacing), top, barWidth, barHeight));
    return rects;
}

void GlobalActivityHeatStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HeroPanelStyle::paint(painter, rect(), m_manager);
    const ThemeDefinition &theme = m_manager.current();
    const QRectF content = QRectF(rect()).adjusted(stripHorizontalPadding, stripVerticalPadding,
                                                   -stripHorizontalPadding, -stripVerticalPadding);

    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    painter.setFont(title);
    const double titleBaseline = content.top() + titleMetrics.ascent();
    // The title takes the room it needs first and the total is elided into the rest, starting
    // right where the title ends; the total's text must bring its own separator.
    const QString heading = titleMetrics.elidedText(m_model.title, Qt::ElideRight, content.width());
    painter.setPen(theme.text2);
    painter.drawText(QPointF(content.left(), titleBaseline), heading);
    const double totalX = content.left() + titleMetrics.horizontalAdvance(heading);
    painter.setPen(theme.text3);
    painter.drawText(QPointF(totalX, titleBaseline),
                     titleMetrics.elidedText(m_model.total, Qt::ElideRight, std::max(0.0, content.right() - totalX)));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QList<QRectF> bars = barRects();
    for (qsizetype index = 0; index < bars.size(); ++index) {
        // Colours are resolved while painting, so a new theme shows after a repaint without a new
        // model. barRects() gives one rectangle per bar, so the index fits both lists.
        painter.setBrush(m_model.bars[index].resolved(theme));
        painter.drawRoundedRect(bars[index], 3, 3);
    }

    const QFont axis = axisFont();
    const QFontMetricsF axisMetrics(axis);
    painter.setFont(axis);
    painter.setPen(theme.text3);
    const QRectF axisRect(content.left(), content.bottom() - axisMetrics.height(), content.width(),
                          axisMetrics.height());
    const qsizetype labels = m_model.axis.size();
    for (qsizetype index = 0; index < labels; ++index) {
        // The labels share one full-width rectangle and differ only in alignment, which suits up
        // to three: left, centre, right. A lone label goes left, as the first test wins.
        Qt::Alignment alignment = Qt::AlignVCenter;
        if (index == 0)
            alignment |= Qt::AlignLeft;
        else if (index == labels - 1)
            alignment |= Qt::AlignRight;
        else
            alignment |= Qt::AlignHCenter;
        painter.drawText(axisRect, int(alignment), m_model.axis[index]);
    }
}

} // namespace qm
