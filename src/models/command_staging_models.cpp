/*
 * Converts staged items and their per-project map to JSON bytes and back. encoded() goes through
 * toJson() to compact text, and decode() parses the bytes and hands the object to fromJson(),
 * which leaves the map to the shared project item helpers and each item to CommandStagingItem.
 * Kinds are stored by their raw text, not by their enum number, so reordering the enum does not
 * affect saved data.
 */
#include "models/command_staging_models.h"

#include "base/uuid_text.h"
#include "models/json_coding.h"
#include "models/project_item_map_json.h"

namespace qm {

// Parsing a raw value searches this list, so a kind left out of it could be written but not read
// back.
QList<CommandStagingItemKind> allCommandStagingItemKinds()
{
    return {CommandStagingItemKind::command, CommandStagingItemKind::patch, CommandStagingItemKind::sql,
            CommandStagingItemKind::note};
}

// This is the stored spelling. Changing one makes items saved under the old text fail to decode,
// whereas title() is only a label and can change freely.
QString rawValue(CommandStagingItemKind kind)
{
    switch (kind) {
    case CommandStagingItemKind::command: return QStringLiteral("command");
    case CommandStagingItemKind::patch: return QStringLiteral("patch");
    case CommandStagingItemKind::sql: return QStringLiteral("sql");
    case CommandStagingItemKind::note: return QStringLiteral("note");
    }
    return QString();
}

std::optional<CommandStagingItemKind> commandStagingItemKindFromRawValue(QStringView raw)
{
    // Deriving the search from rawValue() keeps both directions in step. The match is exact: "sql"
    // is found, the label "SQL" is not.
    for (CommandStagingItemKind kind : allCommandStagingItemKinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QString title(CommandStagingItemKind kind)
{
    switch (kind) {
    case CommandStagingItemKind::command: return QStringLiteral("Command");
    case CommandStagingItemKind::patch: return QStringLiteral("Patch");
    case CommandStagingItemKind::sql: return QStringLiteral("SQL");
    case CommandStagingItemKind::note: return QStringLiteral("Note");
    }
    return QString();
}

QJsonObject CommandStagingItem::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), uuidText(id));
    object.insert(QLatin1StringView("kind"), rawValue(kind));
    object.insert(QLatin1StringView("title"), title);
    object.insert(QLatin1StringView("content"), content);
    // fromJson() reads both dates as numbers of reference seconds, so the date style used here has
    // to stay the numeric one, not ISO 8601 text.
    object.insert(QLatin1StringView("createdAt"), dateToJson(createdAt));
    object.insert(QLatin1StringView("updatedAt"), dateToJson(updatedAt));
    return object;
}

std::optional<CommandStagingItem> CommandStagingItem::fromJson(const QJsonObject &object)
{
    const auto idText = jsonString(object, QLatin1StringView("id"));
    // A malformed ID becomes nullopt just like a missing one, and an unknown kind does too two
    // lines on, so the single check below covers both cases.
    const auto id = idText ? uuidFromText(*idText) : std::nullopt;
    const auto kindText = jsonString(object, QLatin1StringView("kind"));
    const auto kind = kindText ? commandStagingItemKindFromRawValue(*kindText) : std::nullopt;
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto content = jsonString(object, QLatin1StringView("content"));
    const auto created = jsonDouble(object, QLatin1StringView("createdAt"));
    const auto updated = jsonDouble(object, QLatin1StringView("updatedAt"));
    if (!id || !kind || !title || !content || !created || !updated)
        return std::nullopt;
    return CommandStagingItem{*id, *kind, *title, *content, Date::fromReferenceSeconds(*created),
                              Date::fromReferenceSeconds(*updated)};
}

QJsonObject PersistedCommandStagingConfiguration::toJson() const
{
    return projectItemMapToJson(version, itemsByProjectPath);
}

std::optional<PersistedCommandStagingConfiguration>
PersistedCommandStagingConfiguration::fromJson(const QJsonObject &object)
{
    auto decoded = projectItemMapFromJson<CommandStagingItem>(object);
    if (!decoded)
        return std::nullopt;
    // The pair holds the version and then the map. The version is kept as read, without a
    // comparison with `currentVersion` here, and the map is moved to spare a copy.
    return PersistedCommandStagingConfiguration{decoded->first, std::move(decoded->second)};
}

QByteArray PersistedCommandStagingConfiguration::encoded() const
{
    return compactJson(toJson());
}

std::optional<PersistedCommandStagingConfiguration> PersistedCommandStagingConfiguration::decode(const QByteArray &bytes)
{
    const auto object = parseJsonObject(bytes);
    // Bytes that do not parse and an object that does not fit give the same nullopt; a caller
    // cannot tell them apart.
    return object ? fromJson(*object) : std::nullopt;
}

} // namespace qm
