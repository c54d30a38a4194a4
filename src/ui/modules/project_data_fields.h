#pragma once

// The store fields a card showing project data of the tmux monitor observes so that it
// notices when that data stops or starts belonging to the current project
// (SidebarStore::gitDataReadiness, fileTreeReadiness, processesReadiness).

#include "store/sidebar_store_field.h"
#include "ui/sidebar/sidebar_root_state.h"

namespace qm {

// `fields`, the fields the current project is derived from and `owner`, the field
// naming the project the data was read for.
inline SidebarStoreFields withProjectDataOwner(SidebarStoreFields fields, SidebarStoreField owner)
{
    fields |= SidebarRootState::projectPathFields();
    fields.insert(owner);
    return fields;
}

} // namespace qm
