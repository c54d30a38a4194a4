/*
 * Turns the timeline into what the card displays: calls are counted per tool name, sorted and cut
 * down to chart bars, while counts, statuses and sources become texts and symbol names. The
 * functions keep no state between calls.
 */
#include "ui/modules/agent/tool_call_timeline_model.h"

#include "base/text_order.h"

#include <QtCore/QHash>
#include <algorithm>

namespace qm {

QList<ToolNameGroup> toolNameGroups(const QList<ToolCallTimelineEntry> &entries)
{
    QList<ToolNameGroup> groups;
    QHash<QString, qsizetype> indexByName;
    for (const ToolCallTimelineEntry &entry : entries) {
        // Composed and decomposed spellings of an accented letter share one key. The group shows
        // the spelling met first.
        const QString key = entry.toolName.normalized(QString::NormalizationForm_C);
        const auto found = indexByName.constFind(key);
        if (found == indexByName.cend()) {
            // The size before the append is the new group's index. These indexes hold only until
            // the sort below, when counting is done.
            indexByName.insert(key, groups.size());
            groups.append({entry.toolName, 1});
        } else {
            ++groups[*found].count;
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ToolNameGroup &a, const ToolNameGroup &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return AgentContext::unicodeScalarLess(a.name, b.name);
    });
    return groups;
}

double ToolCallChart::fraction(const ToolNameGroup &group) const
{
    // A chart without bars has a largest count of 0, so the floor of 1 avoids dividing by zero.
    // Counts of 6 and 3 give 1.0 and 0.5.
    return double(group.count) / double(std::max<qint64>(largestCount, 1));
}

ToolCallChart toolCallChart(const QList<ToolCallTimelineEntry> &entries)
{
    constexpr qsizetype barLimit = 4;
    const QList<ToolNameGroup> groups = toolNameGroups(entries);
    ToolCallChart chart;
    if (groups.size() < 2)
        return chart;
    chart.bars = groups.first(std::min(groups.size(), barLimit));
    // The groups are sorted by count, so the first one holds the maximum.
    chart.largestCount = groups.first().count;
    return chart;
}

QString toolCallTimelineSubtitle(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" events");
}

QString toolCallStatusBadge(ToolCallStatus status)
{
    switch (status) {
    case ToolCallStatus::succeeded: return QStringLiteral("ok");
    case ToolCallStatus::failed: return QStringLiteral("fail");
    case ToolCallStatus::unknown: break;
    }
    // Reached for the unknown status, and for a value outside the enum.
    return QStringLiteral("...");
}

QString toolCallSourceSymbol(AgentSessionSource source)
{
    switch (source) {
    case AgentSessionSource::claudeCode: return QStringLiteral("bubble.left.and.bubble.right.fill");
    case AgentSessionSource::codex: return QStringLiteral("terminal.fill");
    case AgentSessionSource::openCode: break;
    }
    return QStringLiteral("chevron.left.forwardslash.chevron.right");
}

} // namespace qm
