/*
 * Turns a focus span into a JSON object and back. Both directions spell out the same keys by hand,
 * so a new field has to be added to each of them with the same key. Writing puts the required keys
 * in first and then adds those optional ones that have a value. Reading sends every field through
 * one StrictJsonReader and asks it once, at the end, whether all went well, so a caller gets a
 * complete entry or none.
 */
#include "models/history_timeline_entry.h"

#include "models/strict_json_reader.h"

namespace qm {

// The style goes to the span's own dates and on to the activity lists, so one call asks for the
// same date form throughout. Whether the span is active is not written, since it follows from
// endedAt.
QJsonObject HistoryTimelineEntry::toJson(JsonDateStyle style) const
{
    // These keys are written whatever their values: a delta of 0 and an empty highlight list still
    // appear. The order here has no effect on the output, as QJsonObject keeps its keys sorted.
    QJsonObject o{{QLatin1String("id"), id},
                  {QLatin1String("startedAt"), dateToJson(startedAt, style)},
                  {QLatin1String("focusSource"), rawValue(focusSource)},
                  {QLatin1String("enteredBecause"), enteredBecause},
                  {QLatin1String("toolActivities"), recordsToJson(toolActivities, style)},
                  {QLatin1String("gitActivities"), recordsToJson(gitActivities, style)},
                  {QLatin1String("commitActivities"), recordsToJson(commitActivities, style)},
                  {QLatin1String("processStarted"), recordsToJson(processStarted, style)},
                  {QLatin1String("processStopped"), recordsToJson(processStopped, style)},
                  {QLatin1String("goalActivities"), recordsToJson(goalActivities, style)},
                  {QLatin1String("todoHighlights"), QJsonArray::fromStringList(todoHighlights)},
                  {QLatin1String("toolHighlights"), QJsonArray::fromStringList(toolHighlights)},
                  {QLatin1String("gitHighlights"), QJsonArray::fromStringList(gitHighlights)},
                  {QLatin1String("toolCallDelta"), toolCallDelta},
                  {QLatin1String("agentTodoDelta"), agentTodoDelta},
                  {QLatin1String("gitStatusDelta"), gitStatusDelta},
                  {QLatin1String("commitDelta"), commitDelta},
                  {QLatin1String("processChangeDelta"), processChangeDelta},
                  {QLatin1String("goalDelta"), goalDelta}};
    // The style must be passed here too. insertOptional defaults to seconds since 2001, which
    // would put a numeric end beside an ISO 8601 start. A span still running has no endedAt key.
    insertOptional(o, QLatin1String("endedAt"), endedAt, style);
    insertOptional(o, QLatin1String("focusIdentifier"), focusIdentifier);
    insertOptional(o, QLatin1String("appBundleID"), appBundleID);
    insertOptional(o, QLatin1String("focusTitle"), focusTitle);
    insertOptional(o, QLatin1String("previousFocusTitle"), previousFocusTitle);
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    insertOptional(o, QLatin1String("projectID"), projectID);
    insertOptional(o, QLatin1String("paneID"), paneID);
    insertOptional(o, QLatin1String("sessionName"), sessionName);
    // The window and pane indexes are text here and in fromJson, not JSON numbers.
    insertOptional(o, QLatin1String("windowIndex"), windowIndex);
    insertOptional(o, QLatin1String("paneIndex"), paneIndex);
    insertOptional(o, QLatin1String("currentPath"), currentPath);
    insertOptional(o, QLatin1String("currentCommand"), currentCommand);
    insertOptional(o, QLatin1String("endedBecause"), endedBecause);
    return o;
}

std::optional<HistoryTimelineEntry> HistoryTimelineEntry::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    HistoryTimelineEntry e;
    // The entry's own id is read as a UUID, while projectID and paneID below are read as plain
    // optional strings.
    e.id = read.uuid(QLatin1String("id"));
    e.startedAt = read.date(QLatin1String("startedAt"));
    e.endedAt = read.optionalDate(QLatin1String("endedAt"));
    // The function passed in is the converter from raw text, the counterpart of the rawValue call
    // in toJson.
    e.focusSource = read.rawValue(QLatin1String("focusSource"), &focusSourceKindFromRawValue);
    e.focusIdentifier = read.optionalString(QLatin1String("focusIdentifier"));
    e.appBundleID = read.optionalString(QLatin1String("appBundleID"));
    e.focusTitle = read.optionalString(QLatin1String("focusTitle"));
    e.previousFocusTitle = read.optionalString(QLatin1String("previousFocusTitle"));
    e.projectPath = read.optionalString(QLatin1String("projectPath"));
    e.projectID = read.optionalString(QLatin1String("projectID"));
    e.paneID = read.optionalString(QLatin1String("paneID"));
    e.sessionName = read.optionalString(QLatin1String("sessionName"));
    e.windowIndex = read.optionalString(QLatin1String("windowIndex"));
    e.paneIndex = read.optionalString(QLatin1String("paneIndex"));
    e.currentPath = read.optionalString(QLatin1String("currentPath"));
    e.currentCommand = read.optionalString(QLatin1String("currentCommand"));
    // Required, whereas endedBecause is optional: a running span has a reason for its start but
    // may have none for its end.
    e.enteredBecause = read.string(QLatin1String("enteredBecause"));
    e.endedBecause = read.optionalString(QLatin1String("endedBecause"));
    e.toolActivities = read.list<FocusToolActivity>(QLatin1String("toolActivities"));
    e.gitActivities = read.list<FocusGitActivity>(QLatin1String("gitActivities"));
    e.commitActivities = read.list<FocusCommitActivity>(QLatin1String("commitActivities"));
    // Started and stopped processes share one record type, so only the key tells them apart;
    // swapped keys would still compile.
    e.processStarted = read.list<FocusProcessActivity>(QLatin1String("processStarted"));
    e.processStopped = read.list<FocusProcessActivity>(QLatin1String("processStopped"));
    e.goalActivities = read.list<FocusGoalActivity>(QLatin1String("goalActivities"));
    e.todoHighlights = read.stringList(QLatin1String("todoHighlights"));
    e.toolHighlights = read.stringList(QLatin1String("toolHighlights"));
    e.gitHighlights = read.stringList(QLatin1String("gitHighlights"));
    e.toolCallDelta = read.integer(QLatin1String("toolCallDelta"));
    e.agentTodoDelta = read.integer(QLatin1String("agentTodoDelta"));
    e.gitStatusDelta = read.integer(QLatin1String("gitStatusDelta"));
    e.commitDelta = read.integer(QLatin1String("commitDelta"));
    e.processChangeDelta = read.integer(QLatin1String("processChangeDelta"));
    e.goalDelta = read.integer(QLatin1String("goalDelta"));
    // Must stay after the last read, since a failure in a field read below it would go unnoticed.
    // Until here the entry may be partly filled, and on failure it is dropped.
    if (!read.ok())
        return std::nullopt;
    return e;
}

} // namespace qm
