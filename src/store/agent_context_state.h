#pragma once

// The coding agents' context of the current project, as the agent context monitor last
// reported it through applyAgentContextSnapshot.
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "base/date.h"
#include "models/agent_context_models.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct AgentContextState {
    QList<AgentSkillEntry> agentSkills;
    QString agentSkillsStatusText = QStringLiteral("Loading skills...");
    std::optional<AgentTranscriptSummary> claudeTranscriptSummary;
    QString claudeStatusText = QStringLiteral("Waiting for project context...");
    std::optional<AgentTranscriptSummary> codexTranscriptSummary;
    QString codexStatusText = QStringLiteral("Waiting for project context...");
    std::optional<AgentTranscriptSummary> openCodeTranscriptSummary;
    QString openCodeStatusText = QStringLiteral("Waiting for project context...");
    QList<ToolCallTimelineEntry> toolCallTimeline;
    QString toolCallTimelineStatusText = QStringLiteral("Waiting for tool activity...");
    QList<AgentTodoItem> agentTodoItems;
    QString agentTodoStatusText = QStringLiteral("Waiting for agent todo...");
    std::optional<AgentCLIConfig> agentCLIConfig;
    std::optional<Date> agentContextLastUpdatedAt;
};

#define QM_AGENTCONTEXTSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(AgentContextState, name, member)
QM_AGENT_CONTEXT_FIELDS(QM_AGENTCONTEXTSTATE_FIELD_TRAITS)
#undef QM_AGENTCONTEXTSTATE_FIELD_TRAITS

} // namespace qm
