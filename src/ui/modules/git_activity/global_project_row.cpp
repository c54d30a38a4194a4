/*
 * Paints a project's summary as a clickable header and adds the detail below it while the project
 * is expanded. The owner passes in model, fonts and expanded state together; the row hands the
 * first part to its header, then creates, updates or deletes the detail to match. Clicks and menu
 * choices leave as signals carrying the project path, and nothing expands or hides until the owner
 * answers with a new state. The header has two layouts, one for projects with a dirty header and
 * one for the rest, and its height calculation and its painters must use the same gaps and line
 * heights.
 */
#include "ui/modules/git_activity/global_project_row.h"

#include "ui/kit/context_menu.h"
#include "ui/kit/disclosure_chevron.h"
#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/modules/git_activity/global_project_detail.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

constexpr double chevronSize = 7;
constexpr double pillHorizontalPadding = 6;
constexpr double pillVerticalPadding = 3;

// Rounds each run up on its own, so the reserved width is never less than the sum of the measured
// runs: 20.3 and 14.6 reserve 21 + 15 = 36.
double runsAdvance(const QFont &font, const QList<ColoredText> &runs)
{
    double width = 0;
    for (const ColoredText &run : runs)
        width += std::ceil(RowPainting::textWidth(font, run.text));
    return width;
}

// Draws `text` from `x` on `baseline`, cut at `maxWidth`; returns its width.
double drawText(QPainter &painter, const QFont &font, const QColor &color, double x, double baseline,
                const QString &text, double maxWidth, Qt::TextElideMode mode = Qt::ElideRight)
{
    const QFontMetricsF metrics(font);
    // Callers subtract neighbouring columns from the available width and may end up below zero in
    // a narrow panel; that counts as no room.
    const QString shown = metrics.elidedText(text, mode, std::max(0.0, maxWidth));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), shown);
    // Measures the text as drawn, after any cut, so a caller can place the next run directly
    // behind it.
    return metrics.horizontalAdvance(shown);
}

} // namespace

// Resolves all the fonts of a row in one go for the given widget. The values are assigned by
// position, so their order here must follow the order of the fields.
GlobalProjectRowFonts GlobalProjectRowFonts::in(const QWidget *context, const ThemeManager &manager)
{
    const auto mono = [&](double size, QFont::Weight weight) {
        return sidebarFont(SidebarFontStyle::mono(size, weight), context, manager);
    };
    return {mono(11, QFont::Medium),  mono(9, QFont::Normal),   mono(10, QFont::DemiBold),
            mono(9, QFont::Normal),   mono(9, QFont::DemiBold), mono(9, QFont::DemiBold),
            mono(10, QFont::Normal)};
}

// --- GlobalProjectRowHeader ---

