#pragma once

// The records of the small dashboard beside the project context: status tiles, the
// user's tasks, recent activity and the activity timeline. They live in memory only;
// their JSON form is strict (every key required, enumerations by raw value).

#include "base/date.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <optional>

namespace qm {

enum class StatusLevel { good, warning, critical, neutral };
QString rawValue(StatusLevel level);
std::optional<StatusLevel> statusLevelFromRawValue(QStringView raw);

enum class TaskPriority { low, medium, high };
QString rawValue(TaskPriority priority);
std::optional<TaskPriority> taskPriorityFromRawValue(QStringView raw);

struct StatusItem {
    QUuid id;
    QString title;
    QString detail;
    QString iconName;
    StatusLevel level = StatusLevel::neutral;

    bool operator==(const StatusItem &) const = default;
    QJsonObject toJson() const;
    static std::optional<StatusItem> fromJson(const QJsonObject &object);
};

struct TaskItem {
    QUuid id;
    QString title;
    bool isCompleted = false;
    QString dueLabel;
    TaskPriority priority = TaskPriority::medium;

    bool operator==(const TaskItem &) const = default;
    QJsonObject toJson() const;
    static std::optional<TaskItem> fromJson(const QJsonObject &object);
};

struct ActivityItem {
    QUuid id;
    QString title;
    QString subtitle;
    QString iconName;

    bool operator==(const ActivityItem &) const = default;
    QJsonObject toJson() const;
    static std::optional<ActivityItem> fromJson(const QJsonObject &object);
};

// One entry of the activity timeline ("Tmux focus changed", "Task completed").
struct TimelineEvent {
    QUuid id;
    QString title;
    QString detail;
    QString iconName;
    Date date;

    bool operator==(const TimelineEvent &) const = default;
    QJsonObject toJson() const;
    static std::optional<TimelineEvent> fromJson(const QJsonObject &object);
};

size_t qHash(const StatusItem &item, size_t seed = 0) noexcept;
size_t qHash(const TaskItem &item, size_t seed = 0) noexcept;
size_t qHash(const ActivityItem &item, size_t seed = 0) noexcept;
size_t qHash(const TimelineEvent &event, size_t seed = 0) noexcept;

} // namespace qm
