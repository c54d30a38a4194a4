/*
 * Keeps the card's subtitle in step with the staged items and creates the body on request. The
 * subtitle has its own observation, so it doesn't depend on a body having been built.
 */
#include "ui/modules/writable/command_staging_module.h"

#include "store/sidebar_store.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/writable/command_staging_body.h"
#include "ui/modules/writable/writable_list_models.h"

namespace qm {

CommandStagingModuleView::CommandStagingModuleView(const SidebarModuleContext &context, DesktopActions &actions)
    : SidebarModuleView(context), m_actions(actions)
{
    auto *observation = new ViewObservation(this, [this] {
        card().setSubtitle(WritableLists::commandStagingSubtitle(store().commandStagingItems()));
    });
    observation->store(store(), {SidebarStoreField::CommandStagingItems});
    observation->refreshNow();
}

QWidget *CommandStagingModuleView::buildBody()
{
    // The actions are only held by reference and passed on, so they must outlive the view and its
    // body.
    return new CommandStagingBody(root(), m_actions);
}

} // namespace qm
