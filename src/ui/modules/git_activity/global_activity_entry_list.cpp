/*
 * Lays out and paints a column of small text entries whose parts and fonts depend on the list's
 * kind. place() turns one entry and a width into rectangles and fitted texts; both
 * heightForWidth() and paintEvent() go through it, so the measured height and the painted rows
 * agree. Fonts and the last measured height are kept between calls. New entries drop the height,
 * and a change of the sidebar's environment drops the fonts as well, so either one leads to a new
 * layout and repaint.
 */
#include "ui/modules/git_activity/global_activity_entry_list.h"

#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/modules/wrapped_text.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double dotSize = 4;
constexpr double dotTop = 4;
constexpr double columnGap = 6;

} // namespace

GlobalActivityEntryList::GlobalActivityEntryList(Kind kind, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_manager(manager)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void GlobalActivityEntryList::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    setAccessibleDescription(entryTexts().join(u'\n'));
    invalidate();
}

QStringList GlobalActivityEntryList::entryTexts() const
{
    QStringList texts;
    for (const Entry &entry : m_entries) {
        QStringList parts;
        // Empty parts are dropped so that no double spaces arise: tag "M", title "a.txt", no
        // trailing text and detail "+3 -1" give "M a.txt +3 -1".
        for (const QString &part : {entry.tag, entry.title, entry.trailing, entry.detail.value_or(QString())}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        texts.append(parts.join(QStringLiteral(" ")));
    }
    return texts;
}

const GlobalActivityEntryList::Fonts &GlobalActivityEntryList::fonts() const
{
    // Filled on first use and kept until event() resets it. Each list below runs title, trailing,
    // detail, tag; a default QFont() marks a part that place() leaves out for that kind.
    if (!m_fonts) {
        const auto mono = [this](double size, QFont::Weight weight) {
            return sidebarFont(SidebarFontStyle::mono(size, weight), this, m_manager);
        };
        Fonts fonts;
        switch (m_kind) {
        case Kind::recentFocuses:
            fonts = {mono(9, QFont::Medium), mono(8, QFont::Normal), mono(8, QFont::Normal), QFont()};
            break;
        case Kind::commits:
        case Kind::fileChanges:
            fonts = {mono(9, QFont::Normal), QFont(), mono(8, QFont::Normal), mono(8, QFont::Medium)};
            break;
        case Kind::recentCommits:
            fonts = {mono(9, QFont::Medium), mono(8, QFont::Normal),
                     sidebarFont(SidebarFontStyle::display(10), this, m_manager), mono(8, QFont::Normal)};
            break;
        }
        // Set after the switch, because assigning the four fonts as a list puts lineGap back to 0.
        fonts.lineGap = sidebarLineSpacing(this);
        m_fonts = fonts;
    }
    return *m_fonts;
}

// Coordinates count from the entry's own top; paintEvent() adds the offset. A dot, tag, trailing
// text or detail that the entry doesn't have keeps a null rectangle, which is how paintEvent()
// knows to skip it.
GlobalActivityEntryList::Placed GlobalActivityEntryList::place(const Entry &entry, double width) const
{
    const Fonts &f = fonts();
    Placed placed;
    switch (m_kind) {
    case Kind::recentFocuses: {
        const double line = std::max(RowPainting::lineHeight(f.title), RowPainting::lineHeight(f.trailing));
        const double trailingWidth = std::min(std::ceil(RowPainting::textWidth(f.trailing, entry.trailing)), width);
        // The time keeps its room and the label gives way: at width 200 with a time 40 wide, the
        // label gets 154 and the time starts at 160.
        const double titleWidth = std::max(0.0, width - trailingWidth - columnGap);
        placed.titleText = QFontMetricsF(f.title).elidedText(entry.title, Qt::ElideRight, titleWidth);
        placed.title = QRectF(0, 0, titleWidth, line);
        placed.trailingText = entry.trailing;
        placed.trailing = QRectF(width - trailingWidth, 0, trailingWidth, line);
        placed.height = line;
        if (entry.detail) {
            placed.detailText = *entry.detail;
            const double height = wrappedTextHeight(placed.detailText, f.detail, width, f.lineGap);
            placed.detail = QRectF(0, line + 2, width, height);
            placed.height = placed.detail.bottom();
        }
        break;
    }
    case Kind::commits:
    case Kind::fileChanges: {
        placed.dot = QRectF(0, dotTop, dotSize, dotSize);
        double x = dotSize + columnGap;
        if (m_kind == Kind::fileChanges) {
            // The name's column starts after the tag: with a tag 8 wide, x goes from 10 to 24, and
            // wrapped lines and the detail keep that indent.
            const double tagWidth = std::ceil(RowPainting::textWidth(f.tag, entry.tag));
            placed.tag = QRectF(x, 0, tagWidth, RowPainting::lineHeight(f.tag));
            x += tagWidth + columnGap;
        }
        // At least 1, so that wrapping is never asked for a zero or negative width in a very
        // narrow list.
        const double columnWidth = std::max(1.0, width - x);
        placed.titleText = entry.title;
        placed.title = QRectF(x, 0, columnWidth, wrappedTextHeight(entry.title, f.title, columnWidth, f.lineGap));
        placed.height = std::max(placed.title.bottom(), placed.tag.bottom());
        if (entry.detail) {
            placed.detailText = QFontMetricsF(f.detail).elidedText(*entry.detail, Qt::ElideRight, columnWidth);
            placed.detail = QRectF(x, placed.title.bottom() + 1, columnWidth, RowPainting::lineHeight(f.detail));
            placed.height = std::max(placed.height, placed.detail.bottom());
        }
        break;
    }
    case Kind::recentCommits: {
        const double line = std::max(RowPainting::lineHeight(f.title), RowPainting::lineHeight(f.trailing));
        const double tagWidth = std::min(std::ceil(RowPainting::textWidth(f.tag, entry.tag)), width);
        const double trailingWidth = std::ceil(RowPainting::textWidth(f.trailing, entry.trailing));
        // The title shrinks first, the trailing text next, the tag last. With a tag 40 and a
        // trailing text 50 wide, a width of 200 leaves the title up to 98; at width 90 the title
        // gets 0 and the trailing text is cut to 38.
        const double titleWidth = std::max(0.0, std::min(std::ceil(RowPainting::textWidth(f.title, entry.title)),
                                                         width - tagWidth - trailingWidth - 2 * columnGap));
        placed.titleText = QFontMetricsF(f.title).elidedText(entry.title, Qt::ElideRight, titleWidth);
        placed.title = QRectF(0, 0, titleWidth, line);
        const double trailingRoom = std::max(0.0, width - tagWidth - titleWidth - 2 * columnGap);
        placed.trailingText = QFontMetricsF(f.trailing).elidedText(entry.trailing, Qt::ElideRight, trailingRoom);
        placed.trailing = QRectF(titleWidth + columnGap, 0, std::min(trailingWidth, trailingRoom), line);
        placed.tag = QRectF(width - tagWidth, 0, tagWidth, line);
        placed.height = line;
        if (entry.detail) {
            // Cut to two lines before measuring, so the height covers what is drawn and not the
            // whole subject.
            placed.detailText = elidedToLines(*entry.detail, f.detail, width, 2);
            placed.detail = QRectF(0, line + 2, width, wrappedTextHeight(placed.detailText, f.detail, width, f.lineGap));
            placed.height = placed.detail.bottom();
        }
        break;
    }
    }
    return placed;
}

int GlobalActivityEntryList::heightForWidth(int width) const
{
    // Only the last width is remembered; another one measures every entry again. Gaps count
    // between entries: three entries 10 high need 3 × 10 + 2 × 6 = 42, and an empty list needs 0.
    if (width != m_heightWidth) {
        double height = 0;
        for (qsizetype index = 0; index < m_entries.size(); ++index)
            height += place(m_entries[index], width).height + (index ? entrySpacing : 0);
        m_heightWidth = width;
        m_height = int(std::ceil(height));
    }
    return m_height;
}

QSize GlobalActivityEntryList::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 200;
    return {200, heightForWidth(width)};
}

