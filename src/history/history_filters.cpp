/*
 * Turns the history filter choices into stable strings, titles, time ranges and yes/no tests.
 * Parsing has no table of its own: it walks the list of cases and compares the text with what
 * rawValue gives, so a string and its parser cannot drift apart, but a case missing from the list
 * cannot be parsed. A date range is worked out from the `now` passed in, never from a clock read
 * here. Actions are tested by their kind, focus spans by their counters. Nothing here keeps state,
 * so calls may come in any order.
 */
#include "history/history_filters.h"

#include "base/local_calendar.h"
#include "models/history_timeline_entry.h"

namespace qm {

namespace {

// Tries the cases in order and returns the first whose raw value equals the text. The comparison
// is exact and case-sensitive: "last7Days" is found, "Last7Days" is not. Empty or unknown text
// gives nothing, which leaves the choice of a default to the caller.
template <typename E>
std::optional<E> fromRawValue(QStringView raw, const QList<E> &cases)
{
    for (E value : cases) {
        if (raw == rawValue(value))
            return value;
    }
    return std::nullopt;
}

} // namespace

// These strings are also what the parser accepts. Renaming one means text written with the old
// name no longer parses.
QString rawValue(HistoryDateRangePreset preset)
{
    switch (preset) {
    case HistoryDateRangePreset::today: return QStringLiteral("today");
    case HistoryDateRangePreset::last7Days: return QStringLiteral("last7Days");
    case HistoryDateRangePreset::last30Days: return QStringLiteral("last30Days");
    case HistoryDateRangePreset::last90Days: return QStringLiteral("last90Days");
    case HistoryDateRangePreset::allTime: return QStringLiteral("allTime");
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers that
    // check switches can warn when a new case is not handled.
    return QString();
}

std::optional<HistoryDateRangePreset> historyDateRangePresetFromRawValue(QStringView raw)
{
    return fromRawValue(raw, allHistoryDateRangePresets());
}

// The parser searches this list, so a new preset has to be added here as well as to the switches.
QList<HistoryDateRangePreset> allHistoryDateRangePresets()
{
    return {HistoryDateRangePreset::today, HistoryDateRangePreset::last7Days, HistoryDateRangePreset::last30Days,
            HistoryDateRangePreset::last90Days, HistoryDateRangePreset::allTime};
}

QString displayTitle(HistoryDateRangePreset preset)
{
    switch (preset) {
    case HistoryDateRangePreset::today: return QStringLiteral("Today");
    case HistoryDateRangePreset::last7Days: return QStringLiteral("Last 7 Days");
    case HistoryDateRangePreset::last30Days: return QStringLiteral("Last 30 Days");
    case HistoryDateRangePreset::last90Days: return QStringLiteral("Last 90 Days");
    case HistoryDateRangePreset::allTime: return QStringLiteral("All Time");
    }
    return QString();
}

// With `now` at 10 March, 15:00, "Last 7 Days" runs from 4 March 00:00 to 10 March 15:00: six
// earlier days plus today make seven.
std::optional<DateInterval> interval(HistoryDateRangePreset preset, Date now)
{
    const Date today = LocalCalendar::startOfDay(now);
    // Calendar days, not multiples of 86,400 s: across a clock change a day has 23 or
    // 25 hours, and the range must still begin at a midnight.
    auto fromDaysBefore = [&](int days) -> std::optional<DateInterval> {
        const auto day = LocalCalendar::addingDays(today, -days);
        // Without a start day the result is the same as for "All Time", so a caller cannot tell
        // the two apart.
        if (!day)
            return std::nullopt;
        // Taking the start of the day again holds the lower bound to the day's first moment,
        // whatever time of day the day arithmetic gives.
        return DateInterval{LocalCalendar::startOfDay(*day), now};
    };
    switch (preset) {
    case HistoryDateRangePreset::today: {
        const auto tomorrow = LocalCalendar::addingDays(today, 1);
        // Unlike the other ranges, this one normally ends after `now`, so it also covers the rest
        // of the day.
        return DateInterval{today, tomorrow ? LocalCalendar::startOfDay(*tomorrow) : now};
    }
    case HistoryDateRangePreset::last7Days: return fromDaysBefore(6);
    case HistoryDateRangePreset::last30Days: return fromDaysBefore(29);
    case HistoryDateRangePreset::last90Days: return fromDaysBefore(89);
    case HistoryDateRangePreset::allTime: return std::nullopt;
    }
    return std::nullopt;
}

QString rawValue(HistoryEventFilter filter)
{
    switch (filter) {
    case HistoryEventFilter::all: return QStringLiteral("all");
    case HistoryEventFilter::commits: return QStringLiteral("commits");
    case HistoryEventFilter::files: return QStringLiteral("files");
    case HistoryEventFilter::tools: return QStringLiteral("tools");
    case HistoryEventFilter::todos: return QStringLiteral("todos");
    case HistoryEventFilter::goals: return QStringLiteral("goals");
    case HistoryEventFilter::processes: return QStringLiteral("processes");
    }
    return QString();
}

std::optional<HistoryEventFilter> historyEventFilterFromRawValue(QStringView raw)
{
    return fromRawValue(raw, allHistoryEventFilters());
}

// As with the presets, a filter left out of this list would still have a raw value but could not
// be parsed back.
QList<HistoryEventFilter> allHistoryEventFilters()
{
    return {HistoryEventFilter::all,   HistoryEventFilter::commits, HistoryEventFilter::files,
            HistoryEventFilter::tools, HistoryEventFilter::todos,   HistoryEventFilter::goals,
            HistoryEventFilter::processes};
}

QString displayTitle(HistoryEventFilter filter)
{
    switch (filter) {
    case HistoryEventFilter::all: return QStringLiteral("All Activity");
    case HistoryEventFilter::commits: return QStringLiteral("Commits");
    case HistoryEventFilter::files: return QStringLiteral("Files");
    case HistoryEventFilter::tools: return QStringLiteral("Tools");
    case HistoryEventFilter::todos: return QStringLiteral("Todos");
    case HistoryEventFilter::goals: return QStringLiteral("Goals");
    case HistoryEventFilter::processes: return QStringLiteral("Processes");
    }
    return QString();
}

// Tests one action by its kind; keepsEntry is the counterpart for a whole focus span. A new action
// kind shows under "all" but under no other filter until a case here names it.
bool matches(HistoryEventFilter filter, HistoryActionKind kind)
{
    switch (filter) {
    case HistoryEventFilter::all: return true;
    case HistoryEventFilter::commits: return kind == HistoryActionKind::commit;
    case HistoryEventFilter::files: return kind == HistoryActionKind::file;
    case HistoryEventFilter::tools: return kind == HistoryActionKind::tool;
    case HistoryEventFilter::todos: return kind == HistoryActionKind::todo;
    case HistoryEventFilter::goals: return kind == HistoryActionKind::goal;
    case HistoryEventFilter::processes:
        return kind == HistoryActionKind::processStarted || kind == HistoryActionKind::processStopped;
    }
    return false;
}

// A span with 3 tool calls and no commits is kept by `tools` and dropped by `commits`. A zero or
// negative counter does not keep a span, while `all` keeps even one whose counters are all zero.
bool keepsEntry(HistoryEventFilter filter, const HistoryTimelineEntry &entry)
{
    switch (filter) {
    case HistoryEventFilter::all: return true;
    case HistoryEventFilter::commits: return entry.commitDelta >= 1;
    case HistoryEventFilter::files: return entry.gitStatusDelta >= 1;
    case HistoryEventFilter::tools: return entry.toolCallDelta >= 1;
    case HistoryEventFilter::todos: return entry.agentTodoDelta >= 1;
    case HistoryEventFilter::goals: return entry.goalDelta >= 1;
    case HistoryEventFilter::processes: return entry.processChangeDelta >= 1;
    }
    return false;
}

// A value other than `focus` reads as "actions", so a third mode would need its own branch here
// and in displayTitle.
QString rawValue(HistoryTimelineMode mode)
{
    return mode == HistoryTimelineMode::focus ? QStringLiteral("focus") : QStringLiteral("actions");
}

std::optional<HistoryTimelineMode> historyTimelineModeFromRawValue(QStringView raw)
{
    // The modes have no list function of their own; this inline list decides which ones can be
    // parsed.
    return fromRawValue(raw, QList<HistoryTimelineMode>{HistoryTimelineMode::focus, HistoryTimelineMode::actions});
}

QString displayTitle(HistoryTimelineMode mode)
{
    return mode == HistoryTimelineMode::focus ? QStringLiteral("Focus") : QStringLiteral("Actions");
}

} // namespace qm
