/*
 * Converts between JSON values and the types records are made of, and between JSON objects and
 * bytes. The typed reads share one pattern: look up the key, test the type, and only then convert,
 * so a wrong type becomes nullopt and not a default such as 0 or an empty string. The date and
 * list reads by key hand the looked-up value to their counterparts that take a value. The
 * functions keep no state, so they can be called in any order.
 */
#include "models/json_coding.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>
#include <cmath>

namespace qm {

QJsonValue dateToJson(Date date, JsonDateStyle style)
{
    if (style == JsonDateStyle::Iso8601)
        return date.toIso8601();
    return date.referenceSeconds();
}

// The type of the value picks the form. Null, a boolean or the undefined value of a missing key
// matches neither and gives nullopt, which jsonDate relies on.
std::optional<Date> dateFromJson(const QJsonValue &value)
{
    // About 3,000 years either side of 2001: beyond any real moment, and near enough that
    // conversions to milliseconds and calendar days stay within their integer types.
    constexpr double farthestReferenceSeconds = 1e11;
    if (value.isDouble()) {
        const double seconds = value.toDouble();
        // Written as a negated "at most" so that NaN is refused as well: comparisons with NaN are
        // false, and a plain "greater than" test would let it through. The limit itself is
        // accepted.
        if (!(std::abs(seconds) <= farthestReferenceSeconds))
            return std::nullopt;
        return Date::fromReferenceSeconds(seconds);
    }
    if (value.isString())
        return Date::fromIso8601(value.toString());
    return std::nullopt;
}

std::optional<QString> jsonString(const QJsonObject &object, QLatin1StringView key)
{
    // A missing key yields an undefined value, so the one type test covers missing, null and
    // wrongly typed entries.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> jsonDouble(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> jsonInteger(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The limit lies just below 2^53 (about 9.007e15), up to which a double holds every whole
    // number exactly; it also keeps the cast within qint64. Truncation finds fractions: 3.5
    // becomes 3, which differs, while 3.0 stays equal.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

std::optional<bool> jsonBool(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // Only true and false count; the number 1 and the text "true" give nullopt.
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<Date> jsonDate(const QJsonObject &object, QLatin1StringView key)
{
    return dateFromJson(object.value(key));
}

std::optional<QJsonObject> jsonObject(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> jsonArray(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<QStringList> jsonStringList(const QJsonObject &object, QLatin1StringView key)
{
    // A missing key gives nullopt, while an empty array gives an empty list, so callers can tell
    // the two apart.
    return jsonStringList(object.value(key));
}

std::optional<QStringList> jsonStringList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One bad element discards the whole list: ["a", 1] gives nullopt, not ["a"].
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

std::optional<QList<QJsonObject>> jsonObjectList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &element : array) {
        // Nothing is skipped here either, so on success the result has as many objects as the
        // array has elements, in the same order.
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<double> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<int> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<qint64> &value)
{
    // Stored as a double, which is what jsonInteger reads; whole numbers up to 2^53 keep their
    // exact value.
    if (value)
        object.insert(key, double(*value));
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<bool> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<Date> &value,
                    JsonDateStyle style)
{
    if (value)
        object.insert(key, dateToJson(*value, style));
}

QString newUuidString()
{
    // QUuid writes lower-case digits. Upper-casing here and in normalizedUuidString lets ids be
    // compared as plain strings.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> normalizedUuidString(QStringView text)
{
    // Surrounding white space is dropped first. fromString reports unreadable text by returning
    // the null UUID, hence the isNull test, which also refuses a text that spells the null UUID.
    const QUuid uuid = QUuid::fromString(text.trimmed());
    if (uuid.isNull())
        return std::nullopt;
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QByteArray prettyJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> parseJsonObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Both tests are needed: [1] parses without an error but is not an object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace qm
