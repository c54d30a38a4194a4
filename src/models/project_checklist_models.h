#pragma once

// Next actions: one small checklist per project, kept newest first in
// ~/.quillmarsh/project-checklist.json.

#include "base/date.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <optional>

namespace qm {

struct ProjectChecklistItem {
    QUuid id;
    QString title;
    bool isCompleted = false;
    Date createdAt;
    Date updatedAt;

    QJsonObject toJson() const;
    // Every key is required; dates are numbers of seconds since 2001.
    static std::optional<ProjectChecklistItem> fromJson(const QJsonObject &object);
    bool operator==(const ProjectChecklistItem &) const = default;
};

using ProjectChecklistItemsByProject = QMap<QString, QList<ProjectChecklistItem>>;

struct PersistedProjectChecklistConfiguration {
    static constexpr qint64 currentVersion = 1;

    // Required to be an integer when read, but not compared.
    qint64 version = currentVersion;
    ProjectChecklistItemsByProject itemsByProjectPath;

    QJsonObject toJson() const;
    // One bad item anywhere makes the whole file undecodable.
    static std::optional<PersistedProjectChecklistConfiguration> fromJson(const QJsonObject &object);
    QByteArray encoded() const;
    static std::optional<PersistedProjectChecklistConfiguration> decode(const QByteArray &bytes);
    bool operator==(const PersistedProjectChecklistConfiguration &) const = default;
};

} // namespace qm
