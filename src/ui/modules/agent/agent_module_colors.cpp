/*
 * Maps a tool call's status and a goal's status to theme colour roles, each through a switch with
 * a fallback return after it.
 */
#include "ui/modules/agent/agent_module_colors.h"

namespace qm {

ThemeColor entryStatusColor(ToolCallStatus status)
{
    switch (status) {
    case ToolCallStatus::succeeded: return {ThemeColorRole::green};
    case ToolCallStatus::failed: return {ThemeColorRole::red};
    case ToolCallStatus::unknown: break;
    }
    // Reached by unknown, and by a value outside the enum, as the switch has no default.
    return {ThemeColorRole::yellow};
}

ThemeColor goalStatusTint(AgentGoalStatus status)
{
    switch (status) {
    case AgentGoalStatus::active:
    case AgentGoalStatus::complete: return {ThemeColorRole::green};
    case AgentGoalStatus::paused: return {ThemeColorRole::yellow};
    case AgentGoalStatus::cancelled: return {ThemeColorRole::orange};
    case AgentGoalStatus::unknown: break;
    }
    return {ThemeColorRole::text3};
}

} // namespace qm
