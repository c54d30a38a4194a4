#pragma once

#include "agents/agent_context_part.h"
#include "base/date.h"

#include <QtCore/QString>

namespace qm::AgentContext {

// The Codex share of the focused project's agent context: among the 80 newest session
// files of the last 14 days, those whose head names a folder related to the project are
// parsed until four give a summary; the summaries are merged and the tool calls (at most
// 80, newest first) gathered. Status "<n> tool calls in latest Codex session." or
// "No Codex sessions matched focused project.".
AgentContextPart loadCodexContext(const QString &projectPath, Date now = Date::now());

} // namespace qm::AgentContext
