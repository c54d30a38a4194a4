/*
 * Paints one changed file directly, without child widgets, and lets QAbstractButton handle the
 * clicks. The model given to setRow() and the cached fonts are the only state; the height,
 * trailing width and elided texts are computed from them whenever needed. Size hints and painting
 * share the same measuring helpers, so a change to one of these affects both. What changes the
 * height must call updateGeometry(), while other changes need only a repaint.
 */
#include "ui/modules/git_status_file_row.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>

namespace qm {

namespace {

constexpr double badgeHorizontalPadding = 5;
constexpr double badgeVerticalPadding = 2;
constexpr double badgeDot = 5;
constexpr double badgeDotSpacing = 3;
constexpr double countsSpacing = 4;

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with opacity
// 0.6 ends at 0.3.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

GitStatusFileRow::GitStatusFileRow(const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("gitStatusFileRow"));
    setFocusPolicy(Qt::NoFocus);
    // The fixed vertical policy makes the layout use exactly the height from sizeHint(), which is
    // why height changes have to be announced.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateFonts();
}

void GitStatusFileRow::setRow(const GitStatusFileRowModel &row)
{
    // The fonts follow the theme's settings, which the card's refresh comes with.
    updateFonts();
    if (row == m_row)
        return;
    // Compared before m_row is overwritten. Only the presence of a bar or badge affects the
    // height: a change from "+12" to "+13" just repaints, while gaining a bar lays the row out
    // again.
    const bool heightChanged = row.bar.has_value() != m_row.bar.has_value() || row.badge.has_value() != m_row.badge.has_value();
    m_row = row;
    setAccessibleName(accessibleText());
    if (heightChanged)
        updateGeometry();
    update();
}

QString GitStatusFileRow::accessibleText() const
{
    QStringList trailing;
    if (m_row.additions)
        trailing.append(*m_row.additions);
    if (m_row.deletions)
        trailing.append(*m_row.deletions);
    if (m_row.badge)
        trailing.append(*m_row.badge);
    return m_row.entry.fileName + QStringLiteral(", ") + trailing.join(u' ');
}

void GitStatusFileRow::updateFonts()
{
    Fonts fonts{sidebarFont(SidebarFontSpec::mono(10, QFont::Normal), this, m_manager),
                sidebarFont(SidebarFontSpec::mono(10, QFont::DemiBold), this, m_manager),
                sidebarFont(SidebarFontSpec::mono(10, QFont::Medium), this, m_manager),
                sidebarFont(SidebarFontSpec::mono(9, QFont::Medium), this, m_manager)};
    // setRow() comes through here on each call, so equal fonts stop early and spare the card a new
    // layout.
    if (fonts.folder == m_fonts.folder && fonts.name == m_fonts.name && fonts.counts == m_fonts.counts
        && fonts.badge == m_fonts.badge)
        return;
    m_fonts = fonts;
    updateGeometry();
    update();
}

bool GitStatusFileRow::event(QEvent *event)
{
    // The fonts are resolved for this widget, so a new parent or a changed sidebar environment can
    // give different ones.
    if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        updateFonts();
    return QAbstractButton::event(event);
}

double GitStatusFileRow::badgeHeight() const
{
    return QFontMetricsF(m_fonts.badge).height() + 2 * badgeVerticalPadding;
}

double GitStatusFileRow::firstLineHeight() const
{
    const double text = QFontMetricsF(m_fonts.name).height();
    // The badge's padding can make it taller than the name: with a name height of 13 and a badge
    // text height of 12, the badge needs 12 + 2 * 2 = 16, and so does the line.
    return std::max(text, m_row.badge ? badgeHeight() : QFontMetricsF(m_fonts.counts).height());
}

double GitStatusFileRow::trailingWidth() const
{
    // A badge takes precedence over counts, as in paintEvent(). Its fixed parts add up to 2 * 5 +
    // 5 + 3 = 18, so a text 40 wide needs 58.
    if (m_row.badge) {
        return 2 * badgeHorizontalPadding + badgeDot + badgeDotSpacing
            + QFontMetricsF(m_fonts.badge).horizontalAdvance(*m_row.badge);
    }
    const QFontMetricsF metrics(m_fonts.counts);
    double width = 0;
    if (m_row.additions)
        width += metrics.horizontalAdvance(*m_row.additions);
    if (m_row.deletions)
        width += metrics.horizontalAdvance(*m_row.deletions);
    // The gap counts only between two texts: 30 and 18 wide make 52 together, while additions
    // alone stay at 30.
    if (m_row.additions && m_row.deletions)
        width += countsSpacing;
    return width;
}

GitStatusFileRow::Layout GitStatusFileRow::layoutNow() const
{
    Layout layout;
    // At a width of 200 with 52 of trailing text, 200 - 14 - 52 - 8 leaves 126 for the path. A
    // very narrow row gives zero, not a negative width.
    const double room = std::max(0.0, width() - 2 * horizontalInset - trailingWidth() - nameGap);
    if (m_row.name.folder.isEmpty()) {
        // With no folder to give way, the name is cut in the middle, which keeps its beginning and
        // its extension readable.
        layout.name = elidedLine(m_row.name.name, m_fonts.name, room, Qt::ElideMiddle);
    } else {
        // The name keeps its room first; the folder takes what is left, cut at its start.
        layout.name = elidedLine(m_row.name.name, m_fonts.name, room);
        // Measured on the name as shown: of 126, a name 90 wide leaves 36 for the folder. When
        // nothing is left the folder stays empty and is not painted.
        const double left = room - QFontMetricsF(m_fonts.name).horizontalAdvance(layout.name);
        if (left > 0)
            layout.folder = elidedLine(m_row.name.folder, m_fonts.folder, left, Qt::ElideLeft);
    }
    if (m_row.bar) {
        // The bar spans the full inner width, under the trailing text too. On a track of 186,
        // shares of 0.5 and 0.25 give 93 green and 46.5 red.
        const double track = std::max(0.0, width() - 2 * horizontalInset);
        layout.greenWidth = track * m_row.bar->first;
        layout.redWidth = track * m_row.bar->second;
    }
    return layout;
}

QSize GitStatusFileRow::sizeHint() const
{
    // With a line height of 13 the row is 6 + 13 = 19 high, or 25 with a bar. Fractions are
    // rounded up so that nothing is cut off.
    double height = 2 * verticalInset + firstLineHeight();
    if (m_row.bar)
        height += lineSpacing + barHeight;
    const double width = 2 * horizontalInset + QFontMetricsF(m_fonts.name).horizontalAdvance(m_row.entry.fileName)
        + nameGap + trailingWidth();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize GitStatusFileRow::minimumSizeHint() const
{
    // A minimum width of zero lets a narrow panel squeeze the row; layoutNow() then shortens the
    // texts. The height may not shrink.
    return QSize(0, sizeHint().height());
}

void GitStatusFileRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting keeps the event from reaching the parents, where the card would offer its own
    // menu.
    event->accept();
    emit menuRequested(event->globalPos());
}

void GitStatusFileRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity applies to everything drawn after it, so the whole row dims while
    // pressed.
    if (isDown())
        painter.setOpacity(0.5);
    const ThemeDefinition &theme = m_manager.current();
    const Layout layout = layoutNow();
    const double lineHeight = firstLineHeight();
    const QRectF line(horizontalInset, verticalInset, std::max(0.0, width() - 2 * horizontalInset), lineHeight);

