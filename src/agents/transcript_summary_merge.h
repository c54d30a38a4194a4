#pragma once

#include "agents/agent_context_part.h"
#include "agents/transcript_reading.h"
#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <optional>

namespace qm::AgentContext {

// One summary for several sessions of one agent: the most recently active session
// (updatedAt, else startedAt; ties keep the given order) stands for the agent, and the
// goals of all sessions form its goal history. nullopt for an empty list.
std::optional<AgentTranscriptSummary> mergedTranscriptSummary(const QList<AgentTranscriptSummary> &summaries);

// The part of one agent from its parsed sessions (each with a summary): the merged
// summary, and the newest `toolCallLimit` tool calls of all sessions, newest first.
// The caller words the status text.
AgentContextPart partFromParsedSessions(QList<ParsedSessionResult> sessions, qsizetype toolCallLimit);

} // namespace qm::AgentContext
