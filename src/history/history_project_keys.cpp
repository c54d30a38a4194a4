/*
 * Builds a path-to-id map once from the given spans, then answers lookups from it without changing
 * it, so that a span with only a path resolves to the id its path's other spans carry.
 */
#include "history/history_project_keys.h"

namespace qm {

HistoryProjectKeys::HistoryProjectKeys(const QList<HistoryTimelineEntry> &entries)
{
    for (const HistoryTimelineEntry &entry : entries) {
        // QHash::insert would replace an existing value, so without this check the last span's id
        // would win.
        if (entry.projectID && entry.projectPath && !m_projectIDByPath.contains(*entry.projectPath))
            m_projectIDByPath.insert(*entry.projectPath, *entry.projectID);
    }
}

std::optional<QString> HistoryProjectKeys::projectID(const HistoryTimelineEntry &entry) const
{
    if (entry.projectID)
        return entry.projectID;
    if (entry.projectPath) {
        if (const auto found = m_projectIDByPath.constFind(*entry.projectPath); found != m_projectIDByPath.cend())
            return *found;
    }
    return std::nullopt;
}

QString HistoryProjectKeys::key(const HistoryTimelineEntry &entry) const
{
    if (std::optional<QString> id = projectID(entry))
        return *std::move(id);
    return entry.projectPath ? *entry.projectPath : QStringLiteral("Unknown Project");
}

} // namespace qm
