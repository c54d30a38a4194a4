#include "models/since_last_focus_history_entry.h"

#include "models/strict_json_reader.h"

namespace qm {

QJsonObject SinceLastFocusHistoryEntry::toJson(JsonDateStyle style) const
{
    QJsonObject o{{QLatin1String("id"), id},
                  {QLatin1String("focusedAt"), dateToJson(focusedAt, style)},
                  {QLatin1String("enteredBecause"), enteredBecause},
                  {QLatin1String("toolCallDelta"), toolCallDelta},
                  {QLatin1String("agentTodoDelta"), agentTodoDelta},
                  {QLatin1String("gitStatusDelta"), gitStatusDelta},
                  {QLatin1String("commitDelta"), commitDelta},
                  {QLatin1String("processChangeDelta"), processChangeDelta},
                  {QLatin1String("toolHighlights"), QJsonArray::fromStringList(toolHighlights)},
                  {QLatin1String("todoHighlights"), QJsonArray::fromStringList(todoHighlights)},
                  {QLatin1String("gitHighlights"), QJsonArray::fromStringList(gitHighlights)},
                  {QLatin1String("toolActivities"), recordsToJson(toolActivities, style)},
                  {QLatin1String("gitActivities"), recordsToJson(gitActivities, style)},
                  {QLatin1String("commitActivities"), recordsToJson(commitActivities, style)},
                  {QLatin1String("processStarted"), recordsToJson(processStarted, style)},
                  {QLatin1String("processStopped"), recordsToJson(processStopped, style)}};
    if (focusSource)
        o.insert(QLatin1String("focusSource"), rawValue(*focusSource));
    insertOptional(o, QLatin1String("focusIdentifier"), focusIdentifier);
    insertOptional(o, QLatin1String("previousFocusTitle"), previousFocusTitle);
    insertOptional(o, QLatin1String("currentFocusTitle"), currentFocusTitle);
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    insertOptional(o, QLatin1String("projectID"), projectID);
    insertOptional(o, QLatin1String("paneID"), paneID);
    insertOptional(o, QLatin1String("previousUnfocusedAt"), previousUnfocusedAt, style);
    insertOptional(o, QLatin1String("previousSessionName"), previousSessionName);
    insertOptional(o, QLatin1String("previousWindowIndex"), previousWindowIndex);
    insertOptional(o, QLatin1String("previousPaneIndex"), previousPaneIndex);
    insertOptional(o, QLatin1String("currentSessionName"), currentSessionName);
    insertOptional(o, QLatin1String("currentWindowIndex"), currentWindowIndex);
    insertOptional(o, QLatin1String("currentPaneIndex"), currentPaneIndex);
    insertOptional(o, QLatin1String("currentPath"), currentPath);
    insertOptional(o, QLatin1String("currentCommand"), currentCommand);
    insertOptional(o, QLatin1String("timeAway"), timeAway);
    return o;
}

std::optional<SinceLastFocusHistoryEntry> SinceLastFocusHistoryEntry::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    SinceLastFocusHistoryEntry e;
    e.id = read.uuid(QLatin1String("id"));
    e.focusSource = read.optionalRawValue(QLatin1String("focusSource"), &focusSourceKindFromRawValue);
    e.focusIdentifier = read.optionalString(QLatin1String("focusIdentifier"));
    e.previousFocusTitle = read.optionalString(QLatin1String("previousFocusTitle"));
    e.currentFocusTitle = read.optionalString(QLatin1String("currentFocusTitle"));
    e.projectPath = read.optionalString(QLatin1String("projectPath"));
    e.projectID = read.optionalString(QLatin1String("projectID"));
    e.paneID = read.optionalString(QLatin1String("paneID"));
    e.focusedAt = read.date(QLatin1String("focusedAt"));
    e.previousUnfocusedAt = read.optionalDate(QLatin1String("previousUnfocusedAt"));
    e.previousSessionName = read.optionalString(QLatin1String("previousSessionName"));
    e.previousWindowIndex = read.optionalString(QLatin1String("previousWindowIndex"));
    e.previousPaneIndex = read.optionalString(QLatin1String("previousPaneIndex"));
    e.currentSessionName = read.optionalString(QLatin1String("currentSessionName"));
    e.currentWindowIndex = read.optionalString(QLatin1String("currentWindowIndex"));
    e.currentPaneIndex = read.optionalString(QLatin1String("currentPaneIndex"));
    e.currentPath = read.optionalString(QLatin1String("currentPath"));
    e.currentCommand = read.optionalString(QLatin1String("currentCommand"));
    e.enteredBecause = read.string(QLatin1String("enteredBecause"));
    e.timeAway = read.optionalNumber(QLatin1String("timeAway"));
    e.toolCallDelta = read.integer(QLatin1String("toolCallDelta"));
    e.agentTodoDelta = read.integer(QLatin1String("agentTodoDelta"));
    e.gitStatusDelta = read.integer(QLatin1String("gitStatusDelta"));
    e.commitDelta = read.integer(QLatin1String("commitDelta"));
    e.processChangeDelta = read.integer(QLatin1String("processChangeDelta"));
    e.toolHighlights = read.stringList(QLatin1String("toolHighlights"));
    e.todoHighlights = read.stringList(QLatin1String("todoHighlights"));
    e.gitHighlights = read.stringList(QLatin1String("gitHighlights"));
    e.toolActivities = read.list<FocusToolActivity>(QLatin1String("toolActivities"));
    e.gitActivities = read.list<FocusGitActivity>(QLatin1String("gitActivities"));
    e.commitActivities = read.list<FocusCommitActivity>(QLatin1String("commitActivities"));
    e.processStarted = read.list<FocusProcessActivity>(QLatin1String("processStarted"));
    e.processStopped = read.list<FocusProcessActivity>(QLatin1String("processStopped"));
    if (!read.ok())
        return std::nullopt;
    return e;
}

} // namespace qm
