#pragma once

// JSON of the per-project item files (next actions, command staging): an integer
// "version" and "itemsByProjectPath", an object of item arrays. Decoding is strict:
// any bad item, a missing key or a wrong type fails the whole file.

#include "models/json_coding.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <optional>

namespace qm {

template <typename Item>
QJsonObject projectItemMapToJson(qint64 version, const QMap<QString, QList<Item>> &itemsByProjectPath)
{
    QJsonObject items;
    for (auto it = itemsByProjectPath.cbegin(); it != itemsByProjectPath.cend(); ++it) {
        QJsonArray array;
        for (const Item &item : it.value())
            array.append(item.toJson());
        items.insert(it.key(), array);
    }
    QJsonObject object;
    object.insert(QLatin1StringView("version"), QJsonValue(version));
    object.insert(QLatin1StringView("itemsByProjectPath"), items);
    return object;
}

template <typename Item>
std::optional<std::pair<qint64, QMap<QString, QList<Item>>>> projectItemMapFromJson(const QJsonObject &object)
{
    const auto version = jsonInteger(object, QLatin1StringView("version"));
    const auto items = jsonObject(object, QLatin1StringView("itemsByProjectPath"));
    if (!version || !items)
        return std::nullopt;
    QMap<QString, QList<Item>> map;
    for (auto it = items->constBegin(); it != items->constEnd(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QList<Item> list;
        for (const QJsonValue &element : it.value().toArray()) {
            std::optional<Item> item = element.isObject() ? Item::fromJson(element.toObject()) : std::nullopt;
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        map.insert(it.key(), std::move(list));
    }
    return std::pair{*version, std::move(map)};
}

} // namespace qm
