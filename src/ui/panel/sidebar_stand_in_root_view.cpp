/*
 * Paints a panel's background, cut to rounded corners, under the chrome, which is a child widget.
 * Each paint asks the controller for the window placement again, so the corners follow it at the
 * next repaint. The theme pointer may be null; when it is set, a change of the current theme
 * repaints the view.
 */
#include "ui/panel/sidebar_stand_in_root_view.h"

#include "placement/panel_geometry.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_chrome.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qm {

SidebarStandInRootView::SidebarStandInRootView(SidebarPanelController &controller, SidebarEdge edge,
                                               const ThemeManager *theme, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_edge(edge), m_theme(theme)
{
    setObjectName(QStringLiteral("sidebarRootView"));
    setAccessibleName(QStringLiteral("Quillmarsh"));
    m_chrome = new SidebarPanelChrome(controller, edge, theme, this);
    if (theme)
        connect(theme, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SidebarStandInRootView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelCornerRadii radii = panelCornerRadii(m_controller.windowPlacement(), m_edge);
    // The clip has to be set before either fill, or the corners would be painted square.
    painter.setClipPath(roundedPanelPath(QRectF(rect()), radii));
    if (m_theme)
        Theme::sidebarUnifiedBackground(painter, QRectF(rect()), *m_theme);
    else
        painter.fillRect(rect(), palette().window());
}

} // namespace qm
