#pragma once

#include "agents/agent_context_part.h"

#include <QtCore/QString>

namespace qm::AgentContext {

// The Claude Code share of the focused project's agent context: the newest transcripts
// in the project's folder under ~/.claude/projects are parsed until four sessions with
// times are found; their summaries are merged and their tool calls (at most 80, newest
// first) gathered. The status text says which step found nothing, or
// "<n> tool calls in latest Claude session.".
AgentContextPart loadClaudeContext(const QString &projectPath);

} // namespace qm::AgentContext
