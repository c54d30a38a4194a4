#pragma once

// Strict decoding of persisted records: a required key that is missing, or any
// present key that holds the wrong type (also one element of a list), fails the whole
// record, while a missing or null optional key is simply absent. The lenient helpers
// of json_coding.h are for foreign files; our stored records must not half-decode.

#include "models/json_coding.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

class StrictJsonReader {
public:
    explicit StrictJsonReader(const QJsonObject &object) : m_object(object) {}

    bool ok() const { return m_ok; }

    QString string(QLatin1StringView key);
    std::optional<QString> optionalString(QLatin1StringView key);
    qint64 integer(QLatin1StringView key);
    std::optional<qint64> optionalInteger(QLatin1StringView key);
    double number(QLatin1StringView key);
    std::optional<double> optionalNumber(QLatin1StringView key);
    bool boolean(QLatin1StringView key);
    std::optional<bool> optionalBoolean(QLatin1StringView key);
    Date date(QLatin1StringView key);
    std::optional<Date> optionalDate(QLatin1StringView key);
    QStringList stringList(QLatin1StringView key);
    std::optional<QStringList> optionalStringList(QLatin1StringView key);
    // A UUID text, returned in the upper-case canonical form.
    QString uuid(QLatin1StringView key);
    std::optional<QString> optionalUuid(QLatin1StringView key);

    // A raw-value enumeration: an unknown text fails (there is no fallback case).
    template <typename E>
    E rawValue(QLatin1StringView key, std::optional<E> (*parse)(QStringView))
    {
        const auto text = string(key);
        if (!m_ok)
            return E{};
        const auto parsed = parse(text);
        if (!parsed)
            m_ok = false;
        return parsed.value_or(E{});
    }
    template <typename E>
    std::optional<E> optionalRawValue(QLatin1StringView key, std::optional<E> (*parse)(QStringView))
    {
        if (isAbsent(key))
            return std::nullopt;
        return rawValue(key, parse);
    }

    // Nested records decode with T::fromJson.
    template <typename T>
    T object(QLatin1StringView key)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isObject())
            return fail<T>();
        auto decoded = T::fromJson(value.toObject());
        if (!decoded)
            return fail<T>();
        return std::move(*decoded);
    }
    template <typename T>
    std::optional<T> optionalObject(QLatin1StringView key)
    {
        if (isAbsent(key))
            return std::nullopt;
        return object<T>(key);
    }
    template <typename T>
    QList<T> list(QLatin1StringView key)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isArray())
            return fail<QList<T>>();
        const QJsonArray array = value.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                return fail<QList<T>>();
            auto decoded = T::fromJson(element.toObject());
            if (!decoded)
                return fail<QList<T>>();
            result.append(std::move(*decoded));
        }
        return result;
    }
    template <typename T>
    std::optional<QList<T>> optionalList(QLatin1StringView key)
    {
        if (isAbsent(key))
            return std::nullopt;
        return list<T>(key);
    }

private:
    bool isAbsent(QLatin1StringView key) const;
    template <typename T>
    T fail()
    {
        m_ok = false;
        return T{};
    }

    QJsonObject m_object;
    bool m_ok = true;
};

// Writing side: lists of records and of texts.
template <typename T>
QJsonArray recordsToJson(const QList<T> &records, JsonDateStyle style)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson(style));
    return array;
}

template <typename T>
void insertOptionalRecords(QJsonObject &object, QLatin1StringView key, const std::optional<QList<T>> &records,
                           JsonDateStyle style)
{
    if (records)
        object.insert(key, recordsToJson(*records, style));
}

void insertOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QStringList> &values);

} // namespace qm
