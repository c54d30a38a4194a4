#pragma once

// What the History window derives from its loaded spans: the action events of a span,
// the filtered and ordered action list, the search matches, the day groups and the
// per-project summaries. Pure functions over value records; the calendar is the local
// one (TZ).

#include "history/history_action_event.h"
#include "history/history_filters.h"
#include "models/history_project_summary.h"
#include "models/history_timeline_entry.h"

#include <QtCore/QList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The spans that started on one local calendar day.
struct HistoryDayGroup {
    Date dayStart;
    QList<HistoryTimelineEntry> entries;
};

// The action events of one local calendar day.
struct HistoryActionDayGroup {
    Date dayStart;
    QList<HistoryActionEvent> events;
};

namespace HistoryDerivations {

// One event per tool call, changed file, commit, started and stopped process, todo
// highlight and goal of the span, in that order, unsorted.
QList<HistoryActionEvent> actionEvents(const HistoryTimelineEntry &entry);
// The timeline order of events: later first, equal times by the greater id first.
bool actionEventPrecedes(const HistoryActionEvent &a, const HistoryActionEvent &b);
// The events of every span that the filter shows, newest first (equal times: the greater
// id first), the first `limit` of them when one is given.
QList<HistoryActionEvent> actionEvents(const QList<HistoryTimelineEntry> &entries, HistoryEventFilter filter,
                                       std::optional<int> limit);

// Whether a non-empty query is contained, ignoring case by the user's locale but not
// accents, in one of the span's searchable texts (names, titles, paths, command, and
// the activities' names).
bool entryMatchesSearch(const HistoryTimelineEntry &entry, QStringView query);
// The same over an event's project name, primary and secondary text and source line.
bool actionMatchesSearch(const HistoryActionEvent &event, QStringView query);

// One group per local day of `startedAt`, newest day first; within a day newest first,
// equal starts by the greater id first.
QList<HistoryDayGroup> dayGroups(const QList<HistoryTimelineEntry> &entries);
// One group per local day of `timestamp`, newest day first, keeping the events' order.
QList<HistoryActionDayGroup> actionDayGroups(const QList<HistoryActionEvent> &events);

// One summary per project (HistoryProjectKeys), by focused time (open spans up to
// `now`), then the latest focus, then the name.
QList<HistoryProjectSummary> projectSummaries(const QList<HistoryTimelineEntry> &entries, Date now);

} // namespace HistoryDerivations

} // namespace qm
