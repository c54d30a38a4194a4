#include "history/focus_span_deletions_file.h"

#include "models/json_text.h"
#include "writable/writable_files.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace qm {

std::optional<QStringList> readFocusSpanDeletionsFile(const QString &path)
{
    // Read as a data file: a quit that adds to it then writes it without decoding it again.
    std::optional<QStringList> ids;
    readDataFile(path, [&ids](const QByteArray &bytes) {
        ids = decodeFocusSpanDeletions(bytes);
        return ids.has_value();
    });
    return ids;
}

std::optional<QStringList> decodeFocusSpanDeletions(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        ids.append(value.toString());
    }
    return ids;
}

QByteArray focusSpanDeletionsFileBytes(const QStringList &ids)
{
    // As text: a shorter retention over a long history leaves a hundred thousand ids, and
    // a quit waits for the write.
    QByteArray text;
    text.reserve(2 + ids.size() * 40);
    appendCompactJsonStringArray(text, ids);
    return text;
}

} // namespace qm
