#pragma once

// What the Agent Skills card shows of the store's skills: the first 120, in store order.

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm {

inline constexpr qsizetype agentSkillsShownLimit = 120;

QList<AgentSkillEntry> shownAgentSkills(const QList<AgentSkillEntry> &skills);
// "120 loaded": the number of skills shown.
QString agentSkillsSubtitle(qsizetype shown);
// The file a tap opens: "<path>/SKILL.md".
QString agentSkillFilePath(const AgentSkillEntry &skill);

} // namespace qm
