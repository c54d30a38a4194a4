#pragma once

// The colours of a tool call's status and of a goal's status: roles of the theme in
// force, resolved when drawn.

#include "models/agent_context_models.h"
#include "ui/theme/theme_color.h"

namespace qm {

// green, red, yellow.
ThemeColor entryStatusColor(ToolCallStatus status);
// active and complete green, paused yellow, cancelled orange, unknown text3.
ThemeColor goalStatusTint(AgentGoalStatus status);

} // namespace qm
