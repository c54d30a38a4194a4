// Every module view of the sidebar, by module id: one line per module. An id that is
// not here draws its card with "Not available yet.".

#include "ui/modules/git_status_module.h"
#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

void registerSidebarModuleViews(SidebarModuleRegistry &registry)
{
    registry.registerModule(SidebarModuleID::gitStatus, [](const SidebarModuleContext &context) {
        return new GitStatusModuleView(context, GitStatusCardServices::standard());
    });
}

} // namespace qm