QSize GlobalActivityEntryList::minimumSizeHint() const
{
    return {40, 0};
}

void GlobalActivityEntryList::invalidate()
{
    // -1 matches no real width, so the next heightForWidth() measures again. It is set before
    // updateGeometry(), which makes the layout ask for the height.
    m_heightWidth = -1;
    updateGeometry();
    update();
}

void GlobalActivityEntryList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The new width may wrap texts differently. The layout is asked again only when the height it
    // gave differs from the height needed, so a fitting resize causes no further pass.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

bool GlobalActivityEntryList::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType()) {
        // Dropping only the height would measure again with the old fonts.
        m_fonts.reset();
        invalidate();
    }
    return QWidget::event(event);
}

void GlobalActivityEntryList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_manager.current();
    const Fonts &f = fonts();
    QColor dot = theme.green;
    dot.setAlphaF(float(dot.alphaF() * 0.8));
    const QColor titleColor = m_kind == Kind::recentCommits ? theme.green : theme.text2;
    const QColor tagColor = m_kind == Kind::fileChanges ? theme.green : theme.text3;
    const QColor detailColor = m_kind == Kind::recentCommits ? theme.text2 : theme.text3;
    const bool titleWraps = m_kind == Kind::commits || m_kind == Kind::fileChanges;

    double y = 0;
    for (const Entry &entry : m_entries) {
        // Entries outside the exposed area are placed too, because each one's height moves those
        // below it; only the drawing is skipped.
        const Placed placed = place(entry, width());
        const QRectF bounds(0, y, width(), placed.height);
        if (bounds.intersects(event->rect())) {
            painter.save();
            painter.translate(0, y);
            if (!placed.dot.isNull()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(dot);
                painter.drawEllipse(placed.dot);
            }
            if (!placed.tag.isNull()) {
                painter.setFont(f.tag);
                painter.setPen(tagColor);
                painter.drawText(placed.tag, int(Qt::AlignLeft | Qt::AlignVCenter), entry.tag);
            }
            painter.setPen(titleColor);
            if (titleWraps) {
                drawWrappedText(painter, placed.title, placed.titleText, f.title, f.lineGap);
            } else {
                painter.setFont(f.title);
                painter.drawText(placed.title, int(Qt::AlignLeft | Qt::AlignVCenter), placed.titleText);
            }
            if (!placed.trailing.isNull()) {
                painter.setFont(f.trailing);
                painter.setPen(theme.text3);
                painter.drawText(placed.trailing, int(Qt::AlignLeft | Qt::AlignVCenter), placed.trailingText);
            }
            if (!placed.detail.isNull()) {
                painter.setPen(detailColor);
                // These kinds cut the detail to one line in place(); the others wrap it, so they
                // need the same line gap here as in the measuring.
                if (m_kind == Kind::commits || m_kind == Kind::fileChanges) {
                    painter.setFont(f.detail);
                    painter.drawText(placed.detail, int(Qt::AlignLeft | Qt::AlignVCenter), placed.detailText);
                } else {
                    drawWrappedText(painter, placed.detail, placed.detailText, f.detail, f.lineGap);
                }
            }
            painter.restore();
        }
        y += placed.height + entrySpacing;
    }
}

} // namespace qm
