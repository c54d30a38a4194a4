#pragma once

// One drag of a resize handle: the start values captured at the press, and for every
// movement the new value computed from them (never from the previous step, so the
// value follows the pointer exactly and the controller's limits apply to the absolute
// result). Positions are in the placement space (y up): dragging upward is positive.
// From its beginning to its end the drag holds a SidebarPanelDragScope, so the
// preferences file and the floating push proposal catch up once, when it ends.

#include "ui/panel/sidebar_panel_drag_scope.h"
#include "ui/panel/sidebar_resize_handle_kind.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <optional>

namespace qm {

class SidebarPanelController;

class SidebarResizeHandleDrag {
public:
    SidebarResizeHandleDrag(SidebarPanelController *controller, SidebarResizeHandleKind kind);

    SidebarPanelController *controller() const { return m_controller.data(); }
    void setController(SidebarPanelController *controller) { m_controller = controller; }
    const SidebarResizeHandleKind &kind() const { return m_kind; }
    void setKind(const SidebarResizeHandleKind &kind) { m_kind = kind; }

    // `windowFrame` is the panel's frame, for the floating jobs.
    void begin(std::optional<QPointF> pointer, std::optional<QRectF> windowFrame);
    // A movement changes nothing when a start value the job needs is missing.
    void move(std::optional<QPointF> pointer);
    // A dragged width or bottom height is saved here, once: the controller does not
    // save size changes by itself.
    void end();

private:
    void reset();

    QPointer<SidebarPanelController> m_controller;
    SidebarResizeHandleKind m_kind;
    std::optional<double> m_startWidth;
    std::optional<double> m_startX;
    std::optional<double> m_startY;
    std::optional<double> m_startTopPadding;
    std::optional<double> m_startBottomPadding;
    std::optional<double> m_startHeight;
    std::optional<QRectF> m_startFrame;
    std::optional<SidebarPanelDragScope> m_scope;
};

} // namespace qm
