#pragma once

// SidebarPanel: the window of one sidebar panel. A frameless, always-on-top tool
// window shown without taking the focus; on X11 a utility window on every desktop,
// kept out of task bars and pagers, reserving no screen space. Rounded corners are a
// window mask, so they work without a compositor. A press anywhere in it activates
// it, so its text fields can take the keyboard.
//
// Frames are in the placement space; the window converts them to Qt geometry through
// the screen provider. Setting the frame it already has, or ordering it front while
// it is shown, sends nothing to the window system.
//
// The panel has no close: the window manager's close (Alt+F4) is refused, so the
// window stays as the panel controller shows it, and only "Hide Sidebar" hides it.

#include "models/sidebar_edge.h"
#include "placement/panel_geometry.h"

#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

class QPainterPath;

namespace qm {

class SidebarHostingView;
class SidebarPanelController;

class SidebarPanel : public QWidget {
    Q_OBJECT
public:
    SidebarPanel(SidebarPanelController &controller, SidebarEdge edge, const QRectF &frame);
    ~SidebarPanel() override;

    SidebarEdge edge() const { return m_edge; }

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    // Shows the panel when it is hidden; a shown panel is left alone.
    void orderFront();
    void orderOut();
    // Raises a shown panel above the other windows of its layer.
    void raisePanel();

    // Kept for the views that read them; on X11 neither changes the window.
    bool hasShadow() const { return m_hasShadow; }
    void setHasShadow(bool shadow) { m_hasShadow = shadow; }
    bool isMovable() const { return m_isMovable; }
    void setMovable(bool movable) { m_isMovable = movable; }

    const PanelCornerRadii &cornerRadii() const { return m_cornerRadii; }
    void setCornerRadii(const PanelCornerRadii &radii);

    // The root view hosted by the panel; the panel owns it.
    void setContent(QWidget *content);
    QWidget *content() const;

    // How often the window system was asked to place or show the window.
    int windowSystemRequestCount() const { return m_windowSystemRequests; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateMask();
    void geometryDidChange();
    void watchWindowHandle();

    SidebarPanelController &m_controller;
    const SidebarEdge m_edge;
    SidebarHostingView *m_hostingView;
    QRectF m_frame;
    QRect m_appliedGeometry;
    bool m_hasShadow = true;
    bool m_isMovable = false;
    PanelCornerRadii m_cornerRadii;
    QObject *m_watchedWindow = nullptr;
    int m_windowSystemRequests = 0;
};

// The painter path of a rectangle with four separately rounded corners.
QPainterPath roundedPanelPath(const QRectF &rect, const PanelCornerRadii &radii);

} // namespace qm
