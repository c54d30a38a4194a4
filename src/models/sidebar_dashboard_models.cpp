/*
 * Gives the dashboard records their JSON form and their hashes. Each record writes its
 * enumerations as raw text and its id as UUID text; reading first collects every field as an
 * optional and builds the record only when all of them are present. The enumeration readers
 * compare against the output of the matching rawValue overload, so each spelling is kept in one
 * place. The hashes cover the same fields as the defaulted equality operators, which lets the
 * records serve as keys in hashed containers.
 */
#include "models/sidebar_dashboard_models.h"

#include "base/uuid_text.h"
#include "models/json_coding.h"

#include <QtCore/QHashFunctions>

namespace qm {

namespace {

// Folds two failures into one nullopt: the key yields no string, or the string does not parse as a
// UUID.
std::optional<QUuid> jsonUuid(const QJsonObject &object, QLatin1StringView key)
{
    const std::optional<QString> text = jsonString(object, key);
    return text ? uuidFromText(*text) : std::nullopt;
}

// Only a number is a date here: these records never came from another encoder.
std::optional<Date> jsonReferenceDate(const QJsonObject &object, QLatin1StringView key)
{
    const std::optional<double> seconds = jsonDouble(object, key);
    // The test is for presence, not for the value, so 0 seconds is a valid date and not a missing
    // one.
    return seconds ? std::optional(Date::fromReferenceSeconds(*seconds)) : std::nullopt;
}

} // namespace

// The switch has no default, so a compiler with switch warnings on can point out a new enumerator.
// The last one breaks out to the final return, which also gives values outside the enumeration a
// defined text.
QString rawValue(StatusLevel level)
{
    switch (level) {
    case StatusLevel::good: return QStringLiteral("good");
    case StatusLevel::warning: return QStringLiteral("warning");
    case StatusLevel::critical: return QStringLiteral("critical");
    case StatusLevel::neutral: break;
    }
    return QStringLiteral("neutral");
}

// Tries each level and compares its text exactly: "warning" matches on the second pass, while
// "Warning" matches nothing and gives nullopt. A new level must be added to this list too, or its
// own text would not be read back.
std::optional<StatusLevel> statusLevelFromRawValue(QStringView raw)
{
    for (StatusLevel level : {StatusLevel::good, StatusLevel::warning, StatusLevel::critical, StatusLevel::neutral}) {
        if (raw == rawValue(level))
            return level;
    }
    return std::nullopt;
}

QString rawValue(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::low: return QStringLiteral("low");
    case TaskPriority::medium: return QStringLiteral("medium");
    case TaskPriority::high: break;
    }
    return QStringLiteral("high");
}

// Works like the status level lookup: exact text, and the list must name each priority that
// rawValue can write.
std::optional<TaskPriority> taskPriorityFromRawValue(QStringView raw)
{
    for (TaskPriority priority : {TaskPriority::low, TaskPriority::medium, TaskPriority::high}) {
        if (raw == rawValue(priority))
            return priority;
    }
    return std::nullopt;
}

QJsonObject StatusItem::toJson() const
{
    return {{QStringLiteral("id"), uuidText(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("iconName"), iconName},
            {QStringLiteral("level"), rawValue(level)}};
}

std::optional<StatusItem> StatusItem::fromJson(const QJsonObject &object)
{
    const auto id = jsonUuid(object, QLatin1StringView("id"));
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto detail = jsonString(object, QLatin1StringView("detail"));
    const auto icon = jsonString(object, QLatin1StringView("iconName"));
    const auto levelText = jsonString(object, QLatin1StringView("level"));
    // Unknown level text fails the whole item; it does not fall back to the neutral default of the
    // field.
    const auto level = levelText ? statusLevelFromRawValue(*levelText) : std::nullopt;
    if (!id || !title || !detail || !icon || !level)
        return std::nullopt;
    // The values follow the declaration order of the fields. Title, detail and icon are all
    // strings, so a swap would compile unnoticed.
    return StatusItem{*id, *title, *detail, *icon, *level};
}

QJsonObject TaskItem::toJson() const
{
    return {{QStringLiteral("id"), uuidText(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("isCompleted"), isCompleted},
            {QStringLiteral("dueLabel"), dueLabel},
            {QStringLiteral("priority"), rawValue(priority)}};
}

std::optional<TaskItem> TaskItem::fromJson(const QJsonObject &object)
{
    const auto id = jsonUuid(object, QLatin1StringView("id"));
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto completed = jsonBool(object, QLatin1StringView("isCompleted"));
    const auto due = jsonString(object, QLatin1StringView("dueLabel"));
    const auto priorityText = jsonString(object, QLatin1StringView("priority"));
    const auto priority = priorityText ? taskPriorityFromRawValue(*priorityText) : std::nullopt;
    // These tests ask whether each optional holds a value. A task with isCompleted false or an
    // empty dueLabel therefore passes; only an absent or unusable field rejects it.
    if (!id || !title || !completed || !due || !priority)
        return std::nullopt;
    return TaskItem{*id, *title, *completed, *due, *priority};
}

QJsonObject ActivityItem::toJson() const
{
    return {{QStringLiteral("id"), uuidText(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("iconName"), iconName}};
}

std::optional<ActivityItem> ActivityItem::fromJson(const QJsonObject &object)
{
    const auto id = jsonUuid(object, QLatin1StringView("id"));
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto subtitle = jsonString(object, QLatin1StringView("subtitle"));
    const auto icon = jsonString(object, QLatin1StringView("iconName"));
    if (!id || !title || !subtitle || !icon)
        return std::nullopt;
    return ActivityItem{*id, *title, *subtitle, *icon};
}

QJsonObject TimelineEvent::toJson() const
{
    // Keys written here must match those fromJson looks up, since a key it cannot find rejects the
    // event.
    return {{QStringLiteral("id"), uuidText(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("iconName"), iconName},
            {QStringLiteral("date"), dateToJson(date)}};
}

std::optional<TimelineEvent> TimelineEvent::fromJson(const QJsonObject &object)
{
    const auto id = jsonUuid(object, QLatin1StringView("id"));
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto detail = jsonString(object, QLatin1StringView("detail"));
    const auto icon = jsonString(object, QLatin1StringView("iconName"));
    const auto date = jsonReferenceDate(object, QLatin1StringView("date"));
    if (!id || !title || !detail || !icon || !date)
        return std::nullopt;
    return TimelineEvent{*id, *title, *detail, *icon, *date};
}

// Equal items must hash equally, so a field may be hashed only if equality compares it too. The
// level goes in as its raw text, which differs for each enumerator.
size_t qHash(const StatusItem &item, size_t seed) noexcept
{
    return qHashMulti(seed, item.id, item.title, item.detail, item.iconName, rawValue(item.level));
}

size_t qHash(const TaskItem &item, size_t seed) noexcept
{
    return qHashMulti(seed, item.id, item.title, item.isCompleted, item.dueLabel, rawValue(item.priority));
}

size_t qHash(const ActivityItem &item, size_t seed) noexcept
{
    return qHashMulti(seed, item.id, item.title, item.subtitle, item.iconName);
}

size_t qHash(const TimelineEvent &event, size_t seed) noexcept
{
    // Includes the date, so events that differ only in their time are distinct keys.
    return qHashMulti(seed, event.id, event.title, event.detail, event.iconName, event.date);
}

} // namespace qm
