/*
 * Writes the delta fields into a caller's JSON object and reads them back through a caller's
 * reader, so that different records can carry the same keys. The two methods mirror each other: a
 * key changed in one of them must change in the other, or the field no longer survives a round
 * trip. Neither returns a result; read failures collect in the reader.
 */
#include "models/focus_activity_deltas.h"

#include "models/strict_json_reader.h"

namespace qm {

// Adds to whatever the object already holds, and a key of the same name is replaced. Empty
// highlight lists are still written, as empty arrays, because readDeltasFrom requires their keys.
void FocusActivityDeltas::insertDeltasInto(QJsonObject &o, JsonDateStyle style) const
{
    o.insert(QLatin1String("toolCallDelta"), toolCallDelta);
    o.insert(QLatin1String("agentTodoDelta"), agentTodoDelta);
    o.insert(QLatin1String("gitStatusDelta"), gitStatusDelta);
    o.insert(QLatin1String("commitDelta"), commitDelta);
    o.insert(QLatin1String("processChangeDelta"), processChangeDelta);
    o.insert(QLatin1String("toolHighlights"), QJsonArray::fromStringList(toolHighlights));
    o.insert(QLatin1String("todoHighlights"), QJsonArray::fromStringList(todoHighlights));
    o.insert(QLatin1String("gitHighlights"), QJsonArray::fromStringList(gitHighlights));
    o.insert(QLatin1String("toolActivities"), recordsToJson(toolActivities, style));
    o.insert(QLatin1String("gitActivities"), recordsToJson(gitActivities, style));
    o.insert(QLatin1String("commitActivities"), recordsToJson(commitActivities, style));
    o.insert(QLatin1String("processStarted"), recordsToJson(processStarted, style));
    o.insert(QLatin1String("processStopped"), recordsToJson(processStopped, style));
    insertOptional(o, QLatin1String("timeAway"), timeAway);
}

// Assigns every field without checking in between, so the caller must ask the reader whether it
// succeeded before using the values.
void FocusActivityDeltas::readDeltasFrom(StrictJsonReader &read)
{
    timeAway = read.optionalNumber(QLatin1String("timeAway"));
    toolCallDelta = read.integer(QLatin1String("toolCallDelta"));
    agentTodoDelta = read.integer(QLatin1String("agentTodoDelta"));
    gitStatusDelta = read.integer(QLatin1String("gitStatusDelta"));
    commitDelta = read.integer(QLatin1String("commitDelta"));
    processChangeDelta = read.integer(QLatin1String("processChangeDelta"));
    toolHighlights = read.stringList(QLatin1String("toolHighlights"));
    todoHighlights = read.stringList(QLatin1String("todoHighlights"));
    gitHighlights = read.stringList(QLatin1String("gitHighlights"));
    toolActivities = read.list<FocusToolActivity>(QLatin1String("toolActivities"));
    gitActivities = read.list<FocusGitActivity>(QLatin1String("gitActivities"));
    commitActivities = read.list<FocusCommitActivity>(QLatin1String("commitActivities"));
    // Both lists hold the same record type, so only the key tells started from stopped.
    processStarted = read.list<FocusProcessActivity>(QLatin1String("processStarted"));
    processStopped = read.list<FocusProcessActivity>(QLatin1String("processStopped"));
}

} // namespace qm
