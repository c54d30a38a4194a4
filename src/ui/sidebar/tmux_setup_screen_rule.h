#pragma once

// When the tmux setup screen takes the module list's place.

#include "tmux/tmux_integration_status.h"
#include "ui/sidebar/sidebar_view_mode.h"

namespace qm {

// Anything but installed, or installed with a running server that lacks the hooks.
bool tmuxIntegrationNeedsAttention(const TmuxIntegrationStatus &status);

// Never in demo mode, on the Global tab or while a Codex Desktop window has the focus;
// otherwise until the first check has finished, and then while the status needs
// attention.
bool shouldShowTmuxSetupScreen(bool demoMode, SidebarViewMode tab, bool codexFrontmost, bool hasLoadedStatus,
                               const TmuxIntegrationStatus &status);

} // namespace qm
