/*
 * Converts a focus span to and from JSON objects and compact JSON text, and corrects an end that
 * lies before the start. The text functions wrap the object functions, so both forms follow the
 * same field rules. Decoding also restores the sharing of equal start and end snapshots, which
 * JSON cannot express.
 */
#include "models/focus_span.h"

#include "models/strict_json_reader.h"

#include <QtCore/QJsonDocument>

namespace qm {

QJsonObject FocusSpan::toJson(JsonDateStyle style) const
{
    // An absent start snapshot reads as a default one through the arrow operator, so this key is
    // always written.
    QJsonObject o{{QLatin1String("id"), id},
                  {QLatin1String("startedAt"), dateToJson(startedAt, style)},
                  {QLatin1String("enteredBecause"), enteredBecause},
                  {QLatin1String("startSnapshot"), startSnapshot->toJson(style)}};
    insertOptional(o, QLatin1String("endedAt"), endedAt, style);
    insertOptional(o, QLatin1String("endedBecause"), endedBecause);
    if (endSnapshot)
        o.insert(QLatin1String("endSnapshot"), endSnapshot->toJson(style));
    return o;
}

std::optional<FocusSpan> FocusSpan::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    FocusSpan span;
    span.id = read.uuid(QLatin1String("id"));
    span.startedAt = read.date(QLatin1String("startedAt"));
    span.endedAt = read.optionalDate(QLatin1String("endedAt"));
    span.enteredBecause = read.string(QLatin1String("enteredBecause"));
    span.endedBecause = read.optionalString(QLatin1String("endedBecause"));
    span.startSnapshot = read.object<FocusSnapshot>(QLatin1String("startSnapshot"));
    // Usually the span closed on the state it last recorded: holding equal snapshots
    // once halves the memory of a long history, and an end written as the very same
    // JSON as the start needs no decoding of its own.
    const QJsonValue end = object.value(QLatin1String("endSnapshot"));
    // Sharing before the check below is fine: a start that failed to decode has already failed the
    // reader, and the span is not returned.
    if (end.isObject() && end == object.value(QLatin1String("startSnapshot")))
        span.endSnapshot = span.startSnapshot;
    else
        span.endSnapshot = read.optionalObject<FocusSnapshot>(QLatin1String("endSnapshot"));
    if (!read.ok())
        return std::nullopt;
    // Catches an end whose JSON differed from the start's but decoded to equal values; the
    // assignment releases the second copy.
    if (span.endSnapshot && span.endSnapshot == span.startSnapshot)
        span.endSnapshot = span.startSnapshot;
    return span;
}

bool FocusSpan::endAtStartWhereEarlier()
{
    // Open spans and equal times are left alone. A start of 100 with an end of 90 becomes 100 to
    // 100 and returns true; a second call returns false.
    if (!endedAt || !(*endedAt < startedAt))
        return false;
    endedAt = startedAt;
    return true;
}

QByteArray FocusSpan::toJsonText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<FocusSpan> FocusSpan::fromJsonText(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON whose root is an array is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

} // namespace qm
