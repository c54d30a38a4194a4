// Every module view of the sidebar, by module id: one line per module. An id that is
// not here draws its card with "Not available yet.".

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

void registerSidebarModuleViews(SidebarModuleRegistry &)
{
}

} // namespace qm
