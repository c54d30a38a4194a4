#pragma once

// Names of writable module records: older names folded into "Agent Brief", names kept
// unique within a project without regard to case, and the project's primary brief.

#include "models/agent_editable_module_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

inline constexpr QStringView agentBriefName = u"Agent Brief";

// "brief" and "agent editable module", in any case, alone or followed by a blank and a
// suffix, become "Agent Brief" with that suffix; a blank name becomes "Agent Brief";
// any other name is only trimmed.
QString normalizedLegacyAgentEditableModuleName(const QString &name);

// `base` (trimmed; blank gives "Agent Brief") when no record of `existing` but
// `ignoring` uses it without regard to case, else `base` followed by " 2", " 3"...
QString uniqueAgentEditableModuleName(const QString &base, const QList<AgentEditableModuleRecord> &existing,
                                      const std::optional<QUuid> &ignoring = std::nullopt);

// The first markdown record whose name folds to exactly "Agent Brief".
std::optional<qsizetype> primaryAgentBriefIndex(const QList<AgentEditableModuleRecord> &records);

} // namespace qm
