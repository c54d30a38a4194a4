/*
 * Keeps the card's subtitle in step with the checklist items through an observation of its own,
 * and creates the body on request.
 */
#include "ui/modules/writable/next_actions_module.h"

#include "store/sidebar_store.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/writable/next_actions_body.h"
#include "ui/modules/writable/writable_list_models.h"

namespace qm {

NextActionsModuleView::NextActionsModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
{
    auto *observation = new ViewObservation(this, [this] {
        card().setSubtitle(WritableLists::nextActionsSubtitle(store().projectChecklistItems()));
    });
    // Only the items are observed, since the subtitle is worked out from them alone; refreshNow()
    // then sets the first text without waiting for a change.
    observation->store(store(), {SidebarStoreField::ProjectChecklistItems});
    observation->refreshNow();
}

QWidget *NextActionsModuleView::buildBody()
{
    return new NextActionsBody(root());
}

} // namespace qm
