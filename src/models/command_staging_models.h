#pragma once

// Command staging: text the user keeps at hand per project (commands, patches, SQL,
// notes), newest first in ~/.quillmarsh/command-staging.json.

#include "base/date.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <optional>

namespace qm {

enum class CommandStagingItemKind { command, patch, sql, note };
// In picker order.
QList<CommandStagingItemKind> allCommandStagingItemKinds();
QString rawValue(CommandStagingItemKind kind);
std::optional<CommandStagingItemKind> commandStagingItemKindFromRawValue(QStringView raw);
// "Command", "Patch", "SQL", "Note": the picker label and the default item title.
QString title(CommandStagingItemKind kind);

struct CommandStagingItem {
    QUuid id;
    CommandStagingItemKind kind = CommandStagingItemKind::command;
    QString title;
    QString content;
    Date createdAt;
    Date updatedAt;

    QJsonObject toJson() const;
    // Every key is required; an unknown kind fails the item.
    static std::optional<CommandStagingItem> fromJson(const QJsonObject &object);
    bool operator==(const CommandStagingItem &) const = default;
};

using CommandStagingItemsByProject = QMap<QString, QList<CommandStagingItem>>;

struct PersistedCommandStagingConfiguration {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    CommandStagingItemsByProject itemsByProjectPath;

    QJsonObject toJson() const;
    static std::optional<PersistedCommandStagingConfiguration> fromJson(const QJsonObject &object);
    QByteArray encoded() const;
    static std::optional<PersistedCommandStagingConfiguration> decode(const QByteArray &bytes);
    bool operator==(const PersistedCommandStagingConfiguration &) const = default;
};

} // namespace qm
