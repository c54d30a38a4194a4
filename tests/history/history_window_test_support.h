/*
 * Builds timeline entries for tests of history windows and reduces lists of events or entries to
 * their ids, so that a test can compare a whole result, order and duplicates included, in one
 * expectation.
 */
#pragma once

#include "history_test_support.h"

#include "history/history_action_event.h"
#include "models/history_timeline_entry.h"
#include "support/scoped_locale.h"

namespace qm::test {

// A closed tmux span of project `path` (none when empty) from `start` for `seconds`.
inline HistoryTimelineEntry historyEntry(const QString &id, Date start, std::optional<double> seconds,
                                         const QString &path = QStringLiteral("/work/api"))
{
    HistoryTimelineEntry e;
    e.id = id;
    e.startedAt = start;
    // Without a duration the entry has no end at all; a duration of 0 still sets one, equal to the
    // start.
    if (seconds)
        e.endedAt = start.addingSeconds(*seconds);
    e.focusSource = FocusSourceKind::tmux;
    if (!path.isEmpty())
        e.projectPath = path;
    e.enteredBecause = QStringLiteral("focus_changed");
    return e;
}

inline QStringList eventIDs(const QList<HistoryActionEvent> &events)
{
    QStringList ids;
    for (const HistoryActionEvent &e : events)
        ids.append(e.id);
    return ids;
}

inline QStringList entryIDs(const QList<HistoryTimelineEntry> &entries)
{
    QStringList ids;
    for (const HistoryTimelineEntry &e : entries)
        ids.append(e.id);
    return ids;
}

} // namespace qm::test
