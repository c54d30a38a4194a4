#pragma once

// JSON helpers shared by every record: dates, optional keys, UUIDs, lenient reads.
// Each record has `toJson()` and `static std::optional<T> fromJson(const QJsonObject &)`
// next to its definition and uses these helpers; nothing else parses that record.

#include "base/date.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <optional>

class QByteArray;

namespace qm {

// Our own files write dates as seconds since 2001 (a number); the compiler API and
// the exports write ISO 8601 text in UTC with whole seconds.
enum class JsonDateStyle { ReferenceSeconds, Iso8601 };

QJsonValue dateToJson(Date date, JsonDateStyle style = JsonDateStyle::ReferenceSeconds);
// Reads a number (seconds since 2001) or, failing that, ISO 8601 text.
std::optional<Date> dateFromJson(const QJsonValue &value);

// Lenient typed reads: nullopt when the key is missing or holds another type.
std::optional<QString> jsonString(const QJsonObject &object, QLatin1StringView key);
std::optional<double> jsonDouble(const QJsonObject &object, QLatin1StringView key);
// Integral numbers only (3.0 is accepted, 3.5 is not).
std::optional<qint64> jsonInteger(const QJsonObject &object, QLatin1StringView key);
std::optional<bool> jsonBool(const QJsonObject &object, QLatin1StringView key);
std::optional<Date> jsonDate(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonObject> jsonObject(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonArray> jsonArray(const QJsonObject &object, QLatin1StringView key);
// A list of strings; nullopt when the key is missing or any element is not a string.
std::optional<QStringList> jsonStringList(const QJsonObject &object, QLatin1StringView key);
// The same of a value: nullopt when it is no array or one element is not a string.
std::optional<QStringList> jsonStringList(const QJsonValue &value);
// A list of objects; nullopt when the value is no array or one element is not an object.
std::optional<QList<QJsonObject>> jsonObjectList(const QJsonValue &value);

// Writes the key only when the value is present (absent optionals are left out, never null).
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QString> &value);
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<double> &value);
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<int> &value);
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<qint64> &value);
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<bool> &value);
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<Date> &value,
                    JsonDateStyle style = JsonDateStyle::ReferenceSeconds);
// The same for a record that writes itself with toJson().
template <typename Record>
void insertOptionalRecord(QJsonObject &object, QLatin1StringView key, const std::optional<Record> &record)
{
    if (record)
        object.insert(key, record->toJson());
}

// Records that write themselves with toJson(), as an array.
template <typename Record>
QJsonArray recordsToJson(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

// A new random UUID, upper-case, without braces ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString newUuidString();
// Normalises a UUID text to that form; nullopt when it is not a UUID.
std::optional<QString> normalizedUuidString(QStringView text);

// Indented JSON with sorted keys (QJsonObject keeps keys sorted), as the API serves it.
QByteArray prettyJson(const QJsonObject &object);
QByteArray compactJson(const QJsonObject &object);
// Parses a JSON object; nullopt on a syntax error or when the top level is not an object.
std::optional<QJsonObject> parseJsonObject(const QByteArray &bytes);

} // namespace qm
