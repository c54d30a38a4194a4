/*
 * Shows one changed file as a clickable row, from a model and a set of fonts handed in by setters.
 * Two lazy caches stand between those inputs and the screen: the measures depend on texts and
 * fonts, the fitted path also on the width. A setter that changes something drops both, a resize
 * just the fitted path, and the next size hint or paint works them out again. Shaped texts come
 * from one table shared by the rows, so the widths measured are those of the very shapes that are
 * drawn.
 */
#include "ui/modules/git_status/git_status_file_row.h"

#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QPointer>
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

using RowPainting::withOpacity;

struct ShapedKey {
    QString text;
    QFont font;
    bool operator==(const ShapedKey &) const = default;
};

// Hashes the same two fields that operator== compares; a field added to the key belongs in both.
size_t qHash(const ShapedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font);
}

// Shaped once and drawn as often as the row paints. The shapes are shared between the
// rows: when a file comes or goes, the rows below it take their neighbours' names and
// the counts repeat, so a refresh shapes only the texts that are new.
// Owned by the application, so that the shapes go before the fonts they were made in.
class ShapedTexts : public QObject {
public:
    using QObject::QObject;
    QHash<ShapedKey, QStaticText> shapes;
};

QHash<ShapedKey, QStaticText> &sharedShapes()
{
    // The QPointer turns null when the application deletes the table, so a later call builds a new
    // one instead of reading a dead object.
    static QPointer<ShapedTexts> texts;
    if (!texts)
        texts = new ShapedTexts(QCoreApplication::instance());
    return texts->shapes;
}

// Returns a copy that shares its data with the table's entry. Rows keep such copies in their
// caches, so clearing the table does not take away a text still on show.
QStaticText staticText(const QString &text, const QFont &font)
{
    QHash<ShapedKey, QStaticText> &shapes = sharedShapes();
    ShapedKey key{text, font};
    if (const auto known = shapes.constFind(key); known != shapes.cend())
        return *known;
    // About the rows of a few large refreshes; an old text is rarely shown again.
    if (shapes.size() >= 2048)
        shapes.clear();
    // Plain text is set because the default format guesses: a file name that looks like markup
    // would be drawn as rich text.
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    // Lays the text out in `font` now, since callers read size() before anything is drawn. Drawing
    // has to use the same font, or the text is laid out again.
    shaped.prepare(QTransform(), font);
    shapes.insert(std::move(key), shaped);
    return shaped;
}

// Draws `text` in `font` centred on the line from `top` that is `height` high.
void drawCentred(QPainter &painter, double x, double top, double height, const QStaticText &text, const QFont &font)
{
    // drawStaticText places the top left corner, not the baseline, so half the spare height goes
    // above: a 13 high text on a 17 high line starts 2 below `top`.
    const double textHeight = QFontMetricsF(font).height();
    painter.setFont(font);
    painter.drawStaticText(QPointF(x, top + (height - textHeight) / 2), text);
}

} // namespace

GitStatusFileRowFonts GitStatusFileRowFonts::in(const QWidget *context, const ThemeManager &manager)
{
    // The values fill the struct by position: folder, name, counts, badge. Reordering its fields
    // would silently swap fonts.
    return {sidebarFont(SidebarFontStyle::mono(10, QFont::Normal), context, manager),
            sidebarFont(SidebarFontStyle::mono(10, QFont::DemiBold), context, manager),
            sidebarFont(SidebarFontStyle::mono(10, QFont::Medium), context, manager),
            sidebarFont(SidebarFontStyle::mono(9, QFont::Medium), context, manager)};
}

