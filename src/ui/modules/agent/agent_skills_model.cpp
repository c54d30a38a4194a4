/*
 * Caps the skill list, words its count and builds the path of a skill's SKILL.md.
 */
#include "ui/modules/agent/agent_skills_model.h"

#include <algorithm>

namespace qm {

QList<AgentSkillEntry> shownAgentSkills(const QList<AgentSkillEntry> &skills)
{
    return skills.first(std::min(skills.size(), agentSkillsShownLimit));
}

QString agentSkillsSubtitle(qsizetype shown)
{
    return QString::number(shown) + QStringLiteral(" loaded");
}

QString agentSkillFilePath(const AgentSkillEntry &skill)
{
    // Both "/a/b" and "/a/b/" give "/a/b/SKILL.md", without a doubled slash.
    return skill.path.endsWith(u'/') ? skill.path + QStringLiteral("SKILL.md") : skill.path + QStringLiteral("/SKILL.md");
}

} // namespace qm
