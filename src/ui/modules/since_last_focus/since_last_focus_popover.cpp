/*
 * Shows one kind of activity in a popup window whose arrow points at the cell it was opened from.
 * The constructor builds the frame and fills it once; popUp then positions it before showing it,
 * and setSummary refills it and positions it again if it is visible. Placement decides the side,
 * the arrow's position and the margins, and both the window mask and the painting derive their
 * outline from that state. Hiding reports the popover's kind, and closing deletes the widget.
 */
#include "ui/modules/since_last_focus/since_last_focus_popover.h"

#include "history/since_last_focus_texts.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_run_line.h"
#include "ui/kit/wrapped_text_list.h"
#include "ui/modules/since_last_focus/focus_activity_group_view.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

constexpr double cornerRadius = 10;
constexpr double arrowHalfWidth = 9;

// "Last 9:05 AM · Current 10:30 AM": the words in medium weight and text3, the times in
// text2, two spaces apart.
QList<TextRun> timesRuns(const SinceLastFocusSummary &summary, Date now)
{
    const auto word = [](const QString &text) {
        return TextRun::natural(text, SidebarFontStyle::mono(9, QFont::Medium), ThemeColor{ThemeColorRole::text3, 1});
    };
    const auto time = [now](Date date) {
        return TextRun::natural(focusEventTimeText(date, now), SidebarFontStyle::mono(9),
                                ThemeColor{ThemeColorRole::text2, 1});
    };
    // These first two runs are present in every result; fill relies on that when it asks for the
    // font of run 1.
    QList<TextRun> runs{word(QStringLiteral("Last")), time(summary.lastFocusedAt)};
    if (summary.currentFocusedAt) {
        runs << TextRun::natural(QStringLiteral("\u00B7"), SidebarFontStyle::mono(9), ThemeColor{ThemeColorRole::text3, 1})
             << word(QStringLiteral("Current")) << time(*summary.currentFocusedAt);
    }
    return runs;
}

} // namespace

SinceLastFocusPopover::SinceLastFocusPopover(const SinceLastFocusSummary &summary, SinceLastFocusPopoverKind kind,
                                             Date now, QWidget *anchor, const ThemeManager &manager)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint), m_manager(manager), m_kind(kind), m_anchor(anchor)
{
    setObjectName(QStringLiteral("sinceLastFocusPopover"));
    // The widget deletes itself once closed, so a pointer kept elsewhere is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(SinceLastFocus::popoverTitle(kind));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    // Ties the window's size to the layout's size hint, so new content or margins resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_title = new QLabel(SinceLastFocus::popoverTitle(kind), this);
    m_title->setObjectName(QStringLiteral("sinceLastFocusPopoverTitle"));
    setSidebarFont(m_title, SidebarFontStyle::display(12, QFont::DemiBold), manager);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text1, 1}, manager);
    column->addWidget(m_title);

    m_times = new TextRunLine(manager, this);
    m_times->setObjectName(QStringLiteral("sinceLastFocusPopoverTimes"));
    column->addWidget(m_times);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("sinceLastFocusPopoverBody"));
    // Keeps the body equally wide for each summary, so a refill changes its height only.
    m_body->setFixedWidth(contentWidth);
    auto *groups = new QVBoxLayout(m_body);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(8);
    column->addWidget(m_body);
    // Calls fill and not setSummary, which would return early for a summary equal to the still
    // default m_summary and leave the body blank.
    fill(summary, now);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SinceLastFocusPopover::setSummary(const SinceLastFocusSummary &summary, Date now)
{
    // An equal summary keeps the existing rows and their time texts, even if `now` has moved on.
    if (summary == m_summary)
        return;
    fill(summary, now);
    // The new content may be taller or shorter: the arrow stays at the cell.
    if (isVisible())
        place();
}

