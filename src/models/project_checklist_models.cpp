/*
 * Converts checklist records to and from JSON bytes. Writing goes from encoded through toJson to
 * the shared project map helper, which calls toJson on each item; reading takes the same path
 * backwards from decode. Each reading step gives nullopt on failure, so a caller gets either a
 * complete configuration or none.
 */
#include "models/project_checklist_models.h"

#include "base/uuid_text.h"
#include "models/json_coding.h"
#include "models/project_item_map_json.h"

namespace qm {

QJsonObject ProjectChecklistItem::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), uuidText(id));
    object.insert(QLatin1StringView("title"), title);
    object.insert(QLatin1StringView("isCompleted"), isCompleted);
    object.insert(QLatin1StringView("createdAt"), dateToJson(createdAt));
    object.insert(QLatin1StringView("updatedAt"), dateToJson(updatedAt));
    return object;
}

std::optional<ProjectChecklistItem> ProjectChecklistItem::fromJson(const QJsonObject &object)
{
    const auto idText = jsonString(object, QLatin1StringView("id"));
    // A missing id and one that does not parse both end as nullopt, so the single check below
    // covers them.
    const auto id = idText ? uuidFromText(*idText) : std::nullopt;
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto completed = jsonBool(object, QLatin1StringView("isCompleted"));
    const auto created = jsonDouble(object, QLatin1StringView("createdAt"));
    const auto updated = jsonDouble(object, QLatin1StringView("updatedAt"));
    if (!id || !title || !completed || !created || !updated)
        return std::nullopt;
    // Aggregate initialisation follows the declaration order of the fields; swapping the two dates
    // would still compile.
    return ProjectChecklistItem{*id, *title, *completed, Date::fromReferenceSeconds(*created),
                                Date::fromReferenceSeconds(*updated)};
}

QJsonObject PersistedProjectChecklistConfiguration::toJson() const
{
    return projectItemMapToJson(version, itemsByProjectPath);
}

std::optional<PersistedProjectChecklistConfiguration>
PersistedProjectChecklistConfiguration::fromJson(const QJsonObject &object)
{
    auto decoded = projectItemMapFromJson<ProjectChecklistItem>(object);
    if (!decoded)
        return std::nullopt;
    // The version read is kept, not replaced by currentVersion: a file read with version 3 is
    // encoded with 3 again.
    return PersistedProjectChecklistConfiguration{decoded->first, std::move(decoded->second)};
}

QByteArray PersistedProjectChecklistConfiguration::encoded() const
{
    return compactJson(toJson());
}

std::optional<PersistedProjectChecklistConfiguration>
PersistedProjectChecklistConfiguration::decode(const QByteArray &bytes)
{
    const auto object = parseJsonObject(bytes);
    return object ? fromJson(*object) : std::nullopt;
}

} // namespace qm
