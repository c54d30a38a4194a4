#pragma once

// One data set of demo mode as the values of the 74 fields it replaces, every time
// counted back from `now`. The status tiles are left empty: the store derives them
// from the other fields once they are written.

#include "base/date.h"
#include "demo/sidebar_demo_mode_backup.h"
#include "models/sidebar_demo_mode.h"

namespace qm {

using SidebarDemoModeSnapshot = SidebarDemoModeBackup;

SidebarDemoModeSnapshot demoModeSnapshot(SidebarDemoModeScenario scenario, Date now);

} // namespace qm
