/*
 * Answers how long each project was focused on one day, counting the stretch still in progress.
 * The stored records for that day are the base, and the last span, if still open, is cut to the
 * day and added to one record of the returned copy. Each early return hands back the stored
 * figures unchanged.
 */
#include "history/focus_history_store.h"

#include "base/local_calendar.h"
#include "history/daily_project_activity_store.h"
#include "writable/project_local_state.h"

#include <algorithm>

namespace qm {

DailyProjectActivitySnapshot FocusHistoryStore::dailyProjectActivitySnapshot(Date dayContaining, Date now)
{
    syncFromDatabaseIfChanged();
    DailyProjectActivitySnapshot base = m_dailyProjectActivityStore
        ? m_dailyProjectActivityStore->snapshot(dayContaining)
        : DailyProjectActivitySnapshot{dayKey(dayContaining), {}};
    // Only the last span is checked, so the open one has to sit at the end of m_spans.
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
    const Date countedTo = openSpanKnownUntil(now);
    const double duration = overlapDuration(open.startedAt, countedTo, LocalCalendar::dayInterval(dayContaining));
    // Written as a negation so that a NaN duration is turned away along with zero and negative
    // ones.
    if (!(duration > 0))
        return base;

    // The open span's record: the one under its id, else one counted under its path
    // before the folder had an id (which it takes over), else a new one.
    const QString key = base.dayKey + u'|' + projectID.value_or(*path);
    const QString pathKey = base.dayKey + u'|' + *path;
    const auto recordWithID = [&base](const QString &id) {
        return std::find_if(base.records.begin(), base.records.end(),
                            [&id](const DailyProjectActivityRecord &record) { return record.id() == id; });
    };
    auto found = recordWithID(key);
    // With id "p1" and path "/a", the search tries day|p1, then day|/a. Without an id both keys
    // are equal, so a second search would find nothing new.
    if (found == base.records.end() && pathKey != key)
        found = recordWithID(pathKey);
    DailyProjectActivityRecord &record = found != base.records.end()
        ? *found
        : base.records.emplaceBack(DailyProjectActivityRecord{base.dayKey, *path, projectID});
    record.projectPath = *path;
    record.projectID = projectID;
    record.totalFocusedSeconds += duration;
    // The span's start is compared, not its counted end; on a tie the stored session and pane
    // stay.
    if (!record.lastFocusedAt || *record.lastFocusedAt < open.startedAt) {
        record.lastFocusedAt = open.startedAt;
        record.lastSessionName = start.sessionName;
        record.lastPaneID = start.paneID;
    }

    // Sorting moves records, so it must follow the last use of the reference above.
    sortDailyProjectActivityRecords(base.records);
    return base;
}

} // namespace qm
