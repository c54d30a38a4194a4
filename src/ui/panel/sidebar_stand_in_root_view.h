#pragma once

// SidebarStandInRootView: what a panel shows until the sidebar's root view exists:
// the panel background clipped to the corner rule with its thin outline, and the
// resize handles at their places. A tucked panel shows only its background strip.
// Without a theme manager it paints in the application palette's colours.

#include "models/sidebar_edge.h"
#include "ui/panel/sidebar_resize_handle_kind.h"

#include <QtWidgets/QWidget>

namespace qm {

struct ThemeDefinition;
class SidebarPanelController;
class SidebarResizeHandle;
class ThemeManager;

class SidebarStandInRootView : public QWidget {
    Q_OBJECT
public:
    SidebarStandInRootView(SidebarPanelController &controller, SidebarEdge edge, const ThemeManager *theme = nullptr,
                           QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Handle {
        SidebarResizeHandle *view = nullptr;
        double gripWidth = 0;
        double gripOpacity = 0;
    };

    SidebarResizeHandle *makeHandle(const QString &name, const QString &help);
    void updateHandles();
    void layoutHandles();
    void paintGrip(QPainter &painter, const Handle &handle) const;
    void paintCornerArrow(QPainter &painter) const;
    bool isFloating() const;
    QColor themeColour(QColor ThemeDefinition::*member, QPalette::ColorRole fallback) const;

    SidebarPanelController &m_controller;
    const SidebarEdge m_edge;
    const ThemeManager *m_theme;
    // In overlay order: later ones lie above earlier ones.
    Handle m_edgeHandle;
    Handle m_bottomPanelHandle;
    Handle m_floatingLeftHandle;
    Handle m_topHandle;
    Handle m_bottomHandle;
    Handle m_floatingBottomHandle;
    Handle m_floatingCornerHandle;
};

} // namespace qm
