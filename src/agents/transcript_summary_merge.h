#pragma once

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <optional>

namespace qm::AgentContext {

// One summary for several sessions of one agent: the most recently active session
// (updatedAt, else startedAt; ties keep the given order) stands for the agent, and the
// goals of all sessions form its goal history. nullopt for an empty list.
std::optional<AgentTranscriptSummary> mergedTranscriptSummary(const QList<AgentTranscriptSummary> &summaries);

} // namespace qm::AgentContext