// The manager is kept by reference and read on every paint, so it must outlive the row.
GitStatusFileRow::GitStatusFileRow(const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager), m_fonts(GitStatusFileRowFonts::in(this, manager))
{
    setObjectName(QStringLiteral("gitStatusFileRow"));
    setFocusPolicy(Qt::NoFocus);
    // The fixed vertical policy holds the row at the height of sizeHint(), so a layout with spare
    // room does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GitStatusFileRow::invalidate()
{
    m_measures.reset();
    // No widget is -1 wide, so the next fitted() is sure to work the path out again.
    m_fitted.width = -1;
    // The height can change along with the content, as when a bar appears, so the layout has to
    // ask again; update() covers the case where the size stays the same.
    updateGeometry();
    update();
}

void GitStatusFileRow::setFonts(const GitStatusFileRowFonts &fonts)
{
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    invalidate();
}

void GitStatusFileRow::setRow(const GitStatusFileRowModel &row)
{
    // An equal model keeps the caches and asks for no repaint, which makes repeated refreshes
    // cheap.
    if (row == m_row)
        return;
    m_row = row;
    // Has to follow the assignment, since accessibleText() reads m_row.
    setAccessibleName(accessibleText());
    invalidate();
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

// Fills the cache on first use after invalidate(). The reference returned points into that cache
// and holds until the next invalidate().
const GitStatusFileRow::Measures &GitStatusFileRow::measures() const
{
    if (m_measures)
        return *m_measures;
    Measures measures;
    const QFontMetricsF name(m_fonts.name);
    measures.badgeHeight = QFontMetricsF(m_fonts.badge).height() + 2 * badgeVerticalPadding;
    measures.lineHeight =
        std::max(name.height(), m_row.badge ? measures.badgeHeight : QFontMetricsF(m_fonts.counts).height());
    // The shaped texts' widths, not a second shaping.
    if (m_row.badge) {
        measures.badge = staticText(*m_row.badge, m_fonts.badge);
        // Padding, dot, gap, text, padding: 18 plus the text, so a 40 wide text takes 58.
        // paintEvent places the parts by the same constants.
        measures.trailingWidth = 2 * badgeHorizontalPadding + badgeDot + badgeDotSpacing + measures.badge.size().width();
    } else {
        if (m_row.additions) {
            measures.additions = staticText(*m_row.additions, m_fonts.counts);
            measures.trailingWidth += measures.additions.size().width();
        }
        if (m_row.deletions) {
            measures.deletions = staticText(*m_row.deletions, m_fonts.counts);
            measures.trailingWidth += measures.deletions.size().width();
        }
        if (m_row.additions && m_row.deletions)
            measures.trailingWidth += countsSpacing;
    }
    m_measures = std::move(measures);
    return *m_measures;
}

const GitStatusFileRow::Fitted &GitStatusFileRow::fitted() const
{
    if (m_fitted.width == width())
        return m_fitted;
    const Measures &sizes = measures();
    Fitted fitted;
    fitted.width = width();
    Layout &layout = fitted.layout;
    // What the path may use: a 200 wide row with 40 of trailing text leaves 200 - 14 - 40 - 8 =
    // 138. A very narrow row gives 0, not a negative width.
    const double room = std::max(0.0, width() - 2 * horizontalInset - sizes.trailingWidth - nameGap);
    // The name keeps its room first; the folder takes what is left, cut at its start.
    layout.name = elidedLine(m_row.name.name, m_fonts.name, room,
                             m_row.name.folder.isEmpty() ? Qt::ElideMiddle : Qt::ElideRight);
    fitted.name = staticText(layout.name, m_fonts.name);
    // Measured from the name as cut: with 138 of room and a 90 wide name, the folder gets 48. With
    // nothing left it stays empty, its width stays 0 and the name starts at the inset.
    const double left = room - fitted.name.size().width();
    if (!m_row.name.folder.isEmpty() && left > 0) {
        layout.folder = elidedLine(m_row.name.folder, m_fonts.folder, left, Qt::ElideLeft);
        fitted.folder = staticText(layout.folder, m_fonts.folder);
        fitted.folderWidth = fitted.folder.size().width();
    }
    if (m_row.bar) {
        // The bar spans the row between the insets and ignores the trailing text: 186 in a 200
        // wide row, so a share of 0.5 is 93.
        const double track = std::max(0.0, width() - 2 * horizontalInset);
        layout.greenWidth = track * m_row.bar->first;
        layout.redWidth = track * m_row.bar->second;
    }
    m_fitted = std::move(fitted);
    return m_fitted;
}

GitStatusFileRow::Layout GitStatusFileRow::layoutNow() const
{
    return fitted().layout;
}

QSize GitStatusFileRow::sizeHint() const
{
    const Measures &sizes = measures();
    // A 16 high line gives 22, or 28 with the bar and its spacing.
    double height = 2 * verticalInset + sizes.lineHeight;
    if (m_row.bar)
        height += lineSpacing + barHeight;
    // The list gives every row its own width; the path is cut to what is left.
    const double width = 2 * horizontalInset + nameGap + sizes.trailingWidth;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize GitStatusFileRow::minimumSizeHint() const
{
    // A width of 0 lets a layout make the row narrower than its hint; fitted() then cuts the path.
    return QSize(0, sizeHint().height());
}

void GitStatusFileRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The measures do not depend on the width and are kept.
    m_fitted.width = -1;
}

void GitStatusFileRow::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit menuRequested(event->globalPos());
}

void GitStatusFileRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.5);
    const ThemeDefinition &theme = m_manager.current();
    const Measures &sizes = measures();
    const Fitted &path = fitted();
    const double lineTop = verticalInset;
    const double lineHeight = sizes.lineHeight;
    const double left = horizontalInset;
    // Never less than `left`, so the bar's track cannot get a negative width.
    const double right = std::max(left, width() - horizontalInset);

    painter.setPen(withOpacity(theme.text3, 0.6));
    drawCentred(painter, left, lineTop, lineHeight, path.folder, m_fonts.folder);
    painter.setPen(withOpacity(theme.text1, 0.9));
    drawCentred(painter, left + path.folderWidth, lineTop, lineHeight, path.name, m_fonts.name);

    double trailing = right - sizes.trailingWidth;
    if (m_row.badge) {
        const QColor status = Theme::gitStatusColor(m_row.entry.status, m_manager);
        const double height = sizes.badgeHeight;
        // The line is at least as high as the badge when there is one, so the capsule stays inside
        // it. A radius of half the height makes the ends round.
        const QRectF capsule(trailing, lineTop + (lineHeight - height) / 2, sizes.trailingWidth, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(status, 0.08));
        painter.drawRoundedRect(capsule, height / 2, height / 2);
        painter.setBrush(status);
        painter.drawEllipse(QRectF(capsule.left() + badgeHorizontalPadding, capsule.center().y() - badgeDot / 2,
                                   badgeDot, badgeDot));
        // The pen was switched off for the shapes, but text is drawn with it, so it has to be set
        // again.
        painter.setPen(status);
        drawCentred(painter, capsule.left() + badgeHorizontalPadding + badgeDot + badgeDotSpacing, capsule.top(), height,
                    sizes.badge, m_fonts.badge);
    } else {
        if (m_row.additions) {
            painter.setPen(theme.green);
            drawCentred(painter, trailing, lineTop, lineHeight, sizes.additions, m_fonts.counts);
            // Moves on by the same width and spacing that measures() added up, so the deletions
            // end at the right inset.
            trailing += sizes.additions.size().width() + countsSpacing;
        }
        if (m_row.deletions) {
            painter.setPen(theme.red);
            drawCentred(painter, trailing, lineTop, lineHeight, sizes.deletions, m_fonts.counts);
        }
    }

    if (m_row.bar) {
        const QRectF track(left, lineTop + lineHeight + lineSpacing, right - left, barHeight);
        QPainterPath shape;
        shape.addRoundedRect(track, 1.5, 1.5);
        painter.fillPath(shape, withOpacity(theme.text1, 0.06));
        // The clip gives the square fills the track's rounded ends. It stays on for the rest of
        // the painting, so anything drawn outside the bar must come before it.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(track.left(), track.top(), path.layout.greenWidth, barHeight), theme.green);
        painter.fillRect(QRectF(track.left() + path.layout.greenWidth, track.top(), path.layout.redWidth, barHeight),
                         withOpacity(theme.red, 0.85));
    }
}

} // namespace qm
