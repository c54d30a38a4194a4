#pragma once

// The skills installed for the coding agents: one folder per skill in ~/.agents/skills,
// ~/.claude/skills and ~/.codex/skills, normally holding a SKILL.md. The list does not
// depend on the project; it is cached for up to 600 seconds while the skills folders'
// fingerprint stays the same.

#include "base/date.h"
#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm::AgentContext {

constexpr qsizetype skillEntryLimit = 220;

struct SkillEntriesResult {
    QList<AgentSkillEntry> entries;
    QString statusText; // "<n> skills available." (all found, even past the cut) or "No skills found."
    bool operator==(const SkillEntriesResult &) const = default;
};

// Ordered by folder label, then by name, both case-insensitive; at most 220 entries.
SkillEntriesResult loadSkillEntries();
// The cached list while the fingerprint is the same and it is younger than 600 seconds;
// otherwise a fresh scan, which replaces the cache.
SkillEntriesResult cachedOrLoadSkillEntries(qint64 fingerprint, Date now);

} // namespace qm::AgentContext
