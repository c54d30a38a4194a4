#include "app/gui/sidebar_application_runtime.h"

#include "platform/application_workspace.h"
#include "platform/gui/qt_screen_provider.h"
#include "store/sidebar_store.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel_controller.h"

namespace qm {

SidebarApplicationRuntime::SidebarApplicationRuntime()
    : m_store(std::make_unique<SidebarStore>(SidebarStoreConfiguration::application())),
      m_screens(std::make_unique<QtScreenProvider>()),
      m_edgePaddings(std::make_unique<MemoryPanelEdgePaddings>())
{
    SidebarPanelController::Dependencies dependencies;
    dependencies.screens = m_screens.get();
    dependencies.workspace = ApplicationWorkspace::shared();
    dependencies.edgePaddings = m_edgePaddings.get();
    m_panelController = std::make_unique<SidebarPanelController>(*m_store, true, std::move(dependencies));
}

// The panels go before the store they read, and the providers they use.
SidebarApplicationRuntime::~SidebarApplicationRuntime()
{
    m_panelController.reset();
}

void SidebarApplicationRuntime::start()
{
    m_panelController->showSidebar();
}

} // namespace qm
