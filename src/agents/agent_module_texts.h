#pragma once

// The short texts the agent cards show for counts, durations, context usage and goals.
// Dates are written in the given locale and the process's local time zone (TZ).

#include "base/date.h"
#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>
#include <utility>

namespace qm {

// 999 → "999", 1,500 → "1.5k", 2,500,000 → "2.5M"; the unit is chosen by the magnitude
// before rounding, so 999,999 gives "1000.0k"; the sign is kept ("-1.5k").
QString abbreviatedCount(qint64 count);
// "59s", "1m", "59m", "1h 0m" (whole units, truncated); a negative count stays in
// seconds ("-5s").
QString formatDuration(qint64 seconds);
// The session's context usage: "45.0k / 200.0k (23%)"; the tokens alone without a
// window of at least 1; "Unknown" with a window but no tokens; none without either.
std::optional<QString> contextDisplayText(const AgentTranscriptSummary &summary);
// The goal's text, then a second line of its tokens, time and completion (or, when it
// is not active, update) time: "12.0k tokens · 2m".
QString goalDisplayText(const AgentGoalContext &goal, Date now, const QLocale &locale = QLocale());

// "Active goal", "Goal paused", "Goal complete", "Goal cancelled", "Goal".
QString goalStatusTitle(AgentGoalStatus status);
// "Goal", "Paused", "Done", "Cancelled", "Goal".
QString goalStatusBadge(AgentGoalStatus status);

// The usage on a goal row's second line: tokens and time used (else the time since it
// was created, until it completed or was updated, else until `now`), joined by " · ";
// none when neither is known.
std::optional<QString> compactGoalMetadata(const AgentGoalContext &goal, Date now);
// ("Created", date), ("Completed", date) or else ("Updated", date), ("Tokens", "12,345"),
// ("Time", "2m"): those the goal has, in this order.
QList<std::pair<QString, QString>> goalMetadataRows(const AgentGoalContext &goal, const QLocale &locale = QLocale());
// The card's tooltip: the status title, the text and the metadata, a line each.
QString goalHelpText(const AgentGoalContext &goal, const QLocale &locale = QLocale());
// The key under which a goal row stays expanded: the role ("active" or "history"), the
// text, the status and the goal's date as seconds since 1970 (or "undated"), joined by
// "|".
QString goalExpansionID(const AgentGoalContext &goal, const QString &role);

} // namespace qm
