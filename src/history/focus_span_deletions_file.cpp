#include "history/focus_span_deletions_file.h"

#include "base/date.h"
#include "models/json_text.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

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

namespace {

const QString moreLabel = QStringLiteral("more");

// Adds the ids of `ids` that `known` lacks to `list`, in their order.
void appendNew(QStringList &list, QSet<QString> &known, const QStringList &ids)
{
    for (const QString &id : ids) {
        if (!known.contains(id)) {
            known.insert(id);
            list.append(id);
        }
    }
}

// The files a quit wrote beside `path` while it did not decode, oldest first.
QStringList moreFilesBeside(const QString &path)
{
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    QStringList paths;
    const QString pattern = file.completeBaseName() + u'.' + moreLabel + QStringLiteral("-*.") + file.suffix();
    for (const QString &name : folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

} // namespace

QString PendingFocusSpanDeletions::pathBeside(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absolutePath() + u'/' + database.completeBaseName() + QStringLiteral(".pending-deletions.json");
}

PendingFocusSpanDeletions PendingFocusSpanDeletions::read(const QString &path)
{
    PendingFocusSpanDeletions pending;
    QSet<QString> known;
    QStringList paths{path};
    paths += moreFilesBeside(path);
    for (const QString &candidate : std::as_const(paths)) {
        const std::optional<QStringList> ids = readFocusSpanDeletionsFile(candidate);
        if (!ids)
            continue;
        pending.readPaths.append(candidate);
        appendNew(pending.ids, known, *ids);
    }
    return pending;
}

std::optional<QString> PendingFocusSpanDeletions::keep(const QString &path, const QStringList &ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> held = readFocusSpanDeletionsFile(path);
    QString target = path;
    QStringList kept;
    if (held) {
        // Added to what the file holds: a start that could not delete them either keeps them.
        kept = *held;
    } else if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // Its deletions may be ones this version cannot read: it stays as it is, and these
        // go beside it.
        const std::optional<QString> beside = unusedAsidePath(path, Date::now(), moreLabel, {QString()});
        if (!beside)
            return QStringLiteral("%1 does not decode, and no name beside it is free for them").arg(path);
        target = *beside;
    }
    QSet<QString> known(kept.cbegin(), kept.cend());
    appendNew(kept, known, ids);
    if (const std::optional<QString> error = writeDataFileKeepingUnreadable(
            target, focusSpanDeletionsFileBytes(kept),
            [](const QByteArray &bytes) { return decodeFocusSpanDeletions(bytes).has_value(); }, Date::now()))
        return QStringLiteral("writing %1 failed: %2").arg(target, *error);
    return std::nullopt;
}

} // namespace qm
