/*
 * Calls beginDrag on construction and endDrag on destruction, unless the controller has been
 * destroyed in the meantime.
 */
#include "ui/panel/sidebar_panel_drag_scope.h"

#include "ui/panel/sidebar_panel_controller.h"

namespace qm {

SidebarPanelDragScope::SidebarPanelDragScope(SidebarPanelController &controller) : m_controller(&controller)
{
    controller.beginDrag();
}

SidebarPanelDragScope::~SidebarPanelDragScope()
{
    if (m_controller)
        m_controller->endDrag();
}

} // namespace qm
