/*
 * Two stateless predicates: the screen rule settles the exceptions first and then defers to the
 * status rule.
 */
#include "ui/sidebar/tmux_setup_screen_rule.h"

namespace qm {

bool tmuxIntegrationNeedsAttention(const TmuxIntegrationStatus &status)
{
    if (status.state != TmuxIntegrationStatus::State::installed)
        return true;
    return status.tmuxServerRunning && !status.hooksLoadedInServer;
}

bool shouldShowTmuxSetupScreen(bool demoMode, SidebarViewMode tab, bool codexFrontmost, bool hasLoadedStatus,
                               const TmuxIntegrationStatus &status)
{
    if (demoMode || tab == SidebarViewMode::global || codexFrontmost)
        return false;
    // Comes before the status is looked at, since its contents mean nothing until a first check
    // has finished.
    if (!hasLoadedStatus)
        return true;
    return tmuxIntegrationNeedsAttention(status);
}

} // namespace qm
