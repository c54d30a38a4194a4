#pragma once

// The choices of the cross-project Git Activity module and of the Since Last Focus
// module's popovers, kept by each panel's root view (never saved): the period, the
// order and the filter of the project rows, and which metric's popover is open. The
// period also serves the share cards. Raw values are the case names, read back only
// on an exact match.

#include "models/global_git_activity.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <optional>

namespace qm {

enum class GlobalProjectDateRange { today, yesterday, sevenDays };
enum class GlobalProjectSortMode { recentActivity, commits, focus };
enum class GlobalProjectFilterMode { all, dirtyOnly, activeOnly };
enum class SinceLastFocusPopoverKind { tools, todo, git, lines, commits, processes };

const QList<GlobalProjectDateRange> &allGlobalProjectDateRanges();

QString rawValue(GlobalProjectDateRange range);
QString rawValue(GlobalProjectSortMode mode);
QString rawValue(GlobalProjectFilterMode mode);
QString rawValue(SinceLastFocusPopoverKind kind);
std::optional<GlobalProjectDateRange> globalProjectDateRangeFromRawValue(QStringView raw);
std::optional<GlobalProjectSortMode> globalProjectSortModeFromRawValue(QStringView raw);
std::optional<GlobalProjectFilterMode> globalProjectFilterModeFromRawValue(QStringView raw);
std::optional<SinceLastFocusPopoverKind> sinceLastFocusPopoverKindFromRawValue(QStringView raw);

// The commit times a refresh covers, in whole calendar days of `zone` (a day across a
// daylight-saving change is 23 or 25 hours): today from its start to the next day's
// start, yesterday the day before, seven days today and the six days before it.
GlobalGitActivityDateRange gitDateRange(GlobalProjectDateRange range, const QDateTime &now,
                                        const QTimeZone &zone = QTimeZone::systemTimeZone());
// The label the store keeps with the range: "today", "yesterday", "in 7 days".
QString dateRangeLabel(GlobalProjectDateRange range);
// The range a store label names, on an exact match.
std::optional<GlobalProjectDateRange> globalProjectDateRangeFromLabel(QStringView label);

} // namespace qm
