#pragma once

// SidebarResizeHandle: an invisible strip or corner inside a panel that shows a resize
// cursor and turns a left-button drag into the controller's size and position
// operations. It watches its window's mouse events ahead of every widget drawn over
// it: a press inside its bounds widened by the kind's hit margin starts a drag, and
// the movements and the release that follow are consumed until the button is up.
// Positions come from the global pointer, in the placement space, so a drag keeps
// working while the panel under it moves or resizes.

#include "ui/panel/sidebar_resize_handle_drag.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QWindow;

namespace qm {

class SidebarResizeHandle : public QWidget {
    Q_OBJECT
public:
    SidebarResizeHandle(SidebarPanelController *controller, SidebarResizeHandleKind kind, QWidget *parent = nullptr);
    ~SidebarResizeHandle() override;

    const SidebarResizeHandleKind &kind() const { return m_drag.kind(); }
    void setKind(const SidebarResizeHandleKind &kind);
    // The kind's margin; 10 once the controller is gone, so the handle still swallows
    // the presses around it while it changes nothing.
    double hitMargin() const;
    QRectF expandedHitRect() const;
    bool isDragging() const { return m_isDragging; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QWindow *window);
    std::optional<QPointF> pointerLocation(const QPointF &globalPosition) const;
    std::optional<QRectF> windowFrame() const;
    void finishDrag();

    SidebarResizeHandleDrag m_drag;
    QPointer<QWindow> m_window;
    bool m_isDragging = false;
};

} // namespace qm
