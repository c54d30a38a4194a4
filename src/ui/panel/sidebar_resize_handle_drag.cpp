/*
 * Turns the pointer's positions during one drag into new sizes, insets or frames and hands them to
 * the panel controller. begin() stores the start values the current job needs, move() applies the
 * pointer's distance from the press to them, and end() saves a changed size and clears everything.
 * An empty start value makes move() pass nothing on, so a movement before begin() or after end()
 * has no effect.
 */
#include "ui/panel/sidebar_resize_handle_drag.h"

#include "ui/panel/sidebar_panel_controller.h"

namespace qm {

using Job = SidebarResizeHandleKind::Job;

SidebarResizeHandleDrag::SidebarResizeHandleDrag(SidebarPanelController *controller, SidebarResizeHandleKind kind)
    : m_controller(controller), m_kind(kind)
{
}

void SidebarResizeHandleDrag::reset()
{
    m_startWidth.reset();
    m_startX.reset();
    m_startY.reset();
    m_startTopPadding.reset();
    m_startBottomPadding.reset();
    m_startHeight.reset();
    m_startFrame.reset();
    // Last: the controller catches up on what the drag held back.
    m_scope.reset();
}

void SidebarResizeHandleDrag::begin(std::optional<QPointF> pointer, std::optional<QRectF> windowFrame)
{
    // Drops what an unfinished drag left, its scope included, before a new scope is made. With the
    // controller gone, the start values therefore stay empty.
    reset();
    SidebarPanelController *c = m_controller.data();
    if (!c)
        return;
    m_scope.emplace(*c);
    // Without a press position both start positions stay empty, and every later move() of this
    // drag is ignored.
    const std::optional<double> x = pointer ? std::optional(pointer->x()) : std::nullopt;
    const std::optional<double> y = pointer ? std::optional(pointer->y()) : std::nullopt;
    const EdgeInsets insets = c->edgeInsets(m_kind.edge);
    switch (m_kind.job) {
    case Job::horizontal:
        m_startWidth = c->panelWidth(m_kind.edge);
        m_startX = x;
        return;
    case Job::top:
        m_startTopPadding = insets.top;
        m_startY = y;
        return;
    case Job::bottom:
        m_startBottomPadding = insets.bottom;
        m_startY = y;
        return;
    case Job::verticalRail:
        m_startTopPadding = insets.top;
        m_startBottomPadding = insets.bottom;
        m_startY = y;
        return;
    case Job::bottomPanelHeight:
        m_startHeight = c->bottomPanelHeight();
        m_startY = y;
        return;
    default:
        m_startFrame = windowFrame;
        m_startX = x;
        m_startY = y;
        return;
    }
}

void SidebarResizeHandleDrag::move(std::optional<QPointF> pointer)
{
    SidebarPanelController *c = m_controller.data();
    if (!c || !pointer)
        return;
    const auto dx = [&]() -> std::optional<double> {
        return m_startX ? std::optional(pointer->x() - *m_startX) : std::nullopt;
    }();
    const auto dy = [&]() -> std::optional<double> {
        return m_startY ? std::optional(pointer->y() - *m_startY) : std::nullopt;
    }();
    const SidebarEdge edge = m_kind.edge;
    switch (m_kind.job) {
    case Job::horizontal:
        if (!m_startWidth || !dx)
            return;
        // The right panel widens when the pointer goes left: from width 300 and x 1000, a pointer
        // at 980 gives dx -20 and width 320. On the left edge the same movement gives 280.
        if (edge == SidebarEdge::right)
            c->applySidebarWidth(*m_startWidth - *dx, edge);
        else if (edge == SidebarEdge::left)
            c->applySidebarWidth(*m_startWidth + *dx, edge);
        else
            c->applyBottomPanelHeight(*m_startWidth + *dx);
        return;
    case Job::top:
        // y grows upward, so a rise of 10 turns a top inset of 40 into 30, while the bottom job
        // turns 40 into 50: the dragged edge goes with the pointer.
        if (m_startTopPadding && dy)
            c->setTopEdgePadding(*m_startTopPadding - *dy, edge);
        return;
    case Job::bottom:
        if (m_startBottomPadding && dy)
            c->setBottomEdgePadding(*m_startBottomPadding + *dy, edge);
        return;
    case Job::verticalRail:
        if (m_startTopPadding && m_startBottomPadding && dy)
            c->slidePanelVertically(*dy, *m_startTopPadding, *m_startBottomPadding, edge);
        return;
    case Job::bottomPanelHeight:
        if (m_startHeight && dy)
            c->applyBottomPanelHeight(*m_startHeight + *dy);
        return;
    default:
        break;
    }
    // The floating jobs all ask for the frame and both distances, though some use just one;
    // begin() takes x and y from one point, so they are present or missing together.
    if (!m_startFrame || !dx || !dy)
        return;
    switch (m_kind.job) {
    case Job::floatingMove: c->moveFloatingPanel(*dx, *dy, *m_startFrame); return;
    case Job::floatingLeftEdge: c->resizeFloatingPanelLeftEdge(*dx, *m_startFrame); return;
    case Job::floatingRightEdge: c->resizeFloatingPanelRightEdge(*dx, *m_startFrame); return;
    case Job::floatingBottomEdge: c->resizeFloatingPanelBottomEdge(*dy, *m_startFrame); return;
    case Job::floatingBottomRightCorner: c->resizeFloatingPanelBottomRightCorner(*dx, *dy, *m_startFrame); return;
    default: return;
    }
}

void SidebarResizeHandleDrag::end()
{
    SidebarPanelController *c = m_controller.data();
    if (c) {
        // The size is compared with the start value, so a drag that comes back to its first size
        // saves nothing. This has to run before reset(), which empties those values.
        const bool widthChanged = m_kind.job == Job::horizontal && m_startWidth
            && c->panelWidth(m_kind.edge) != *m_startWidth;
        const bool heightChanged = m_kind.job == Job::bottomPanelHeight && m_startHeight
            && c->bottomPanelHeight() != *m_startHeight;
        if (widthChanged || heightChanged)
            c->persistPanelPreferences();
    }
    reset();
}

} // namespace qm
