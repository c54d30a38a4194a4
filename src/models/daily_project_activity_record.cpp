/*
 * Gives a day's focus record its identity text, its JSON form and its place in the sorted list.
 * toJson() builds an object, while appendCompactJson() writes the same members straight into a
 * byte array, and fromJson() reads them back. A field added to one of the three has to be added to
 * the others, or it is lost on reading or the two texts differ. Sorting works in place on the
 * caller's list.
 */
#include "models/daily_project_activity_record.h"

#include "base/localized_compare.h"
#include "models/json_text.h"
#include "models/strict_json_reader.h"

#include <algorithm>

namespace qm {

// The text changes once a project ID is known, for example from "2026-03-14|/src/app" to
// "2026-03-14|p7", so it does not stay the same across that step.
QString DailyProjectActivityRecord::id() const
{
    return dayKey + u'|' + projectID.value_or(projectPath);
}

QJsonObject DailyProjectActivityRecord::toJson(JsonDateStyle style) const
{
    QJsonObject o{{QLatin1String("dayKey"), dayKey},
                  {QLatin1String("projectPath"), projectPath},
                  {QLatin1String("totalFocusedSeconds"), totalFocusedSeconds},
                  {QLatin1String("focusSpanCount"), focusSpanCount}};
    insertOptional(o, QLatin1String("projectID"), projectID);
    insertOptional(o, QLatin1String("lastFocusedAt"), lastFocusedAt, style);
    insertOptional(o, QLatin1String("lastUnfocusedAt"), lastUnfocusedAt, style);
    insertOptional(o, QLatin1String("lastSessionName"), lastSessionName);
    insertOptional(o, QLatin1String("lastPaneID"), lastPaneID);
    return o;
}

void DailyProjectActivityRecord::appendCompactJson(QByteArray &text) const
{
    // The members in the order QJsonObject keeps them: sorted by key.
    bool first = true;
    // Opens the object on the first call and puts a comma before each later key, so optional
    // members can be skipped without leaving a stray comma. The name goes in unescaped, so it must
    // hold no quote or backslash.
    const auto key = [&](const char *name) {
        text += first ? "{\"" : ",\"";
        text += name;
        text += "\":";
        first = false;
    };
    const auto optionalText = [&](const char *name, const std::optional<QString> &value) {
        if (value) {
            key(name);
            appendCompactJsonText(text, *value);
        }
    };
    const auto optionalDate = [&](const char *name, const std::optional<Date> &value) {
        if (value) {
            key(name);
            appendCompactJsonText(text, value->referenceSeconds());
        }
    };
    // This key is written unconditionally, so the opening brace is there to match the closing one
    // even when no optional field has a value.
    key("dayKey");
    appendCompactJsonText(text, dayKey);
    key("focusSpanCount");
    appendCompactJsonText(text, focusSpanCount);
    // The order differs from that of the struct because it follows the key names: lastPaneID,
    // lastSessionName, lastUnfocusedAt. A new key belongs at its sorted place, not at the end.
    optionalDate("lastFocusedAt", lastFocusedAt);
    optionalText("lastPaneID", lastPaneID);
    optionalText("lastSessionName", lastSessionName);
    optionalDate("lastUnfocusedAt", lastUnfocusedAt);
    optionalText("projectID", projectID);
    key("projectPath");
    appendCompactJsonText(text, projectPath);
    key("totalFocusedSeconds");
    appendCompactJsonText(text, totalFocusedSeconds);
    text += '}';
}

std::optional<DailyProjectActivityRecord> DailyProjectActivityRecord::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    DailyProjectActivityRecord r;
    r.dayKey = read.string(QLatin1String("dayKey"));
    r.projectPath = read.string(QLatin1String("projectPath"));
    r.projectID = read.optionalString(QLatin1String("projectID"));
    r.totalFocusedSeconds = read.number(QLatin1String("totalFocusedSeconds"));
    r.focusSpanCount = read.integer(QLatin1String("focusSpanCount"));
    r.lastFocusedAt = read.optionalDate(QLatin1String("lastFocusedAt"));
    r.lastUnfocusedAt = read.optionalDate(QLatin1String("lastUnfocusedAt"));
    r.lastSessionName = read.optionalString(QLatin1String("lastSessionName"));
    r.lastPaneID = read.optionalString(QLatin1String("lastPaneID"));
    // One check after all the reads covers every field, so a record comes back whole or not at
    // all.
    if (!read.ok())
        return std::nullopt;
    return r;
}

namespace {

// "/src/app" gives "app", a path without a slash comes back whole, and one that ends in a slash
// gives an empty name. The view points into the path, which has to outlive it.
QStringView folderName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView(path) : QStringView(path).mid(slash + 1);
}

} // namespace

void sortDailyProjectActivityRecords(QList<DailyProjectActivityRecord> &records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const DailyProjectActivityRecord &a, const DailyProjectActivityRecord &b) {
                         if (a.totalFocusedSeconds != b.totalFocusedSeconds)
                             return a.totalFocusedSeconds > b.totalFocusedSeconds;
                         // Two missing dates are equal and leave the decision to the folder name.
                         // If only one is missing, the record with a date goes first, and that
                         // test has to precede the dereferences below.
                         if (a.lastFocusedAt != b.lastFocusedAt) {
                             if (!a.lastFocusedAt || !b.lastFocusedAt)
                                 return a.lastFocusedAt.has_value();
                             return *a.lastFocusedAt > *b.lastFocusedAt;
                         }
                         return localizedStandardLess(folderName(a.projectPath), folderName(b.projectPath));
                     });
}

} // namespace qm