    double x = line.left();
    if (!layout.folder.isEmpty()) {
        painter.setFont(m_fonts.folder);
        painter.setPen(withOpacity(theme.text3, 0.6));
        painter.drawText(QRectF(x, line.top(), line.right() - x, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, layout.folder);
        // The name starts right where the folder text ends, so the two read as one path despite
        // their different fonts.
        x += QFontMetricsF(m_fonts.folder).horizontalAdvance(layout.folder);
    }
    painter.setFont(m_fonts.name);
    painter.setPen(withOpacity(theme.text1, 0.9));
    painter.drawText(QRectF(x, line.top(), std::max(0.0, line.right() - x), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     layout.name);

    // Starts at the right edge minus the measured width, so the trailing part ends flush with the
    // line.
    double trailing = line.right() - trailingWidth();
    if (m_row.badge) {
        const QColor status = Theme::gitStatusColor(m_row.entry.status, m_manager);
        const double height = badgeHeight();
        const QRectF capsule(trailing, line.center().y() - height / 2, trailingWidth(), height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(status, 0.08));
        // A radius of half the height turns the rectangle into a capsule.
        painter.drawRoundedRect(capsule, height / 2, height / 2);
        painter.setBrush(status);
        painter.drawEllipse(QRectF(capsule.left() + badgeHorizontalPadding, capsule.center().y() - badgeDot / 2,
                                   badgeDot, badgeDot));
        painter.setFont(m_fonts.badge);
        painter.setPen(status);
        const double textLeft = capsule.left() + badgeHorizontalPadding + badgeDot + badgeDotSpacing;
        painter.drawText(QRectF(textLeft, capsule.top(), capsule.right() - textLeft, height),
                         Qt::AlignLeft | Qt::AlignVCenter, *m_row.badge);
    } else {
        painter.setFont(m_fonts.counts);
        const QFontMetricsF metrics(m_fonts.counts);
        // A missing count is skipped before the position moves, so deletions without additions
        // start at the trailing part's left edge.
        for (const auto &[text, color] : {std::pair{m_row.additions, theme.green}, std::pair{m_row.deletions, theme.red}}) {
            if (!text)
                continue;
            painter.setPen(color);
            // The extra 1 gives the text rectangle slack for fractional widths; the next position
            // uses the measured width without it.
            painter.drawText(QRectF(trailing, line.top(), metrics.horizontalAdvance(*text) + 1, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, *text);
            trailing += metrics.horizontalAdvance(*text) + countsSpacing;
        }
    }

    if (m_row.bar) {
        const QRectF track(horizontalInset, line.bottom() + lineSpacing, line.width(), barHeight);
        QPainterPath shape;
        shape.addRoundedRect(track, 1.5, 1.5);
        painter.fillPath(shape, withOpacity(theme.text1, 0.06));
        // The clip gives the square-cornered green and red fills the track's rounded ends. It
        // stays set, so anything painted after the bar would be clipped too.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(track.left(), track.top(), layout.greenWidth, barHeight), theme.green);
        painter.fillRect(QRectF(track.left() + layout.greenWidth, track.top(), layout.redWidth, barHeight),
                         withOpacity(theme.red, 0.85));
    }
}

} // namespace qm
