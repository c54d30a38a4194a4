/*
 * Turns a resolved set of goals into plain values that the Goal card can compare and draw. With a
 * current goal, the card gets its status, its row and the recent past goals; without one, it gets
 * fixed texts and a short slice of the history. Current and earlier goals pass through the same
 * row builder, which looks up the expansion id to decide whether to add metadata. Activity is
 * gathered only for an expanded current goal. Nothing is kept between calls: time, locale and
 * expanded ids come in as arguments.
 */
#include "ui/modules/agent/goal_module_model.h"

#include "agents/agent_module_texts.h"
#include "base/icu_date_text.h"
#include "base/localized_compare.h"
#include "search/global_search_results.h"
#include "ui/modules/agent/agent_module_colors.h"

#include <algorithm>

namespace qm {

namespace {

constexpr qsizetype kActivityLimit = 5;
constexpr qsizetype kToolRows = 3;
constexpr qsizetype kTodoRows = 2;
constexpr qsizetype kFileRows = 2;
constexpr qsizetype kHistoryWithoutCurrent = 4;

// Rows with equal dates compare as equal in both directions, which keeps this a valid ordering for
// the sort.
bool activityBefore(const GoalActivityRow &a, const GoalActivityRow &b)
{
    if (a.sortDate && b.sortDate)
        return *a.sortDate > *b.sortDate;
    if (a.sortDate || b.sortDate)
        return bool(a.sortDate);
    return localizedStandardLess(a.title, b.title);
}

GoalRowModel goalRow(const AgentGoalContext &goal, const QString &role, bool primary,
                     const QSet<QString> &expandedRows, Date now, const QLocale &locale)
{
    GoalRowModel row;
    row.expansionID = goalExpansionID(goal, role);
    row.isExpanded = expandedRows.contains(row.expansionID);
    row.isPrimary = primary;
    row.text = goal.text;
    row.tint = goalStatusTint(goal.status);
    row.badge = goalStatusBadge(goal.status);
    row.usage = compactGoalMetadata(goal, now);
    // The completion time wins over the update time; with neither, the row has no time.
    if (const auto time = goal.completedAt ? goal.completedAt : goal.updatedAt)
        row.time = IcuDateText::shortTime(*time, locale);
    // A collapsed row keeps empty metadata, so changes there don't make two models unequal.
    if (row.isExpanded)
        row.metadata = goalMetadataRows(goal, locale);
    return row;
}

} // namespace

QList<GoalActivityRow> goalActivityRows(const GoalActivityInputs &inputs, qsizetype limit, const QLocale &locale)
{
    QList<GoalActivityRow> rows;
    // QList::first(n) needs n within the size, hence the min; the same holds for the files and the
    // history below.
    for (const ToolCallTimelineEntry &entry : inputs.toolCalls.first(std::min(inputs.toolCalls.size(), kToolRows))) {
        rows.append({QStringLiteral("tool-") + entry.id(), QStringLiteral("hammer"), {ThemeColorRole::orange},
                     entry.toolName, entry.detail, std::nullopt, entry.timestamp,
                     IcuDateText::shortTime(entry.timestamp, locale)});
    }
    qsizetype todos = 0;
    for (const AgentTodoItem &item : inputs.todoItems) {
        if (todos == kTodoRows)
            break;
        // Completed items are skipped before counting, so completed, open, open, open yields the
        // second and third items.
        if (item.status == AgentTodoStatus::completed)
            continue;
        ++todos;
        rows.append({QStringLiteral("todo-") + item.id(), QStringLiteral("checklist"), {ThemeColorRole::green},
                     item.text, GlobalSearchResults::agentLabel(item.source), item.source, std::nullopt, std::nullopt});
    }
    const auto &files = inputs.gitStatusEntries;
    for (const GitStatusEntry &entry : files.first(std::min(files.size(), kFileRows))) {
        std::optional<QString> time;
        if (inputs.tmuxLastUpdatedAt)
            time = IcuDateText::shortTime(*inputs.tmuxLastUpdatedAt, locale);
        rows.append({QStringLiteral("file-") + entry.id(), QStringLiteral("doc.text"), {ThemeColorRole::green},
                     entry.fileName, GlobalSearchResults::statusLabel(entry.status), std::nullopt,
                     inputs.tmuxLastUpdatedAt, time});
    }
    std::stable_sort(rows.begin(), rows.end(), activityBefore);
    // Cutting comes after sorting so the newest rows survive; a negative limit gives an empty
    // list.
    if (rows.size() > limit)
        rows.resize(std::max<qsizetype>(limit, 0));
    return rows;
}

GoalCardModel goalCardModel(const GoalResolution &resolution, const GoalActivityInputs &activity,
                            const QSet<QString> &expandedRows, Date now, const QLocale &locale)
{
    GoalCardModel model;
    if (!resolution.current) {
        model.subtitle = QStringLiteral("No active goal");
        model.helpText = noActiveGoalHelp;
        for (const AgentGoalContext &goal :
             resolution.history.first(std::min(resolution.history.size(), kHistoryWithoutCurrent)))
            model.history.append(goalRow(goal, QStringLiteral("history"), false, expandedRows, now, locale));
        return model;
    }
    const AgentGoalContext &current = *resolution.current;
    model.subtitle = goalStatusTitle(current.status);
    model.helpText = goalHelpText(current, locale);
    model.current = goalRow(current, QStringLiteral("active"), true, expandedRows, now, locale);
    if (model.current->isExpanded)
        model.activity = goalActivityRows(activity, kActivityLimit, locale);
    // Unlike the history above, this list is taken whole, so its length is decided by the
    // resolution.
    for (const AgentGoalContext &goal : resolution.recentPast)
        model.history.append(goalRow(goal, QStringLiteral("history"), false, expandedRows, now, locale));
    return model;
}

} // namespace qm
