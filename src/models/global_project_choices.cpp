/*
 * Maps the panel's choices to text and back, and turns a period into the moments its commits fall
 * between. The switch functions hold the spellings; each reverse read walks a constant array of
 * cases and compares the text with what the matching switch function returns, so writing and
 * reading cannot drift apart. A new case therefore needs an entry both in its switch and in its
 * array. Periods are worked out from the moment and zone passed in.
 */
#include "models/global_project_choices.h"

#include <array>

namespace qm {

namespace {

// Tries the cases in order and returns the first whose raw value equals the text. The comparison
// is exact, so "Today" or an empty text gives nullopt. The enum type picks the rawValue overload.
template <typename Enum, size_t N>
std::optional<Enum> fromRaw(QStringView raw, const std::array<Enum, N> &cases)
{
    for (Enum value : cases) {
        if (raw == rawValue(value))
            return value;
    }
    return std::nullopt;
}

// A case missing from one of these arrays would still be written by rawValue but could not be read
// back.
constexpr std::array kSortModes{GlobalProjectSortMode::recentActivity, GlobalProjectSortMode::commits,
                                GlobalProjectSortMode::focus};
constexpr std::array kFilterModes{GlobalProjectFilterMode::all, GlobalProjectFilterMode::dirtyOnly,
                                  GlobalProjectFilterMode::activeOnly};
constexpr std::array kPopoverKinds{SinceLastFocusPopoverKind::tools,   SinceLastFocusPopoverKind::todo,
                                   SinceLastFocusPopoverKind::git,     SinceLastFocusPopoverKind::lines,
                                   SinceLastFocusPopoverKind::commits, SinceLastFocusPopoverKind::processes};
// This order is also the one allGlobalProjectDateRanges hands out.
constexpr std::array kDateRanges{GlobalProjectDateRange::today, GlobalProjectDateRange::yesterday,
                                 GlobalProjectDateRange::sevenDays};

// The start of a day in `zone`; QDate::startOfDay copes with a midnight that falls into
// a daylight-saving gap.
Date startOf(const QDate &day, const QTimeZone &zone)
{
    return Date::fromDateTime(day.startOfDay(zone));
}

} // namespace

const QList<GlobalProjectDateRange> &allGlobalProjectDateRanges()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const QList<GlobalProjectDateRange> ranges(kDateRanges.begin(), kDateRanges.end());
    return ranges;
}

QString rawValue(GlobalProjectDateRange range)
{
    // With no default label, a compiler can warn about an unhandled case; the empty string after
    // the switch is left for values outside the enum.
    switch (range) {
    case GlobalProjectDateRange::today: return QStringLiteral("today");
    case GlobalProjectDateRange::yesterday: return QStringLiteral("yesterday");
    case GlobalProjectDateRange::sevenDays: return QStringLiteral("sevenDays");
    }
    return {};
}

QString rawValue(GlobalProjectSortMode mode)
{
    switch (mode) {
    case GlobalProjectSortMode::recentActivity: return QStringLiteral("recentActivity");
    case GlobalProjectSortMode::commits: return QStringLiteral("commits");
    case GlobalProjectSortMode::focus: return QStringLiteral("focus");
    }
    return {};
}

QString rawValue(GlobalProjectFilterMode mode)
{
    switch (mode) {
    case GlobalProjectFilterMode::all: return QStringLiteral("all");
    case GlobalProjectFilterMode::dirtyOnly: return QStringLiteral("dirtyOnly");
    case GlobalProjectFilterMode::activeOnly: return QStringLiteral("activeOnly");
    }
    return {};
}

QString rawValue(SinceLastFocusPopoverKind kind)
{
    switch (kind) {
    case SinceLastFocusPopoverKind::tools: return QStringLiteral("tools");
    case SinceLastFocusPopoverKind::todo: return QStringLiteral("todo");
    case SinceLastFocusPopoverKind::git: return QStringLiteral("git");
    case SinceLastFocusPopoverKind::lines: return QStringLiteral("lines");
    case SinceLastFocusPopoverKind::commits: return QStringLiteral("commits");
    case SinceLastFocusPopoverKind::processes: return QStringLiteral("processes");
    }
    return {};
}

std::optional<GlobalProjectDateRange> globalProjectDateRangeFromRawValue(QStringView raw)
{
    return fromRaw(raw, kDateRanges);
}

std::optional<GlobalProjectSortMode> globalProjectSortModeFromRawValue(QStringView raw)
{
    return fromRaw(raw, kSortModes);
}

std::optional<GlobalProjectFilterMode> globalProjectFilterModeFromRawValue(QStringView raw)
{
    return fromRaw(raw, kFilterModes);
}

std::optional<SinceLastFocusPopoverKind> sinceLastFocusPopoverKindFromRawValue(QStringView raw)
{
    return fromRaw(raw, kPopoverKinds);
}

GlobalGitActivityDateRange gitDateRange(GlobalProjectDateRange range, const QDateTime &now, const QTimeZone &zone)
{
    // The zone must be applied before the date is taken. At 23:30 UTC on the 9th, a zone two hours
    // ahead is already at 01:30 on the 10th, so today is the 10th.
    const QDate today = now.toTimeZone(zone).date();
    const Date start = startOf(today, zone);
    switch (range) {
    case GlobalProjectDateRange::today:
        return {start, startOf(today.addDays(1), zone)};
    case GlobalProjectDateRange::yesterday:
        return {startOf(today.addDays(-1), zone), start};
    case GlobalProjectDateRange::sevenDays:
        // Six days back plus today makes seven: on the 10th the period runs from the start of the
        // 4th to the start of the 11th.
        return {startOf(today.addDays(-6), zone), startOf(today.addDays(1), zone)};
    }
    // Reached only by a value outside the enum: from today's start, with no end.
    return {start, std::nullopt};
}

// Differs from the raw value for sevenDays ("in 7 days" against "sevenDays"), so the two texts
// must not be swapped.
QString dateRangeLabel(GlobalProjectDateRange range)
{
    switch (range) {
    case GlobalProjectDateRange::today: return QStringLiteral("today");
    case GlobalProjectDateRange::yesterday: return QStringLiteral("yesterday");
    case GlobalProjectDateRange::sevenDays: return QStringLiteral("in 7 days");
    }
    return {};
}

std::optional<GlobalProjectDateRange> globalProjectDateRangeFromLabel(QStringView label)
{
    // Compares labels, not raw values, which is why fromRaw does not serve here: "sevenDays" finds
    // nothing.
    for (GlobalProjectDateRange range : kDateRanges) {
        if (label == dateRangeLabel(range))
            return range;
    }
    return std::nullopt;
}

} // namespace qm
