#include "models/codex_focus_diagnostic_snapshot.h"

#include "models/json_coding.h"
#include "models/utf8.h"

#include <QtCore/QFile>
#include <limits>

namespace qm {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool readOptionalString(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<Date> isoDate(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return Date::fromIso8601(value.toString());
}

} // namespace

QJsonObject CodexFocusDiagnosticSnapshot::toJson() const
{
    QJsonObject object{
        {QStringLiteral("generatedAt"), dateToJson(generatedAt, JsonDateStyle::Iso8601)},
        {QStringLiteral("refreshReason"), refreshReason},
        {QStringLiteral("resolverStatusText"), resolverStatusText},
        {QStringLiteral("titleCandidates"), QJsonArray::fromStringList(titleCandidates)},
    };
    insertOptional(object, QLatin1StringView("failureReason"), failureReason);
    if (windowID)
        object.insert(QStringLiteral("windowID"), qint64(*windowID));
    insertOptionalRecord(object, QLatin1StringView("window"), window);
    insertOptional(object, QLatin1StringView("chatTitleSource"), chatTitleSource);
    insertOptional(object, QLatin1StringView("classifiedChatTitle"), classifiedChatTitle);
    insertOptional(object, QLatin1StringView("classifiedProjectName"), classifiedProjectName);
    return object;
}

std::optional<CodexFocusDiagnosticSnapshot> CodexFocusDiagnosticSnapshot::fromJson(const QJsonObject &object)
{
    CodexFocusDiagnosticSnapshot snapshot;
    const std::optional<Date> generatedAt = isoDate(object.value(QLatin1StringView("generatedAt")));
    const std::optional<QString> refreshReason = jsonString(object, QLatin1StringView("refreshReason"));
    const std::optional<QString> resolverStatusText = jsonString(object, QLatin1StringView("resolverStatusText"));
    const std::optional<QStringList> titleCandidates = jsonStringList(object, QLatin1StringView("titleCandidates"));
    if (!generatedAt || !refreshReason || !resolverStatusText || !titleCandidates)
        return std::nullopt;
    snapshot.generatedAt = *generatedAt;
    snapshot.refreshReason = *refreshReason;
    snapshot.resolverStatusText = *resolverStatusText;
    snapshot.titleCandidates = *titleCandidates;

    const QJsonValue windowID = object.value(QLatin1StringView("windowID"));
    if (!isAbsent(windowID)) {
        const std::optional<qint64> number = jsonInteger(object, QLatin1StringView("windowID"));
        if (!number || *number < 0 || *number > qint64(std::numeric_limits<quint32>::max()))
            return std::nullopt;
        snapshot.windowID = quint32(*number);
    }
    const QJsonValue window = object.value(QLatin1StringView("window"));
    if (!isAbsent(window)) {
        if (!window.isObject())
            return std::nullopt;
        snapshot.window = CodexWindowContext::fromJson(window.toObject());
        if (!snapshot.window)
            return std::nullopt;
    }
    const bool ok = readOptionalString(object, QLatin1StringView("failureReason"), snapshot.failureReason)
        && readOptionalString(object, QLatin1StringView("chatTitleSource"), snapshot.chatTitleSource)
        && readOptionalString(object, QLatin1StringView("classifiedChatTitle"), snapshot.classifiedChatTitle)
        && readOptionalString(object, QLatin1StringView("classifiedProjectName"), snapshot.classifiedProjectName);
    if (!ok)
        return std::nullopt;
    return snapshot;
}

std::optional<CodexFocusDiagnosticSnapshot> CodexFocusDiagnosticSnapshot::read(const QString &path)
{
    // The snapshot is small; more is not one.
    constexpr qint64 maximumSize = 1024 * 1024;
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    const QByteArray bytes = file.read(maximumSize + 1);
    if (bytes.size() > maximumSize)
        return std::nullopt;
    const std::optional<QJsonObject> object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    return fromJson(*object);
}

} // namespace qm
