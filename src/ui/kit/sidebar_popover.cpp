/*
 * Places a popup window beside an anchor rectangle and draws it as one outline of rounded body and
 * arrow. The placement is worked out by a free function from plain rectangles; the widget stores
 * the result and takes its margins, frame, mask and painting from it. Presenting, or swapping the
 * content while visible, runs the placement again. A flag held during a requested hide separates
 * it from other hides, which are announced.
 */
#include "ui/kit/sidebar_popover.h"

#include "ui/kit/themed_window_chrome.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

PopoverPlacement popoverPlacement(const QRect &anchor, const QSize &size, const QRect &screen, int arrowLength)
{
    PopoverPlacement placement;
    const int width = size.width() + arrowLength;
    // With a content width of 200 and an arrow of 8, an anchor at x 300 puts the popover at 92. An
    // anchor at x 100 would give -108, off a screen that starts at 0, so the other edge is used.
    int x = anchor.left() - width;
    if (x >= screen.left()) {
        placement.arrowEdge = PopoverPlacement::ArrowEdge::trailing;
    } else {
        // No room before the anchor: beside its other edge, kept on the screen.
        placement.arrowEdge = PopoverPlacement::ArrowEdge::leading;
        // QRect::right() is the last column inside the rectangle, hence the + 1 on both. The left
        // limit is applied last, so a popover wider than the screen keeps its left edge visible.
        x = std::max(screen.left(), std::min(anchor.right() + 1, screen.right() + 1 - width));
    }
    const int centre = anchor.top() + anchor.height() / 2;
    int y = centre - size.height() / 2;
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - size.height()));
    placement.frame = QRect(x, y, width, size.height());
    const int margin = SidebarPopover::arrowHalfWidth + 4;
    // The tip follows the anchor's centre but stays 13 from the top and bottom. For a height of
    // 100, a popover pushed down to y 0 for a centre at 10 gets its tip at 13. Below a height of
    // 26 both bounds become half the height, which keeps them in order for std::clamp.
    placement.arrowY = std::clamp(centre - y, std::min(margin, size.height() / 2), std::max(size.height() - margin, size.height() / 2));
    return placement;
}

SidebarPopover::SidebarPopover(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_manager(manager)
{
    setObjectName(QStringLiteral("sidebarPopover"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from imposing size limits on the window, whose size comes from place().
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SidebarPopover::setContent(QWidget *content)
{
    // Without this return, setting the same widget again would delete it and then add it.
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
    if (isVisible())
        place();
}

void SidebarPopover::present(const QRect &anchor)
{
    m_anchor = anchor;
    // Runs before show(), so the window appears at its final place.
    place();
    if (!isVisible())
        show();
    raise();
}

void SidebarPopover::withdraw()
{
    if (!isVisible())
        return;
    // hide() delivers the hide event before it returns, so hideEvent sees the flag set.
    m_withdrawing = true;
    hide();
    m_withdrawing = false;
}

QSize SidebarPopover::contentSize() const
{
    if (!m_content)
        return {0, 0};
    // A content of fixed width keeps it, however wide its hint; its height then follows
    // that width (wrapped text, flowing chips).
    QSize size = m_content->sizeHint().expandedTo(m_content->minimumSize()).boundedTo(m_content->maximumSize());
    if (m_content->hasHeightForWidth()) {
        const int height = m_content->heightForWidth(size.width());
        if (height >= 0)
            size.setHeight(std::clamp(height, m_content->minimumHeight(), m_content->maximumHeight()));
    }
    return size;
}

void SidebarPopover::place()
{
    const QSize size = contentSize();
    QScreen *screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size);
    // The order matters from here: shape() reads m_placement and the widget's rectangle, so both
    // must be up to date before the mask is made.
    m_placement = popoverPlacement(m_anchor, size, area, arrowLength);
    const bool arrowBefore = m_placement.arrowEdge == PopoverPlacement::ArrowEdge::leading;
    layout()->setContentsMargins(arrowBefore ? arrowLength : 0, 0, arrowBefore ? 0 : arrowLength, 0);
    setGeometry(m_placement.frame);
    // Without a compositor the window is opaque: the mask gives it its shape.
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
    update();
}

QPainterPath SidebarPopover::shape() const
{
    const bool arrowBefore = m_placement.arrowEdge == PopoverPlacement::ArrowEdge::leading;
    const QRectF body = QRectF(rect()).adjusted(arrowBefore ? arrowLength : 0, 0, arrowBefore ? 0 : -arrowLength, 0);
    QPainterPath path;
    path.addRoundedRect(body, cornerRadius, cornerRadius);
    const double y = m_placement.arrowY;
    QPainterPath arrow;
    if (arrowBefore) {
        // The arrow's base lies 1 inside the body, so the two overlap and unite into a single
        // outline with no border line between them.
        arrow.moveTo(body.left() + 1, y - arrowHalfWidth);
        arrow.lineTo(0, y);
        arrow.lineTo(body.left() + 1, y + arrowHalfWidth);
    } else {
        arrow.moveTo(body.right() - 1, y - arrowHalfWidth);
        arrow.lineTo(width(), y);
        arrow.lineTo(body.right() - 1, y + arrowHalfWidth);
    }
    arrow.closeSubpath();
    return path.united(arrow);
}

void SidebarPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_manager.current();
    const QPainterPath path = shape();
    painter.fillPath(path, windowCanvasColor(theme.prefersDark));
    painter.setPen(QPen(theme.border, 1));
    painter.drawPath(path);
}

void SidebarPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Reports any hide that did not come through withdraw(), a direct hide() included.
    if (!m_withdrawing)
        emit dismissed();
}

} // namespace qm
