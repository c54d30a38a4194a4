#pragma once

#include "history_test_support.h"

#include "history/history_action_event.h"
#include "models/history_timeline_entry.h"

#include <QtCore/QLocale>

namespace qm::test {

// Pins the default locale (the "user's locale" of the History texts) for the life of
// the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// A closed tmux span of project `path` (none when empty) from `start` for `seconds`.
inline HistoryTimelineEntry historyEntry(const QString &id, Date start, std::optional<double> seconds,
                                         const QString &path = QStringLiteral("/work/api"))
{
    HistoryTimelineEntry e;
    e.id = id;
    e.startedAt = start;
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
