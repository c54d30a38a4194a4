#include "history/focus_history_store.h"

#include "base/local_calendar.h"
#include "history/daily_project_activity_store.h"
#include "writable/project_local_state.h"

namespace qm {

DailyProjectActivitySnapshot FocusHistoryStore::dailyProjectActivitySnapshot(Date dayContaining, Date now)
{
    syncFromDatabaseIfChanged();
    DailyProjectActivitySnapshot base = m_dailyProjectActivityStore
        ? m_dailyProjectActivityStore->snapshot(dayContaining)
        : DailyProjectActivitySnapshot{dayKey(dayContaining), {}};
    if (m_spans.isEmpty() || !m_spans.last().isOpen())
        return base;
    // The open span adds its time so far without being stored anywhere.
    const FocusSpan &open = m_spans.last();
    const FocusSnapshot &start = open.startSnapshot;
    const std::optional<QString> path = normalizedPath(start.projectPath);
    if (!path)
        return base;
    std::optional<QString> projectID = normalizedProjectID(start.projectID);
    if (!projectID)
        projectID = ProjectLocalState::currentProjectID(path);
    const double duration = overlapDuration(open.startedAt, now, LocalCalendar::dayInterval(dayContaining));
    if (!(duration > 0))
        return base;

    QHash<QString, DailyProjectActivityRecord> byID;
    for (const DailyProjectActivityRecord &record : std::as_const(base.records))
        byID.insert(record.id(), record);
    const QString key = base.dayKey + u'|' + projectID.value_or(*path);
    const QString pathKey = base.dayKey + u'|' + *path;
    std::optional<DailyProjectActivityRecord> record;
    if (byID.contains(key))
        record = byID.take(key);
    else if (pathKey != key && byID.contains(pathKey))
        record = byID.take(pathKey);
    if (!record)
        record = DailyProjectActivityRecord{base.dayKey, *path, projectID};
    record->projectPath = *path;
    record->projectID = projectID;
    record->totalFocusedSeconds += duration;
    if (!record->lastFocusedAt || *record->lastFocusedAt < open.startedAt) {
        record->lastFocusedAt = open.startedAt;
        record->lastSessionName = start.sessionName;
        record->lastPaneID = start.paneID;
    }
    byID.insert(key, *record);

    base.records = byID.values();
    sortDailyProjectActivityRecords(base.records);
    return base;
}

} // namespace qm
