#pragma once

// The short texts that the Since Last Focus, Git Activity and Sessions cards share:
// a focus duration, the label of an earlier focus, the one-line roll-up of activity
// counts, a pane's focus line with its first highlight, and the idle test of a
// since-last-focus summary. Pure: no clock, no locale beyond what a caller passes.

#include "models/session_focus_summary.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// Whole minutes of the rounded seconds: "0m", "45m", "2h", "1h 5m". Negative and
// undefined durations give "0m"; a duration beyond what 64 bits of minutes hold is
// capped there.
QString focusDurationText(double seconds);

// When a focus event happened: absoluteTimestampText, the short time for a date on the
// local day of `now` ("2:05 PM"), else the abbreviated date and the short time
// ("Mar 5, 2025, 2:05 PM").
QString focusEventTimeText(Date date, Date now, const QLocale &locale = QLocale());

// The entry's trimmed title when it has one, else "<session>:<window>.<pane>" with
// "unknown" and "?" for what is missing ("work:2.1", "unknown:?.?").
QString sinceLastFocusCurrentLabel(const SinceLastFocusHistoryEntry &entry);

// "1 tool call · 2 file changes · 1 process change": one phrase per count of at least
// 1, in the order of the arguments; "No tracked activity" without any.
QString sinceLastFocusRollup(qint64 toolCount, qint64 todoCount, qint64 gitCount, qint64 commitCount,
                             qint64 processCount);

// One highlight for a one-line summary: the first git one, else the first tool one,
// else the first todo one, each after its kind ("git src/app.ts"); none when all three
// are empty.
std::optional<QString> firstFocusHighlight(const QStringList &tools, const QStringList &todo, const QStringList &git);

// A pane's changes since its last focus: "3 files · 2 tools · 1 todo", its first
// highlight after the counts, at most three parts; empty when nothing changed.
QString sessionFocusSummaryText(const SessionFocusSummary &summary);

// Nothing worth showing happened: no tool calls, changed files, commits or process
// changes, and no line added or removed. Todo changes alone count as idle.
bool sinceLastFocusIsIdle(const SinceLastFocusSummary &summary);

} // namespace qm
