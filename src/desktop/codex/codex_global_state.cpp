/*
 * Reads Codex's state file into lists of workspace folders and a map from threads to folders, and
 * answers which folder a project name stands for. load bounds the file size and passes the bytes
 * to fromJson, which tolerates absent or mistyped entries by leaving them empty. The lookups work
 * on the loaded values and do not touch the disk.
 */
#include "desktop/codex/codex_global_state.h"

#include "desktop/codex/codex_database.h"
#include "base/last_path_component.h"
#include "base/regular_file_reading.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace qm {

namespace {

// Far more than any real state file; a bigger one is not Codex's.
constexpr qint64 maximumStateFileSize = 16 * 1024 * 1024;

// A missing or non-array value counts as an empty array, and elements that are not strings are
// skipped: ["/a", 3, "/b"] gives "/a" and "/b".
QStringList stringArray(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &element : value.toArray()) {
        if (element.isString())
            strings.append(element.toString());
    }
    return strings;
}

QHash<QString, QString> stringMap(const QJsonValue &value)
{
    QHash<QString, QString> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value of another kind makes the whole entry unusable.
        if (!it.value().isString())
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

// Keeps the first of equal paths and their order. The comparison is exact, so "/a" and "/a/" both
// stay.
QStringList withoutRepeats(const QStringList &paths)
{
    QStringList distinct;
    for (const QString &path : paths) {
        if (!distinct.contains(path))
            distinct.append(path);
    }
    return distinct;
}

} // namespace

QString CodexGlobalState::defaultPath()
{
    return CodexDatabase::codexHomeDirectory() + QStringLiteral("/.codex-global-state.json");
}

std::optional<CodexGlobalState> CodexGlobalState::load(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    // One byte past the limit is asked for, which tells a file of exactly 16 MiB, still accepted,
    // from a larger one without reading the rest.
    const QByteArray bytes = file.read(maximumStateFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maximumStateFileSize)
        return std::nullopt;
    return fromJson(bytes);
}

std::optional<CodexGlobalState> CodexGlobalState::fromJson(const QByteArray &bytes)
{
    // Bytes that do not parse give a null document, which fails the object check. An empty object
    // passes and yields a state with no folders.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // The values are matched to the fields by position, so this order must follow the declaration.
    return CodexGlobalState{stringArray(object.value(QLatin1StringView("active-workspace-roots"))),
                            stringArray(object.value(QLatin1StringView("electron-saved-workspace-roots"))),
                            stringMap(object.value(QLatin1StringView("thread-workspace-root-hints")))};
}

QStringList CodexGlobalState::knownWorkspaceRoots() const
{
    return withoutRepeats(activeWorkspaceRoots + savedWorkspaceRoots);
}

std::optional<QString> CodexGlobalState::workspaceRoot(const std::optional<QString> &projectName) const
{
    const QString name = projectName ? projectName->trimmed() : QString();
    // Without this check, an absent or blank name would be compared with the folder names.
    if (name.isEmpty())
        return std::nullopt;
    // Active roots come first, so with "/x/demo" active and "/y/Demo" saved, " demo " gives
    // "/x/demo".
    for (const QString &root : knownWorkspaceRoots()) {
        if (lastPathComponent(root).compare(name, Qt::CaseInsensitive) == 0)
            return root;
    }
    return std::nullopt;
}

std::optional<QString> CodexGlobalState::soleActiveWorkspaceRoot() const
{
    // Repeats are removed before counting: "/a" listed twice still gives "/a", while "/a" and "/b"
    // give nothing, as does an empty list. Saved roots play no part.
    const QStringList active = withoutRepeats(activeWorkspaceRoots);
    return active.size() == 1 ? std::optional(active.first()) : std::nullopt;
}

} // namespace qm
