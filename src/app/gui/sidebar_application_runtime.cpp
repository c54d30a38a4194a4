#include "app/gui/sidebar_application_runtime.h"

#include "platform/application_workspace.h"
#include "platform/gui/qt_screen_provider.h"
#include "store/sidebar_store.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/panel/sidebar_stand_in_root_view.h"
#include "ui/panel/theme_edge_paddings.h"
#include "ui/theme/theme_manager.h"

namespace qm {

SidebarApplicationRuntime::SidebarApplicationRuntime()
    : m_store(std::make_unique<SidebarStore>(SidebarStoreConfiguration::application())),
      m_screens(std::make_unique<QtScreenProvider>()),
      m_edgePaddings(std::make_unique<ThemeEdgePaddings>(ThemeManager::shared()))
{
    SidebarPanelController::Dependencies dependencies;
    dependencies.screens = m_screens.get();
    dependencies.workspace = ApplicationWorkspace::shared();
    dependencies.edgePaddings = m_edgePaddings.get();
    dependencies.makeRootView = [](SidebarPanelController &controller, SidebarEdge edge) -> QWidget * {
        return new SidebarStandInRootView(controller, edge, &ThemeManager::shared());
    };
    m_panelController = std::make_unique<SidebarPanelController>(*m_store, true, std::move(dependencies));
}

// The panels go before the store they read, and the providers they use.
SidebarApplicationRuntime::~SidebarApplicationRuntime()
{
    m_panelController.reset();
}

void SidebarApplicationRuntime::start()
{
    ThemeManager::shared().applyTheme();
    m_panelController->showSidebar();
}

} // namespace qm