void SinceLastFocusPopover::fill(const SinceLastFocusSummary &summary, Date now)
{
    m_summary = summary;
    m_times->setRuns(timesRuns(summary, now));
    // Has to follow setRuns, because the space is measured in the font of run 1, the first time.
    m_times->setSpacing(2 * QFontMetricsF(m_times->runFont(1)).horizontalAdvance(QLatin1Char(' ')));

    QLayout *groups = m_body->layout();
    // takeAt hands over the layout item but deleting the item does not delete its widget, so both
    // are deleted here. The loop ends when takeAt returns null.
    while (QLayoutItem *item = groups->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old empty-state widget was deleted in the loop above, so the pointer must not outlive
    // it.
    m_empty = nullptr;
    const SinceLastFocus::PopoverBody content = SinceLastFocus::popoverBody(summary, m_kind);
    for (const SinceLastFocus::ActivityGroup &group : content.groups) {
        auto *view = new FocusActivityGroupView(group, now, m_manager, m_body);
        // A group named as the popover ("File Changes" under "File Changes") lists
        // under the popover's own title.
        view->titleLabel()->setVisible(group.title != SinceLastFocus::popoverTitle(m_kind));
        // Passes the signal on as the popover's own. The connections of earlier group views ended
        // when those views were deleted.
        connect(view, &FocusActivityGroupView::fileClicked, this, &SinceLastFocusPopover::fileClicked);
        groups->addWidget(view);
    }
    if (content.emptyMessage) {
        auto *empty = new WrappedTextList(
            {SidebarFontStyle::mono(9), ThemeColor{ThemeColorRole::text3, 1}, 0, std::nullopt, std::nullopt}, m_manager,
            m_body);
        empty->setObjectName(QStringLiteral("sinceLastFocusEmptyState"));
        empty->setItems({*content.emptyMessage});
        groups->addWidget(empty);
        m_empty = empty;
    }
}

void SinceLastFocusPopover::popUp()
{
    // Runs before show so that the window first appears at its place, with its mask set.
    place();
    show();
}

void SinceLastFocusPopover::place()
{
    if (!m_anchor)
        return;
    // The arrow's room goes on the side that points at the cell.
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    // Measures first with arrow room above and below, since the side is not known yet. The height
    // tested is therefore one arrowHeight larger than the final one, whichever side is chosen.
    layout()->setContentsMargins(padding, padding + arrowHeight, padding, padding + arrowHeight);
    adjustSize();
    const QScreen *screen = m_anchor->screen();
    // Without a screen a 4000 by 4000 area around the cell stands in, so the limits below still
    // work.
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.topLeft() - QPoint(2000, 2000), QSize(4000, 4000));
    // Above the cell is preferred. With the screen's top at 25 and a height of 250, a cell at 300
    // leaves 50 and the popover goes above; a cell at 200 gives -50 and it goes below.
    m_pointsDown = anchor.top() - height() >= available.top();
    const int margins = arrowHeight;
    layout()->setContentsMargins(padding, padding + (m_pointsDown ? 0 : margins), padding,
                                 padding + (m_pointsDown ? margins : 0));
    adjustSize();
    int x = anchor.center().x() - width() / 2;
    // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper bound
    // from falling below the lower one when the popover is wider than the screen, which std::clamp
    // does not allow.
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - width()));
    const int y = m_pointsDown ? anchor.top() - height() : anchor.bottom() + 1;
    move(x, y);
    // The arrow follows the cell's centre even when the window was pushed sideways, but its base
    // stays off the rounded corners. On a screen from 0 to 1919 with a width of 240, a centre at
    // 1915 moves x to 1680; the arrow would be at 235 and is held at 221.
    m_arrowX = std::clamp(double(anchor.center().x() - x), cornerRadius + arrowHalfWidth,
                          width() - cornerRadius - arrowHalfWidth);
    // Called directly because a changed side or arrow position can leave the size as it was, and
    // then no resize event comes.
    applyMask();
}

QRectF SinceLastFocusPopover::bodyRect() const
{
    // The rounded panel without the arrow's strip. It depends on m_pointsDown, so the mask and the
    // painting agree only if both are renewed after the side changes.
    return QRectF(rect()).adjusted(0, m_pointsDown ? 0 : arrowHeight, 0, m_pointsDown ? -arrowHeight : 0);
}

void SinceLastFocusPopover::applyMask()
{
    // Without a compositor a window is drawn whole: its shape cuts the corners and the
    // room beside the arrow away.
    QPainterPath shape;
    shape.addRoundedRect(bodyRect(), cornerRadius, cornerRadius);
    QPolygonF arrow;
    if (m_pointsDown) {
        // The base reaches one pixel into the panel, so simplified() can merge the two shapes into
        // one outline.
        const double base = bodyRect().bottom() - 1;
        arrow << QPointF(m_arrowX - arrowHalfWidth, base) << QPointF(m_arrowX, height()) << QPointF(m_arrowX + arrowHalfWidth, base);
    } else {
        const double base = bodyRect().top() + 1;
        arrow << QPointF(m_arrowX - arrowHalfWidth, base) << QPointF(m_arrowX, 0) << QPointF(m_arrowX + arrowHalfWidth, base);
    }
    shape.addPolygon(arrow);
    // The mask works in whole pixels, so the path is reduced to an integer polygon first.
    setMask(QRegion(shape.simplified().toFillPolygon().toPolygon()));
}

void SinceLastFocusPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyMask();
}

void SinceLastFocusPopover::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_manager.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel border on pixels and keeps it inside the window
    // and its mask.
    shape.addRoundedRect(bodyRect().adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    QPolygonF arrow;
    if (m_pointsDown) {
        // Lies exactly on the inset panel's lower edge, so the arrow joins it without a gap.
        const double base = bodyRect().bottom() - 0.5;
        arrow << QPointF(m_arrowX - arrowHalfWidth, base) << QPointF(m_arrowX, height() - 0.5)
              << QPointF(m_arrowX + arrowHalfWidth, base);
    } else {
        const double base = bodyRect().top() + 0.5;
        arrow << QPointF(m_arrowX - arrowHalfWidth, base) << QPointF(m_arrowX, 0.5) << QPointF(m_arrowX + arrowHalfWidth, base);
    }
    shape.addPolygon(arrow);
    painter.setBrush(theme.background);
    painter.setPen(QPen(theme.border, 1));
    // Merging the shapes removes the edge they share; otherwise the border would run across the
    // arrow's base.
    painter.drawPath(shape.simplified());
}

void SinceLastFocusPopover::mousePressEvent(QMouseEvent *event)
{
    // A press on the popover's own cell only closes it: not handed on, it cannot open
    // the popover again.
    if (!rect().contains(event->position().toPoint()) && m_anchor) {
        // Both sides are compared in global coordinates, because the cell lies in another window.
        const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
        if (anchor.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    // For a popup the base class closes the window on a press outside it, so the attribute has to
    // be set before this call.
    QWidget::mousePressEvent(event);
}

void SinceLastFocusPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Sent for each hide, whatever caused it, and before the deletion that closing brings. The
    // kind lets the receiver tell a late dismissal from that of the popover now open.
    emit dismissed(m_kind);
}

} // namespace qm
