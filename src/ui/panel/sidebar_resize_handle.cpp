/*
 * Turns mouse events filtered from the window into begin, move and end calls on m_drag, which does
 * the resizing. Showing the handle installs the filter and hiding it removes it, so the filter
 * follows the handle's visibility. m_isDragging ties the steps together: a press sets it, moves
 * and releases are ignored without it, and finishDrag clears it. Each drag pushes one override
 * cursor, which must be popped exactly once, by finishDrag or by the destructor.
 */
#include "ui/panel/sidebar_resize_handle.h"

#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

namespace qm {

SidebarResizeHandle::SidebarResizeHandle(SidebarPanelController *controller, SidebarResizeHandleKind kind,
                                         QWidget *parent)
    : QWidget(parent), m_drag(controller, kind)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(kind.cursorShape());
}

SidebarResizeHandle::~SidebarResizeHandle()
{
    if (m_isDragging)
        QGuiApplication::restoreOverrideCursor();
}

void SidebarResizeHandle::setKind(const SidebarResizeHandleKind &kind)
{
    m_drag.setKind(kind);
    setCursor(kind.cursorShape());
}

double SidebarResizeHandle::hitMargin() const
{
    return m_drag.controller() ? kind().hitMargin() : 10;
}

QRectF SidebarResizeHandle::expandedHitRect() const
{
    const double margin = hitMargin();
    // With a margin of 10, a strip 6 wide and 100 high takes presses in an area 26 by 120.
    return QRectF(rect()).adjusted(-margin, -margin, margin, margin);
}

// The filter lives while the handle is shown in a window; a hidden handle takes nothing.
void SidebarResizeHandle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow(window()->windowHandle());
}

void SidebarResizeHandle::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The release can no longer arrive once the filter is gone, so an open drag is ended before
    // the window is let go.
    if (m_isDragging)
        finishDrag();
    watchWindow(nullptr);
}

void SidebarResizeHandle::watchWindow(QWindow *window)
{
    // Showing the handle again in the same window must not install the filter anew.
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

std::optional<QPointF> SidebarResizeHandle::pointerLocation(const QPointF &globalPosition) const
{
    SidebarPanelController *controller = m_drag.controller();
    if (!controller || !m_window)
        return std::nullopt;
    return controller->screens().placementPoint(globalPosition);
}

std::optional<QRectF> SidebarResizeHandle::windowFrame() const
{
    if (const auto *panel = qobject_cast<const SidebarPanel *>(window()))
        return panel->frame();
    return std::nullopt;
}

void SidebarResizeHandle::finishDrag()
{
    m_isDragging = false;
    m_drag.end();
    QGuiApplication::restoreOverrideCursor();
}

bool SidebarResizeHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_isDragging)
            return false;
        // The event's position is relative to the window, while the hit area is in the handle's
        // own coordinates.
        const QPointF local = mapFrom(window(), mouse->position());
        if (!expandedHitRect().contains(local))
            return false;
        m_isDragging = true;
        // Either value may be empty, when the controller is gone or the window is not a
        // SidebarPanel. The drag still starts, so its events are consumed.
        m_drag.begin(pointerLocation(mouse->globalPosition()), windowFrame());
        // The cursor stays right while the pointer leaves the thin handle.
        QGuiApplication::setOverrideCursor(m_drag.controller() ? kind().cursorShape() : Qt::ArrowCursor);
        return true;
    }
    case QEvent::MouseMove:
        if (!m_isDragging)
            return false;
        m_drag.move(pointerLocation(static_cast<QMouseEvent *>(event)->globalPosition()));
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing another button neither ends the drag nor is consumed.
        if (!m_isDragging || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        finishDrag();
        return true;
    default:
        return false;
    }
}

} // namespace qm
