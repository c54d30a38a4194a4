#pragma once

#include "history/history_action_event.h"
#include "models/history_timeline_entry.h"
#include "ui/history/history_row_drawing.h"
#include "ui/history/history_row_style.h"

namespace qm {

// The painted rows of the History timeline, laid out for a row `width` (the row's
// chrome included). A span row shows its project and source (unless the window is
// scoped to one project, when the source moves to the end of the time line), its time
// range, length, "Active" or how long ago it started, what was focused, and one token
// per kind of change. An action row shows its time (when `showsTimestamp`), its kind's
// symbol, its text, "Inferred" for a time that is not exact, and a detail line.
namespace HistoryTimelineRows {

constexpr double spanVerticalPadding = 9;
constexpr double actionVerticalPadding = 7;
constexpr double horizontalPadding = 10;

HistoryRowDrawing spanRow(const HistoryTimelineEntry &entry, bool isProjectScoped, double width, Date now,
                          const HistoryRowStyle &style);
HistoryRowDrawing actionRow(const HistoryActionEvent &event, bool isProjectScoped, bool showsTimestamp, double width,
                            const HistoryRowStyle &style);
// A day's heading ("Today", "MONDAY, MARCH 3, 2025") with the count of its rows at the
// trailing edge.
HistoryRowDrawing dayHeading(const QString &title, const QString &count, double width, const HistoryRowStyle &style);

// The heights of the rows above, without laying out or formatting their texts.
double spanRowHeight(const HistoryTimelineEntry &entry, bool isProjectScoped, double width,
                     const HistoryRowStyle &style);
double actionRowHeight(const HistoryActionEvent &event, bool isProjectScoped, double width,
                       const HistoryRowStyle &style);
double dayHeadingHeight(const HistoryRowStyle &style);

// "1 span", "4 spans", "1 action", "12 actions".
QString groupCountText(qsizetype count, bool actions);

// The text cut to at most `lines` lines of `width`, the last one ending in an ellipsis
// when more would follow.
QString wrappedLines(const QString &text, const QFont &font, double width, int lines);

} // namespace HistoryTimelineRows

} // namespace qm
