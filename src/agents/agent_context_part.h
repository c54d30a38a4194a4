#pragma once

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

// One agent's share of a snapshot: the merged summary of its latest sessions for the
// project, their tool calls newest first, and the line its module shows.
struct AgentContextPart {
    std::optional<AgentTranscriptSummary> summary;
    QList<ToolCallTimelineEntry> toolCalls;
    QString statusText;
};

} // namespace qm::AgentContext
