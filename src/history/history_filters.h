#pragma once

// The History window's filter choices: the date range a reload loads, the kind of
// activity shown, and whether the timeline lists focus spans or their actions. Raw
// values are the case names; titles are what the window and the exports show.

#include "history/history_action_event.h"
#include "base/date_interval.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

struct HistoryTimelineEntry;

enum class HistoryDateRangePreset { today, last7Days, last30Days, last90Days, allTime };

QString rawValue(HistoryDateRangePreset preset);
std::optional<HistoryDateRangePreset> historyDateRangePresetFromRawValue(QStringView raw);
QList<HistoryDateRangePreset> allHistoryDateRangePresets();
// "Today", "Last 7 Days", "Last 30 Days", "Last 90 Days", "All Time".
QString displayTitle(HistoryDateRangePreset preset);
// Local calendar days: "Today" from its start to the start of tomorrow (or `now` when
// tomorrow cannot be formed); "Last 7 Days" from the start of the day 6 days before
// today to `now`, likewise 29 and 89 days; nothing (no bound) for "All Time" or when
// the start day cannot be formed.
std::optional<DateInterval> interval(HistoryDateRangePreset preset, Date now);

enum class HistoryEventFilter { all, commits, files, tools, todos, goals, processes };

QString rawValue(HistoryEventFilter filter);
std::optional<HistoryEventFilter> historyEventFilterFromRawValue(QStringView raw);
QList<HistoryEventFilter> allHistoryEventFilters();
// "All Activity", "Commits", "Files", "Tools", "Todos", "Goals", "Processes".
QString displayTitle(HistoryEventFilter filter);
// Whether the filter shows an action of this kind (processes: started and stopped).
bool matches(HistoryEventFilter filter, HistoryActionKind kind);
// Whether the filter keeps a span: its counter for the filter is at least 1.
bool keepsEntry(HistoryEventFilter filter, const HistoryTimelineEntry &entry);

enum class HistoryTimelineMode { focus, actions };

QString rawValue(HistoryTimelineMode mode);
std::optional<HistoryTimelineMode> historyTimelineModeFromRawValue(QStringView raw);
// "Focus", "Actions".
QString displayTitle(HistoryTimelineMode mode);

} // namespace qm
