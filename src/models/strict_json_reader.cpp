/*
 * Implements typed reads over one JSON object with a sticky failure flag. A required read that
 * finds no usable value clears the flag through fail() and returns a default, so callers can read
 * on and test ok() once. Each optional read first asks isAbsent and otherwise hands over to its
 * required counterpart, so a present but wrong value still fails.
 */
#include "models/strict_json_reader.h"

namespace qm {

// A missing key reads as undefined and an explicit null as null; both count as absent. An empty
// string or a zero does not.
bool StrictJsonReader::isAbsent(QLatin1StringView key) const
{
    const QJsonValue value = m_object.value(key);
    return value.isUndefined() || value.isNull();
}

QString StrictJsonReader::string(QLatin1StringView key)
{
    const auto value = jsonString(m_object, key);
    if (!value)
        return fail<QString>();
    return *value;
}

std::optional<QString> StrictJsonReader::optionalString(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    // On a wrong type this returns an optional holding an empty string, not nullopt, so only ok()
    // reveals the failure.
    return string(key);
}

qint64 StrictJsonReader::integer(QLatin1StringView key)
{
    const auto value = jsonInteger(m_object, key);
    if (!value)
        return fail<qint64>();
    return *value;
}

std::optional<qint64> StrictJsonReader::optionalInteger(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    return integer(key);
}

double StrictJsonReader::number(QLatin1StringView key)
{
    const auto value = jsonDouble(m_object, key);
    if (!value)
        return fail<double>();
    return *value;
}

std::optional<double> StrictJsonReader::optionalNumber(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    return number(key);
}

bool StrictJsonReader::boolean(QLatin1StringView key)
{
    const auto value = jsonBool(m_object, key);
    if (!value)
        return fail<bool>();
    return *value;
}

std::optional<bool> StrictJsonReader::optionalBoolean(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    return boolean(key);
}

Date StrictJsonReader::date(QLatin1StringView key)
{
    const auto value = jsonDate(m_object, key);
    if (!value)
        return fail<Date>();
    return *value;
}

std::optional<Date> StrictJsonReader::optionalDate(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    return date(key);
}

QStringList StrictJsonReader::stringList(QLatin1StringView key)
{
    const auto value = jsonStringList(m_object, key);
    if (!value)
        return fail<QStringList>();
    return *value;
}

std::optional<QStringList> StrictJsonReader::optionalStringList(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    return stringList(key);
}

QString StrictJsonReader::uuid(QLatin1StringView key)
{
    const QString text = string(key);
    // The flag covers the whole reader: once an earlier key has failed, a valid UUID here also
    // comes back empty. That is harmless as long as callers discard the record when ok() is false.
    if (!m_ok)
        return QString();
    // The canonical 36-character form only; braces or other spellings are not ours.
    const auto normalized = text.size() == 36 ? normalizedUuidString(text) : std::nullopt;
    if (!normalized)
        return fail<QString>();
    return *normalized;
}

std::optional<QString> StrictJsonReader::optionalUuid(QLatin1StringView key)
{
    if (isAbsent(key))
        return std::nullopt;
    return uuid(key);
}

// An unset list writes no key, while a set but empty list writes an empty array, so the two stay
// distinct when read back.
void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QStringList> &values)
{
    if (values)
        object.insert(key, QJsonArray::fromStringList(*values));
}

} // namespace qm
