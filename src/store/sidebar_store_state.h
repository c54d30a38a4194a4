#pragma once

// Every observed field of the sidebar store as one plain record, made of the groups
// of sidebar_store_field.h. Pure logic of the store (focus arbitration, status tiles,
// the API's packs) reads this record, so it can be tested without a store; a view
// or monitor includes only the group it reads.

#include "store/agent_context_state.h"
#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/focus_tracking_state.h"
#include "store/global_activity_state.h"
#include "store/module_layout_state.h"
#include "store/tmux_project_state.h"

namespace qm {

struct SidebarStoreState : TmuxProjectState,
                           DesktopFocusState,
                           AgentContextState,
                           FocusTrackingState,
                           GlobalActivityState,
                           ModuleLayoutState,
                           DashboardState {};

} // namespace qm
