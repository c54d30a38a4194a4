#include "models/since_last_focus_summary.h"

#include "models/strict_json_reader.h"

namespace qm {

QJsonObject SinceLastFocusSummary::toJson(JsonDateStyle style) const
{
    QJsonObject o{{QLatin1String("lastFocusedAt"), dateToJson(lastFocusedAt, style)},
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
    insertOptional(o, QLatin1String("currentFocusTitle"), currentFocusTitle);
    insertOptional(o, QLatin1String("previousFocusTitle"), previousFocusTitle);
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    insertOptional(o, QLatin1String("projectID"), projectID);
    insertOptional(o, QLatin1String("paneID"), paneID);
    insertOptional(o, QLatin1String("currentFocusedAt"), currentFocusedAt, style);
    insertOptional(o, QLatin1String("lastUnfocusedAt"), lastUnfocusedAt, style);
    insertOptional(o, QLatin1String("previousSessionName"), previousSessionName);
    insertOptional(o, QLatin1String("previousWindowIndex"), previousWindowIndex);
    insertOptional(o, QLatin1String("previousPaneIndex"), previousPaneIndex);
    insertOptional(o, QLatin1String("timeAway"), timeAway);
    return o;
}

std::optional<SinceLastFocusSummary> SinceLastFocusSummary::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    SinceLastFocusSummary s;
    s.focusSource = read.optionalRawValue(QLatin1String("focusSource"), &focusSourceKindFromRawValue);
    s.focusIdentifier = read.optionalString(QLatin1String("focusIdentifier"));
    s.currentFocusTitle = read.optionalString(QLatin1String("currentFocusTitle"));
    s.previousFocusTitle = read.optionalString(QLatin1String("previousFocusTitle"));
    s.projectPath = read.optionalString(QLatin1String("projectPath"));
    s.projectID = read.optionalString(QLatin1String("projectID"));
    s.paneID = read.optionalString(QLatin1String("paneID"));
    s.currentFocusedAt = read.optionalDate(QLatin1String("currentFocusedAt"));
    s.lastFocusedAt = read.date(QLatin1String("lastFocusedAt"));
    s.lastUnfocusedAt = read.optionalDate(QLatin1String("lastUnfocusedAt"));
    s.previousSessionName = read.optionalString(QLatin1String("previousSessionName"));
    s.previousWindowIndex = read.optionalString(QLatin1String("previousWindowIndex"));
    s.previousPaneIndex = read.optionalString(QLatin1String("previousPaneIndex"));
    s.timeAway = read.optionalNumber(QLatin1String("timeAway"));
    s.toolCallDelta = read.integer(QLatin1String("toolCallDelta"));
    s.agentTodoDelta = read.integer(QLatin1String("agentTodoDelta"));
    s.gitStatusDelta = read.integer(QLatin1String("gitStatusDelta"));
    s.commitDelta = read.integer(QLatin1String("commitDelta"));
    s.processChangeDelta = read.integer(QLatin1String("processChangeDelta"));
    s.toolHighlights = read.stringList(QLatin1String("toolHighlights"));
    s.todoHighlights = read.stringList(QLatin1String("todoHighlights"));
    s.gitHighlights = read.stringList(QLatin1String("gitHighlights"));
    s.toolActivities = read.list<FocusToolActivity>(QLatin1String("toolActivities"));
    s.gitActivities = read.list<FocusGitActivity>(QLatin1String("gitActivities"));
    s.commitActivities = read.list<FocusCommitActivity>(QLatin1String("commitActivities"));
    s.processStarted = read.list<FocusProcessActivity>(QLatin1String("processStarted"));
    s.processStopped = read.list<FocusProcessActivity>(QLatin1String("processStopped"));
    if (!read.ok())
        return std::nullopt;
    return s;
}

} // namespace qm
