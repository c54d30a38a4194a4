/*
 * Converts one history record to and from a flat JSON object. Both directions use the same key
 * texts, so a key renamed in one must be renamed in the other. Decoding sends every read,
 * including those of the inherited delta fields, through a single StrictJsonReader, which
 * remembers a failure. The result is judged once at the end, so a record comes back whole or not
 * at all.
 */
#include "models/since_last_focus_history_entry.h"

#include "models/strict_json_reader.h"

namespace qm {

// The style reaches the dates written here and, through insertDeltasInto, the inherited fields, so
// one record is written in one style.
QJsonObject SinceLastFocusHistoryEntry::toJson(JsonDateStyle style) const
{
    // These three keys are written unconditionally because fromJson reads them with the required
    // accessors; leaving one out would make the whole record undecodable.
    QJsonObject o{{QLatin1String("id"), id},
                  {QLatin1String("focusedAt"), dateToJson(focusedAt, style)},
                  {QLatin1String("enteredBecause"), enteredBecause}};
    // An unset source leaves the key out, which fromJson reads back as nullopt.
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
    // The inherited fields go into this same object, not a nested one, so their keys must stay
    // distinct from those above.
    insertDeltasInto(o, style);
    return o;
}

std::optional<SinceLastFocusHistoryEntry> SinceLastFocusHistoryEntry::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    SinceLastFocusHistoryEntry e;
    // The reader normalizes the UUID, so the id held in memory can differ in letter case from the
    // stored text.
    e.id = read.uuid(QLatin1String("id"));
    // Absent or null gives nullopt, but a text the parser does not know rejects the whole record.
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
    // Window and pane indexes are texts: "2" decodes, while the JSON number 2 is a wrong type and
    // rejects the record.
    e.previousWindowIndex = read.optionalString(QLatin1String("previousWindowIndex"));
    e.previousPaneIndex = read.optionalString(QLatin1String("previousPaneIndex"));
    e.currentSessionName = read.optionalString(QLatin1String("currentSessionName"));
    e.currentWindowIndex = read.optionalString(QLatin1String("currentWindowIndex"));
    e.currentPaneIndex = read.optionalString(QLatin1String("currentPaneIndex"));
    e.currentPath = read.optionalString(QLatin1String("currentPath"));
    e.currentCommand = read.optionalString(QLatin1String("currentCommand"));
    e.enteredBecause = read.string(QLatin1String("enteredBecause"));
    e.readDeltasFrom(read);
    // This check must follow the last read, because after a failed read the fields hold default
    // values that look like real data.
    if (!read.ok())
        return std::nullopt;
    return e;
}

} // namespace qm
