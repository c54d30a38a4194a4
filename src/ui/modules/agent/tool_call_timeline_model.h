#pragma once

// What the Tool Calls card derives from the store's timeline: its subtitle, the chart
// of the most used tools, and the texts and symbol of a row.

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm {

struct ToolNameGroup {
    QString name;
    qint64 count = 0;
    bool operator==(const ToolNameGroup &) const = default;
};

// One group per tool name (canonically equivalent names are one name; the empty name
// is a name too), by count descending, then by name in code point order (stable).
QList<ToolNameGroup> toolNameGroups(const QList<ToolCallTimelineEntry> &entries);

// The bars of the chart: the first four groups, only when there are at least two.
struct ToolCallChart {
    QList<ToolNameGroup> bars;
    qint64 largestCount = 0;

    bool isShown() const { return !bars.isEmpty(); }
    // count ÷ max(largest count, 1).
    double fraction(const ToolNameGroup &group) const;
    bool operator==(const ToolCallChart &) const = default;
};
ToolCallChart toolCallChart(const QList<ToolCallTimelineEntry> &entries);

// "12 events".
QString toolCallTimelineSubtitle(qsizetype count);
// "ok", "fail", "...".
QString toolCallStatusBadge(ToolCallStatus status);
// The symbol of the agent that made the call.
QString toolCallSourceSymbol(AgentSessionSource source);

} // namespace qm
