/*
 * Converts the summary to and from a flat JSON object, with the inherited deltas beside its own
 * keys. Writing and reading must agree on the key texts. Reads may come in any order, since the
 * shared reader collects failures and is asked for its verdict only after the last one.
 */
#include "models/since_last_focus_summary.h"

#include "models/strict_json_reader.h"

namespace qm {

QJsonObject SinceLastFocusSummary::toJson(JsonDateStyle style) const
{
    // The only key of this type's own that is always present; fromJson rejects a summary without
    // it.
    QJsonObject o{{QLatin1String("lastFocusedAt"), dateToJson(lastFocusedAt, style)}};
    if (focusSource)
        o.insert(QLatin1String("focusSource"), rawValue(*focusSource));
    insertOptional(o, QLatin1String("focusIdentifier"), focusIdentifier);
    insertOptional(o, QLatin1String("currentFocusTitle"), currentFocusTitle);
    insertOptional(o, QLatin1String("previousFocusTitle"), previousFocusTitle);
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    insertOptional(o, QLatin1String("projectID"), projectID);
    insertOptional(o, QLatin1String("paneID"), paneID);
    // Unlike lastFocusedAt, this date may be unset; the style is passed along so that both are
    // written alike.
    insertOptional(o, QLatin1String("currentFocusedAt"), currentFocusedAt, style);
    insertOptional(o, QLatin1String("lastUnfocusedAt"), lastUnfocusedAt, style);
    insertOptional(o, QLatin1String("previousSessionName"), previousSessionName);
    insertOptional(o, QLatin1String("previousWindowIndex"), previousWindowIndex);
    insertOptional(o, QLatin1String("previousPaneIndex"), previousPaneIndex);
    // Takes the same style as the dates above, so the object does not mix date forms.
    insertDeltasInto(o, style);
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
    // Uses the same reader, so a bad delta field fails the summary just as a bad key above does.
    s.readDeltasFrom(read);
    // Without this test a summary with a wrong-typed key would pass as one with empty or default
    // values.
    if (!read.ok())
        return std::nullopt;
    return s;
}

} // namespace qm
