/*
 * Assembles one panel's widgets around a shared state object and keeps them in step with the panel
 * controller and the theme. The constructor builds the state first, since the content, the tab,
 * the toast and the overlays take a reference to it. After that the view reacts: controller
 * signals swap content for tuck tab or repaint, theme changes restyle, and show and pointer events
 * are passed on to the state and the controller.
 */
#include "ui/sidebar/sidebar_root_view.h"

#include "placement/panel_geometry.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_chrome.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_landscape_content.h"
#include "ui/sidebar/sidebar_tuck_tab.h"
#include "ui/sidebar/sidebar_overlay_host.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/sidebar/theme_change_toast.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"
#include "ui/viewer/viewer_window_controller.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qm {

// Only dependencies.state is moved from here; the other dependencies are still read in the body.
SidebarRootView::SidebarRootView(SidebarPanelController &controller, SidebarStore &store, SidebarEdge edge,
                                 ThemeManager &theme, Dependencies dependencies, QWidget *parent)
    : QWidget(parent), m_state(store, controller, edge, theme, std::move(dependencies.state))
{
    setObjectName(QStringLiteral("sidebarRootView"));
    setAccessibleName(QStringLiteral("Quillmarsh"));
    setAttribute(Qt::WA_Hover);
    SidebarEnvironment::setBaseFontSize(this, theme.sidebarFontSize(edge));
    SidebarEnvironment::setModuleFontOffset(this, 0);

    const SidebarModuleRegistry &registry =
        dependencies.registry ? *dependencies.registry : SidebarModuleRegistry::shared();
    // Chosen once, from the edge the view is built with; m_mainContent is not replaced later.
    if (edge == SidebarEdge::bottom)
        m_mainContent = new SidebarLandscapeContent(m_state, registry, dependencies.desktop, this);
    else
        m_mainContent = new SidebarVerticalContent(m_state, registry, dependencies.desktop, this);
    // Qt stacks a newer child above its older siblings, so the order of creation here is also the
    // order from back to front.
    m_tuckTab = new SidebarTuckTab(m_state, this);
    m_chrome = new SidebarPanelChrome(controller, edge, &theme, this);
    m_chrome->raiseOverContent();
    m_toast = new ThemeChangeToast(m_state, this);
    SidebarOverlayHost::Services overlays{dependencies.desktop, std::move(dependencies.showInViewer),
                                          registry.globalSearchPane()};
    // Calling an empty std::function throws, so a missing handler is replaced before the host gets
    // it. The shared viewer controller is looked up when something is opened, not now.
    if (!overlays.showInViewer)
        overlays.showInViewer = [](const ViewerContent &content) { ViewerWindowController::shared().show(content); };
    m_overlays = new SidebarOverlayHost(m_state, this, m_chrome, std::move(overlays));

    // A burst of theme settings restyles the panel once.
    m_restyle = new CoalescedRefresh([this] { restyle(); }, this);
    m_restyle->followTheme(theme);
    connect(&controller, &SidebarPanelController::windowPlacementChanged, this, qOverload<>(&QWidget::update));
    connect(&controller, &SidebarPanelController::tuckedEdgesChanged, this, &SidebarRootView::updateTucked);
    // The signal reports only later changes, so a panel that is already tucked needs this first
    // call.
    updateTucked();
}

SidebarRootView::~SidebarRootView() = default;

// The constructor stored the font size of that moment, so it is read again here for the new theme.
// The final update() redraws the background, which paintEvent takes from the theme.
void SidebarRootView::restyle()
{
    SidebarEnvironment::setBaseFontSize(this, m_state.theme().sidebarFontSize(edge()));
    restyleSidebarText(this);
    update();
}

// Asks the controller about this view's own edge, so a signal caused by another edge leaves the
// same widget showing.
void SidebarRootView::updateTucked()
{
    // The tuck tab takes the content's place while tucked.
    const bool tucked = m_state.panelController().isTucked(edge());
    m_mainContent->setVisible(!tucked);
    m_tuckTab->setVisible(tucked);
    if (tucked)
        m_toast->hide();
    update();
}

// No layout manages these children. Content and tab both get the full area, even the hidden one,
// so swapping them needs no resize.
void SidebarRootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_mainContent->setGeometry(rect());
    m_tuckTab->setGeometry(rect());
    m_overlays->setArea(rect());
}

// Runs each time the view is shown, not just the first time.
void SidebarRootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state.didAppear();
}

void SidebarRootView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    SidebarPanelController &controller = m_state.panelController();
    controller.setPanelHovering(true, edge());
    if (controller.windowPlacement() == SidebarWindowPlacement::freeFloating)
        controller.refreshFloatingNudgeProposal();
}

void SidebarRootView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_state.panelController().setPanelHovering(false, edge());
}

// Corner radii are looked up on each paint, which is why a change of placement needs no more than
// update(). The clip must be set before the background is drawn, so that the corners stay
// unpainted.
void SidebarRootView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelCornerRadii radii = panelCornerRadii(m_state.panelController().windowPlacement(), edge());
    painter.setClipPath(roundedPanelPath(QRectF(rect()), radii));
    Theme::sidebarUnifiedBackground(painter, QRectF(rect()), m_state.theme());
}

} // namespace qm
