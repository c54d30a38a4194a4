/*
 * Turns the bytes of one session file into a window context. Malformed JSON, a document that is
 * not an object or an archived session rejects the whole file, while a field of the wrong type or
 * without usable content only stays unset. The text and date readers decide what is usable, and
 * the session id alone has a fallback, the file name.
 */
#include "desktop/claudedesktop/claude_desktop_session_file.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <cmath>

namespace qm {

namespace {

std::optional<double> decimalNumber(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?\\z"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A well-formed number can still overflow: "1e999" passes the pattern but not the conversion.
    return ok ? std::optional(value) : std::nullopt;
}

QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot does not count: "local_7.json" gives "local_7", but ".json" stays whole.
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

std::optional<QString> claudeDesktopTextValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<Date> claudeDesktopDateValue(const QJsonValue &value)
{
    std::optional<double> milliseconds;
    if (value.isDouble())
        milliseconds = value.toDouble();
    else if (value.isString())
        milliseconds = decimalNumber(value.toString());
    // A number far beyond any calendar would overflow every later conversion.
    if (!milliseconds || !std::isfinite(*milliseconds) || std::abs(*milliseconds) > 1e17)
        return std::nullopt;
    // 1700000000500 becomes 1700000000.5, so the milliseconds survive as a fraction.
    return Date::fromSecondsSince1970(*milliseconds / 1000.0);
}

std::optional<ClaudeDesktopWindowContext> claudeDesktopContextFromSessionFile(const QByteArray &bytes,
                                                                              const QString &fileName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Only a JSON true archives a session; a missing key or the string "true" does not.
    if (object.value(QLatin1StringView("isArchived")) == QJsonValue(true))
        return std::nullopt;

    auto text = [&](const char *key) { return claudeDesktopTextValue(object.value(QLatin1StringView(key))); };
    auto date = [&](const char *key) { return claudeDesktopDateValue(object.value(QLatin1StringView(key))); };
    ClaudeDesktopWindowContext context;
    context.sessionID = text("sessionId");
    if (!context.sessionID)
        context.sessionID = baseName(fileName);
    context.cliSessionID = text("cliSessionId");
    context.title = text("title");
    context.cwd = text("cwd");
    context.originCwd = text("originCwd");
    context.worktreePath = text("worktreePath");
    context.worktreeName = text("worktreeName");
    context.model = text("model");
    context.permissionMode = text("permissionMode");
    context.createdAt = date("createdAt");
    context.lastActivityAt = date("lastActivityAt");
    return context;
}

} // namespace qm
