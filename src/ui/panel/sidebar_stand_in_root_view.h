#pragma once

// SidebarStandInRootView: what a panel shows when its controller was made without a
// root-view factory (the panel's own tests): the panel background clipped to the
// corner rule, with the chrome (outline and resize handles) over it. A tucked panel
// shows only its background strip. Without a theme manager it paints in the
// application palette's colours.

#include "models/sidebar_edge.h"

#include <QtWidgets/QWidget>

namespace qm {

class SidebarPanelChrome;
class SidebarPanelController;
class ThemeManager;

class SidebarStandInRootView : public QWidget {
    Q_OBJECT
public:
    SidebarStandInRootView(SidebarPanelController &controller, SidebarEdge edge, const ThemeManager *theme = nullptr,
                           QWidget *parent = nullptr);

    SidebarPanelChrome *chrome() const { return m_chrome; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SidebarPanelController &m_controller;
    const SidebarEdge m_edge;
    const ThemeManager *m_theme;
    SidebarPanelChrome *m_chrome;
};

} // namespace qm