GlobalProjectRowHeader::GlobalProjectRowHeader(const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager), m_fonts(GlobalProjectRowFonts::in(this, manager))
{
    setObjectName(QStringLiteral("globalProjectRowHeader"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes over the model and the expanded state, rebuilds the accessible texts from the same strings
// that are painted, and requests a new layout only when the height can differ.
void GlobalProjectRowHeader::setRow(const GlobalProjectRowModel &row, bool expanded)
{
    if (row == m_row && expanded == m_expanded)
        return;
    // Must be worked out before m_row is overwritten. Apart from the fonts, the height depends
    // only on the kind of header and on whether there is a pill, so a new text or colour needs
    // just a repaint.
    const bool heightChanges = row.dirtyHeader != m_row.dirtyHeader || row.pill.has_value() != m_row.pill.has_value();
    m_row = row;
    m_expanded = expanded;
    QStringList parts{row.projectName};
    if (row.dirtyHeader) {
        parts << row.dirtyText << row.branchText << row.fileCountText << row.lastFocusText << row.focusedText;
    } else {
        QString change;
        // The change line is split into runs for colouring only; a screen reader gets it as one
        // piece.
        for (const ColoredText &run : row.changeLine)
            change += run.text;
        parts << row.commitText.text << change << row.lastFocusText;
        if (row.pill)
            parts << QStringLiteral("focused ") + row.pill->text;
    }
    setAccessibleName(parts.join(QStringLiteral(", ")));
    setAccessibleDescription(expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    if (heightChanges)
        updateGeometry();
    update();
}

void GlobalProjectRowHeader::setFonts(const GlobalProjectRowFonts &fonts)
{
    // GlobalProjectRow::setRow() passes the fonts on every update, so the equal case has to cost
    // neither a layout pass nor a repaint.
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    updateGeometry();
    update();
}

// Repeats the vertical arithmetic of the painters, so a gap changed there must change here too.
// Dirty header: with line heights of 14 for the name, 13 for the dirty title and 12 for the other
// lines, the result is 14 + 3 + 12 + 3 + 12 = 44. Standard header: the tallest of the left column,
// the right column and the pill decides the line, and a pill adds room for the bar below it.
double GlobalProjectRowHeader::contentHeight() const
{
    const GlobalProjectRowFonts &f = m_fonts;
    if (m_row.dirtyHeader)
        return std::max(RowPainting::lineHeight(f.name), RowPainting::lineHeight(f.dirtyTitle)) + 3 + RowPainting::lineHeight(f.dirtyLine) + 3
               + RowPainting::lineHeight(f.dirtyLine);
    const double left = RowPainting::lineHeight(f.name) + 2 + RowPainting::lineHeight(f.last);
    const double right = std::max(RowPainting::lineHeight(f.commits), chevronSize) + 2 + RowPainting::lineHeight(f.change);
    const double pill = m_row.pill ? RowPainting::lineHeight(f.pill) + 2 * pillVerticalPadding : 0;
    const double line = std::max({left, right, pill});
    return line + (m_row.pill ? barGap + barHeight : 0);
}

QSize GlobalProjectRowHeader::sizeHint() const
{
    return {200, int(std::ceil(contentHeight()))};
}

QSize GlobalProjectRowHeader::minimumSizeHint() const
{
    // The width may shrink to 60 because the painters cut the leading texts; the height may not,
    // as no line is ever dropped.
    return {60, sizeHint().height()};
}

// Gives the same length that paintStandard() fills: with 200 left after the trailing padding and a
// fraction of 0.25, it is 50. A dirty header paints no bar, so it has no value even if the model
// carries a fraction.
std::optional<double> GlobalProjectRowHeader::focusFillWidth() const
{
    if (!m_row.focusFraction || m_row.dirtyHeader)
        return std::nullopt;
    return (width() - trailingPadding) * *m_row.focusFraction;
}

void GlobalProjectRowHeader::paintChevron(QPainter &painter, const QRectF &rect) const
{
    // Only the centre of the rectangle is used; the size of the arrow comes from chevronSize.
    paintDisclosureChevron(painter, rect.center(), chevronSize, m_manager.current().text3, m_expanded);
}

// Places the parts from right to left: the pill and the right column take the width they measure,
// and the project name and last focus get what remains. `width` is the parameter, already reduced
// by the trailing padding, and not the widget's own width.
void GlobalProjectRowHeader::paintStandard(QPainter &painter, double width) const
{
    const ThemeDefinition &theme = m_manager.current();
    const GlobalProjectRowFonts &f = m_fonts;
    const QFontMetricsF name(f.name), last(f.last), commits(f.commits), change(f.change), pill(f.pill);
    // Removes the part contentHeight() added for the bar, leaving the height in which the pill and
    // both columns are centred.
    const double line = contentHeight() - (m_row.pill ? barGap + barHeight : 0);

    // The pill at the trailing end, then the right column before it, then the left one.
    double right = width;
    if (m_row.pill) {
        const double pillWidth = std::ceil(RowPainting::textWidth(f.pill, m_row.pill->text)) + 2 * pillHorizontalPadding;
        const double pillHeight = RowPainting::lineHeight(f.pill) + 2 * pillVerticalPadding;
        const QRectF box(right - pillWidth, (line - pillHeight) / 2, pillWidth, pillHeight);
        const bool active = m_row.pill->active;
        painter.setPen(Qt::NoPen);
        painter.setBrush(RowPainting::withOpacity(theme.green, active ? 0.12 : 0.05));
        painter.drawRoundedRect(box, 6, 6);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(RowPainting::withOpacity(theme.green, active ? 0.25 : 0.08), 1));
        // A pen 1 wide is drawn half on each side of its path. Moving the path in by 0.5 keeps the
        // border inside the filled box, and the radius shrinks by the same 0.5 to stay parallel
        // with the fill.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
        drawText(painter, f.pill, active ? theme.green : theme.text3, box.left() + pillHorizontalPadding,
                 box.top() + pillVerticalPadding + pill.ascent(), m_row.pill->text, pillWidth);
        // The next column ends 8 before the pill. With a width of 200 and pill text of 30.2, the
        // pill is 31 + 12 = 43 wide, its left edge is at 157 and the column ends at 149.
        right = box.left() - 8;
    }
    // The commit text, a gap of 5 and the chevron: a text 40 wide needs 40 + 5 + 7 = 52.
    const double commitWidth = std::ceil(RowPainting::textWidth(f.commits, m_row.commitText.text)) + 5 + chevronSize;
    const double changeWidth = runsAdvance(f.change, m_row.changeLine);
    const double rightWidth = std::max(commitWidth, changeWidth);
    const double rightHeight = std::max(RowPainting::lineHeight(f.commits), chevronSize) + 2 + RowPainting::lineHeight(f.change);
    const double rightTop = (line - rightHeight) / 2;
    const double firstLine = std::max(RowPainting::lineHeight(f.commits), chevronSize);
    drawText(painter, f.commits, m_row.commitText.color.resolved(theme), right - commitWidth,
             rightTop + (firstLine - commits.height()) / 2 + commits.ascent(), m_row.commitText.text, commitWidth);
    paintChevron(painter, QRectF(right - chevronSize, rightTop + (firstLine - chevronSize) / 2, chevronSize, chevronSize));
    // Starting at the reserved width before the edge aligns the runs to the right as a group,
    // while they are drawn from left to right.
    double x = right - changeWidth;
    const double changeBaseline = rightTop + firstLine + 2 + change.ascent();
    for (const ColoredText &run : m_row.changeLine)
        x += drawText(painter, f.change, run.color.resolved(theme), x, changeBaseline, run.text, changeWidth);

    // What is left after the right column and a gap of 8. If that column ends at 149 and is 52
    // wide, the name gets 149 - 52 - 8 = 89 and is cut beyond it. Both left lines share this
    // limit.
    const double leftWidth = std::max(0.0, right - rightWidth - 8);
    const double leftHeight = RowPainting::lineHeight(f.name) + 2 + RowPainting::lineHeight(f.last);
    const double leftTop = (line - leftHeight) / 2;
    drawText(painter, f.name, theme.text1, 0, leftTop + name.ascent(), m_row.projectName, leftWidth);
    drawText(painter, f.last, theme.text3, 0, leftTop + RowPainting::lineHeight(f.name) + 2 + last.ascent(), m_row.lastFocusText,
             leftWidth);

    if (m_row.focusFraction) {
        const QRectF track(0, line + barGap, width, barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(RowPainting::withOpacity(theme.text1, 0.06));
        painter.drawRoundedRect(track, 2, 2);
        // A fraction from 0 to 1 keeps the fill within the track. At 0 only the faint track is
        // drawn.
        const double fill = width * *m_row.focusFraction;
        if (fill > 0) {
            // The gradient runs over the filled part and not the whole track, so the bar reaches
            // full green at its end however short it is.
            QLinearGradient gradient(track.topLeft(), QPointF(fill, track.top()));
            gradient.setColorAt(0, RowPainting::withOpacity(theme.green, 0.6));
            gradient.setColorAt(1, theme.green);
            painter.setBrush(gradient);
            painter.drawRoundedRect(QRectF(0, track.top(), fill, barHeight), 2, 2);
        }
    }
}

// Draws three lines, each with a trailing text that keeps its full width and a leading text cut to
// fit before it. The gaps of 3 between the lines are the ones contentHeight() counts.
void GlobalProjectRowHeader::paintDirty(QPainter &painter, double width) const
{
    const ThemeDefinition &theme = m_manager.current();
    const GlobalProjectRowFonts &f = m_fonts;
    const QFontMetricsF name(f.name), dirty(f.dirtyTitle), line(f.dirtyLine);

    // Line 1: the name, then the dirty text and the chevron at the trailing end.
    const double firstBaseline = std::max(name.ascent(), dirty.ascent());
    const double dirtyWidth = std::ceil(RowPainting::textWidth(f.dirtyTitle, m_row.dirtyText));
    const double groupWidth = dirtyWidth + 6 + chevronSize;
    drawText(painter, f.dirtyTitle, theme.orange, width - groupWidth, firstBaseline, m_row.dirtyText, dirtyWidth);
    // The chevron's box stands on the baseline, so its centre lies half its size above it.
    paintChevron(painter, QRectF(width - chevronSize, firstBaseline - chevronSize, chevronSize, chevronSize));
    drawText(painter, f.name, theme.text1, 0, firstBaseline, m_row.projectName, width - groupWidth - 6);

    // Lines 2 and 3: the branch and the file count; the last focus and the focus time.
    const double first = std::max(RowPainting::lineHeight(f.name), RowPainting::lineHeight(f.dirtyTitle));
    const double secondBaseline = first + 3 + line.ascent();
    const double countWidth = std::ceil(RowPainting::textWidth(f.dirtyLine, m_row.fileCountText));
    drawText(painter, f.dirtyLine, theme.text2, width - countWidth, secondBaseline, m_row.fileCountText, countWidth);
    // A long branch name loses its middle, keeping the prefix and the ending that tell branches
    // apart. It stops 8 before the file count.
    drawText(painter, f.dirtyLine, theme.orange, 0, secondBaseline, m_row.branchText, width - countWidth - 8,
             Qt::ElideMiddle);
    const double thirdBaseline = secondBaseline + RowPainting::lineHeight(f.dirtyLine) + 3;
    const double focusedWidth = std::ceil(RowPainting::textWidth(f.dirtyLine, m_row.focusedText));
    drawText(painter, f.dirtyLine, theme.text2, width - focusedWidth, thirdBaseline, m_row.focusedText, focusedWidth);
    drawText(painter, f.dirtyLine, theme.text2, 0, thirdBaseline, m_row.lastFocusText, width - focusedWidth - 8);
}

void GlobalProjectRowHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.5);
    // Both painters receive the width without the trailing padding, the same base focusFillWidth()
    // uses.
    const double width = this->width() - trailingPadding;
    if (m_row.dirtyHeader)
        paintDirty(painter, width);
    else
        paintStandard(painter, width);
}

void GlobalProjectRowHeader::contextMenuEvent(QContextMenuEvent *event)
{
    // The header only passes on the position; the row around it builds the menu, because it owns
    // the signals the actions emit.
    emit menuRequested(event->globalPos());
    event->accept();
}

// --- GlobalProjectRow ---

GlobalProjectRow::GlobalProjectRow(SidebarRootState &root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("globalProjectRow"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 5, 6, 5);
    m_layout->setSpacing(6);
    m_header = new GlobalProjectRowHeader(root.theme(), this);
    m_layout->addWidget(m_header);
    // A click asks for a change and does not make one. The header keeps its state until the owner
    // calls setRow() with the new value.
    connect(m_header, &QAbstractButton::clicked, this, [this] { emit toggled(projectPath()); });
    connect(m_header, &GlobalProjectRowHeader::menuRequested, this, &GlobalProjectRow::showMenu);
}

// Brings the header and the detail in line with the given state, and keeps the rule that m_detail
// exists exactly while the row is expanded. The detail model comes as a function, so it is
// computed only for expanded rows.
void GlobalProjectRow::setRow(const GlobalProjectRowModel &row, const GlobalProjectRowFonts &fonts, bool expanded,
                              const std::function<GlobalProjectDetailModel()> &detail)
{
    // Read before the header takes the new state, since the header is the only place it is kept.
    const bool wasExpanded = m_header->isExpanded();
    m_header->setFonts(fonts);
    m_header->setRow(row, expanded);
    setAccessibleName(row.projectName);
    if (expanded) {
        if (!m_detail) {
            m_detail = new GlobalProjectDetail(m_root, this);
            m_detail->setContentsMargins(10, 0, 0, 0);
            m_layout->addWidget(m_detail);
        }
        m_detail->setModel(detail());
    } else if (m_detail) {
        // A collapsed row holds no detail widgets. The next expansion builds a fresh detail and
        // fills it at once through setModel().
        delete std::exchange(m_detail, nullptr);
    }
    // The background behind header and detail is painted by this widget and depends on the
    // expanded state, so the header's own repaint is not enough.
    if (wasExpanded != expanded)
        update();
}

void GlobalProjectRow::paintEvent(QPaintEvent *)
{
    // A collapsed row has no background of its own and shows whatever lies behind it.
    if (!m_header->isExpanded())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(RowPainting::withOpacity(m_root.theme().current().text1, 0.045));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void GlobalProjectRow::contextMenuEvent(QContextMenuEvent *event)
{
    // The detail has no menu, and the card's own does not stand in for one.
    event->accept();
}

void GlobalProjectRow::showMenu(const QPoint &globalPosition)
{
    showContextMenu(*this, globalPosition, [this](QMenu &menu) {
        menu.setObjectName(QStringLiteral("globalProjectRowMenu"));
        // Copied when the menu is built, so the action hides the project the menu was opened for
        // even if setRow() has put another one in this row by the time it is chosen.
        const QString path = projectPath();
        connect(menu.addAction(m_header->row().hideTitle), &QAction::triggered, this,
                [this, path] { emit hideRequested(path); });
        connect(menu.addAction(QStringLiteral("Edit Project Visibility")), &QAction::triggered, this,
                &GlobalProjectRow::editVisibilityRequested);
    });
}

} // namespace qm
