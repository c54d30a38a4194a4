#pragma once

// The OpenCode share of an agent context snapshot: the latest OpenCode session of the
// project as a transcript summary (its title standing for the goal), its tool calls and
// todos, and the status line of the OpenCode module.

#include "agents/opencode/opencode_records.h"
#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct OpenCodeAgentContext {
    std::optional<AgentTranscriptSummary> summary;
    QList<ToolCallTimelineEntry> toolCalls; // newest first
    QList<AgentTodoItem> todos;
    QString statusText;
};

namespace AgentContext {

// Opens the database at its default location for this one read. A missing or unreadable
// database, or one without a session for the project, gives
// "No OpenCode session matched focused project.".
OpenCodeAgentContext loadOpenCodeContext(const QString &projectPath);
OpenCodeAgentContext openCodeContext(const OpenCodeSessionRecord &record, const QString &databasePath);
// The session's title as its goal: complete once the session is archived.
std::optional<AgentGoalContext> openCodeGoal(const OpenCodeSessionRecord &record);

} // namespace AgentContext
} // namespace qm
