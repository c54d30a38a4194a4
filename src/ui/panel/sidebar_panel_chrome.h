#pragma once

// SidebarPanelChrome: what lies over a panel's content: the thin outline along the
// panel's rounded shape and the resize handles of the placement, with their grips. The
// chrome covers its host (the panel's root view) and lets every click through; the
// handles are the host's children, kept above the content by raiseOverContent(), so
// they show their cursors. A tucked panel has no handles.
//
// Handles, by placement (sizes in points):
// - docked left or right: the edge handle (20 wide, full height) on the side facing
//   the screen's interior, the top handle (88 × 14, grip 26 at 0.16) and the bottom
//   handle (118 × 24, padded 4 at the bottom, grip 26 at 0.16);
// - docked bottom: the bottom-panel handle (156 × 24, padded 4 at the top, grip 42 at
//   0.18);
// - floating: the trailing edge handle (22 wide), the leading one (22 wide), the bottom
//   handle (140 × 22, 2 above the bottom, grip 38 at 0.16) and the corner handle
//   (26 × 26, 2 in from the corner, with its arrow).
// Without a theme manager the chrome paints in the application palette's colours.

#include "models/sidebar_edge.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

namespace qm {

struct ThemeDefinition;
class SidebarPanelController;
class SidebarResizeHandle;
class ThemeManager;

class SidebarPanelChrome : public QWidget {
    Q_OBJECT
public:
    SidebarPanelChrome(SidebarPanelController &controller, SidebarEdge edge, const ThemeManager *theme,
                       QWidget *host);

    // Lays the chrome, then the handles, over every other child of the host.
    void raiseOverContent();
    SidebarResizeHandle *handle(const QString &objectName) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    QList<Handle *> handles();

    SidebarPanelController &m_controller;
    const SidebarEdge m_edge;
    const ThemeManager *m_theme;
    QWidget *m_host;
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
