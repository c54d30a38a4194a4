#include "history/focus_span_json_file.h"

#include "writable/writable_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <sys/stat.h>

namespace qm {

std::optional<QList<FocusSpan>> readFocusSpanJSONFile(const QString &path)
{
    // Read as a data file: the quit that lays its unwritten spans over this file's then
    // writes it without decoding it once more.
    std::optional<QList<FocusSpan>> spans;
    readDataFile(path, [&spans](const QByteArray &bytes) {
        spans = decodeFocusSpanJSON(bytes);
        return spans.has_value();
    });
    return spans;
}

std::optional<QList<FocusSpan>> decodeFocusSpanJSON(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<FocusSpan> spans;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        auto span = FocusSpan::fromJson(value.toObject());
        if (!span)
            return std::nullopt;
        span->endAtStartWhereEarlier();
        spans.append(std::move(*span));
    }
    return spans;
}

QByteArray focusSpanJSONFileBytes(const QList<FocusSpan> &spans)
{
    QJsonArray array;
    for (const FocusSpan &span : spans)
        array.append(span.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QString> writeFocusSpanJSONFile(const QString &path, const QList<FocusSpan> &spans)
{
    const bool link = QFileInfo(path).isSymLink();
    if (spans.isEmpty() && !link) {
        if (QFile::remove(path) || !QFileInfo::exists(path))
            return std::nullopt;
        return path + QStringLiteral(" could not be removed.");
    }
    // A file the user linked there keeps the mode they gave it (a file of ours is private).
    AtomicFileOptions options;
    struct stat target {};
    if (link && ::stat(QFile::encodeName(path).constData(), &target) == 0 && S_ISREG(target.st_mode))
        options.mode = unsigned(target.st_mode & 0777);
    return writeDataFileKeepingUnreadable(
        path, focusSpanJSONFileBytes(spans),
        [](const QByteArray &bytes) { return decodeFocusSpanJSON(bytes).has_value(); }, Date::now(), options);
}

} // namespace qm
