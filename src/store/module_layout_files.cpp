/*
 * Converts the two layout files between JSON bytes and plain values, and applies the rules for
 * what was read. Decoding is all or nothing: the first required or present value of the wrong type
 * gives nullopt, never a half-filled result. The decoders accept any whole number as the version
 * and change nothing on its account. Migration is a separate step, in which the caller passes the
 * list with its version, or the decoded heights file, to the functions further down.
 */
#include "store/module_layout_files.h"

#include "models/json_coding.h"

#include <QtCore/QJsonDocument>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

QJsonArray moduleArray(const QList<SidebarModuleID> &modules)
{
    QJsonArray array;
    for (SidebarModuleID module : modules)
        array.append(rawValue(module));
    return array;
}

QJsonObject offsetsObject(const ModuleFontOffsets &offsets)
{
    QJsonObject object;
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// A missing key and an explicit null both mean "not stored". A present value of the wrong type is
// not absent and must fail the decode instead.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// An empty array gives an empty list, which differs from nullopt. Order and repeats are kept as
// written; dropping repeats is left to normalizedModuleList.
std::optional<QList<SidebarModuleID>> decodeModuleList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<SidebarModuleID> modules;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        const std::optional<SidebarModuleID> module = sidebarModuleIDFromRawValue(element.toString());
        if (!module)
            return std::nullopt;
        modules.append(*module);
    }
    return modules;
}

std::optional<qint64> decodeInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Accepts 6 and 6.0 but not 6.5. The bound is 2^53, up to which a double holds every whole
    // number exactly; it also keeps the cast to qint64 within range.
    if (number != std::trunc(number) || std::abs(number) > 9007199254740992.0)
        return std::nullopt;
    return qint64(number);
}

// One bad entry rejects the whole map. Size is not judged here: an offset of 50 decodes as 50, and
// clampedModuleFontOffset is what would bring it to 4.
std::optional<ModuleFontOffsets> decodeOffsets(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    ModuleFontOffsets offsets;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<qint64> offset = decodeInteger(it.value());
        if (!offset)
            return std::nullopt;
        offsets.insert(it.key(), *offset);
    }
    return offsets;
}

} // namespace

QByteArray PersistedProjectModuleConfiguration::encoded() const
{
    QJsonObject object{{QStringLiteral("version"), version}};
    QJsonObject lists;
    for (auto it = modulesByProjectPath.cbegin(); it != modulesByProjectPath.cend(); ++it)
        lists.insert(it.key(), moduleArray(it.value()));
    // Written even when empty, because decode() refuses a file without this key.
    object.insert(QStringLiteral("modulesByProjectPath"), lists);
    // Tests whether the optional is set, not whether the list has entries: an empty order is
    // written as [] and reads back as set.
    if (globalModuleOrder)
        object.insert(QStringLiteral("globalModuleOrder"), moduleArray(*globalModuleOrder));
    if (usePerProjectModules)
        object.insert(QStringLiteral("usePerProjectModules"), *usePerProjectModules);
    if (hiddenGlobalProjectActivityPaths) {
        QStringList paths = hiddenGlobalProjectActivityPaths->values();
        paths.sort(); // a set has no order; sorting keeps rewrites of one state identical
        object.insert(QStringLiteral("hiddenGlobalProjectActivityPaths"), QJsonArray::fromStringList(paths));
    }
    if (moduleFontOffsetsByProjectPath) {
        QJsonObject projects;
        for (auto it = moduleFontOffsetsByProjectPath->cbegin(); it != moduleFontOffsetsByProjectPath->cend(); ++it)
            projects.insert(it.key(), offsetsObject(it.value()));
        object.insert(QStringLiteral("moduleFontOffsetsByProjectPath"), projects);
    }
    if (globalModuleFontOffsetsByID)
        object.insert(QStringLiteral("globalModuleFontOffsetsByID"), offsetsObject(*globalModuleFontOffsetsByID));
    return compactJson(object);
}

std::optional<PersistedProjectModuleConfiguration> PersistedProjectModuleConfiguration::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    PersistedProjectModuleConfiguration file;
    // The version goes through decodeInteger, so a quoted "6" counts as missing and fails the
    // file.
    const std::optional<qint64> version = decodeInteger(object->value(QLatin1StringView("version")));
    const QJsonValue lists = object->value(QLatin1StringView("modulesByProjectPath"));
    if (!version || !lists.isObject())
        return std::nullopt;
    file.version = *version;
    const QJsonObject listObject = lists.toObject();
    for (auto it = listObject.begin(); it != listObject.end(); ++it) {
        std::optional<QList<SidebarModuleID>> modules = decodeModuleList(it.value());
        if (!modules)
            return std::nullopt;
        file.modulesByProjectPath.insert(it.key(), std::move(*modules));
    }
    if (const QJsonValue value = object->value(QLatin1StringView("globalModuleOrder")); !isAbsent(value)) {
        file.globalModuleOrder = decodeModuleList(value);
        // Reached only when a value was present, so an empty result means it was malformed.
        // Without this check a broken order would pass for one that was never stored.
        if (!file.globalModuleOrder)
            return std::nullopt;
    }
    if (const QJsonValue value = object->value(QLatin1StringView("usePerProjectModules")); !isAbsent(value)) {
        if (!value.isBool())
            return std::nullopt;
        file.usePerProjectModules = value.toBool();
    }
    if (const QJsonValue value = object->value(QLatin1StringView("hiddenGlobalProjectActivityPaths"));
        !isAbsent(value)) {
        const std::optional<QStringList> paths = jsonStringList(value);
        if (!paths)
            return std::nullopt;
        // Repeated paths in the file collapse into one here.
        file.hiddenGlobalProjectActivityPaths = QSet<QString>(paths->cbegin(), paths->cend());
    }
    if (const QJsonValue value = object->value(QLatin1StringView("moduleFontOffsetsByProjectPath"));
        !isAbsent(value)) {
        if (!value.isObject())
            return std::nullopt;
        // Filled separately and moved in once every project has decoded. An empty object still
        // sets the optional, so it stays distinct from a missing key when encoded again.
        QMap<QString, ModuleFontOffsets> projects;
        const QJsonObject projectObject = value.toObject();
        for (auto it = projectObject.begin(); it != projectObject.end(); ++it) {
            std::optional<ModuleFontOffsets> offsets = decodeOffsets(it.value());
            if (!offsets)
                return std::nullopt;
            projects.insert(it.key(), std::move(*offsets));
        }
        file.moduleFontOffsetsByProjectPath = std::move(projects);
    }
    if (const QJsonValue value = object->value(QLatin1StringView("globalModuleFontOffsetsByID")); !isAbsent(value)) {
        file.globalModuleFontOffsetsByID = decodeOffsets(value);
        if (!file.globalModuleFontOffsetsByID)
            return std::nullopt;
    }
    return file;
}

QByteArray PersistedModuleHeightConfiguration::encoded() const
{
    QJsonObject heights;
    for (auto it = heightsByID.cbegin(); it != heightsByID.cend(); ++it)
        heights.insert(it.key(), it.value());
    QJsonObject object{{QStringLiteral("version"), version}, {QStringLiteral("heightsByID"), heights}};
    // An empty list is still written, as [], and only an absent one is left out; decode() keeps
    // the same distinction.
    if (userAdjustedModuleIDs)
        object.insert(QStringLiteral("userAdjustedModuleIDs"), QJsonArray::fromStringList(*userAdjustedModuleIDs));
    return compactJson(object);
}

std::optional<PersistedModuleHeightConfiguration> PersistedModuleHeightConfiguration::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    const std::optional<qint64> version = decodeInteger(object->value(QLatin1StringView("version")));
    const QJsonValue heights = object->value(QLatin1StringView("heightsByID"));
    if (!version || !heights.isObject())
        return std::nullopt;
    PersistedModuleHeightConfiguration file;
    file.version = *version;
    const QJsonObject heightObject = heights.toObject();
    for (auto it = heightObject.begin(); it != heightObject.end(); ++it) {
        // Any number passes, including fractions and negative ones; moduleHeightsFromFile brings
        // them into range.
        if (!it.value().isDouble())
            return std::nullopt;
        file.heightsByID.insert(it.key(), it.value().toDouble());
    }
    if (const QJsonValue value = object->value(QLatin1StringView("userAdjustedModuleIDs")); !isAbsent(value)) {
        file.userAdjustedModuleIDs = jsonStringList(value);
        if (!file.userAdjustedModuleIDs)
            return std::nullopt;
    }
    return file;
}

QList<SidebarModuleID> normalizedModuleList(const QList<SidebarModuleID> &modules)
{
    QList<SidebarModuleID> result;
    for (SidebarModuleID module : modules) {
        // The first occurrence fixes a module's place: for selectable A and B, the list A, B, A
        // becomes A, B. The linear search is repeated per module, which suits short lists.
        if (isSelectable(module) && !result.contains(module))
            result.append(module);
    }
    return result;
}

QList<SidebarModuleID> migratedModuleListIfNeeded(QList<SidebarModuleID> modules, qint64 fromVersion)
{
    // A list that already has `goal` is returned as it is, so migrating twice adds nothing. From
    // version 6 on its absence is respected; otherwise a list saved without it would gain it again
    // on every load.
    if (fromVersion >= 6 || modules.contains(SidebarModuleID::goal))
        return modules;
    // Inserting at the found index pushes the later modules back: gitStatus, agentEditableModule
    // becomes gitStatus, goal, agentEditableModule. The agentEditableModule test comes first, so
    // gitStatus decides only when that module is not in the list.
    if (const qsizetype brief = modules.indexOf(SidebarModuleID::agentEditableModule); brief >= 0)
        modules.insert(brief, SidebarModuleID::goal);
    else if (const qsizetype status = modules.indexOf(SidebarModuleID::gitStatus); status >= 0)
        modules.insert(status + 1, SidebarModuleID::goal);
    else
        modules.append(SidebarModuleID::goal);
    return modules;
}

// The order of steps matters: outdated heights go first, then the rest are clamped, and only then
// are the adjusted ids taken from what is left. Every id in the result therefore has a height.
ModuleHeights moduleHeightsFromFile(const PersistedModuleHeightConfiguration &file)
{
    ModuleHeights heights{file.heightsByID, {}};
    const QStringList stored = file.userAdjustedModuleIDs.value_or(QStringList());
    QStringList dropped;
    // Version 2 loses two heights and anything below it three; from version 3 on nothing is
    // dropped.
    if (file.version == 2)
        dropped = {QStringLiteral("gitStatus"), QStringLiteral("sinceLastFocus")};
    else if (file.version < 2)
        dropped = {QStringLiteral("gitHistory"), QStringLiteral("gitStatus"), QStringLiteral("sinceLastFocus")};
    for (const QString &key : dropped)
        heights.heightsByID.remove(key);
    // Iterates by reference, so the map itself changes: 20 becomes 44, 300 stays and 20000 becomes
    // 10000.
    for (double &height : heights.heightsByID)
        height = std::clamp(height, minimumStoredModuleHeight, maximumStoredModuleHeight);
    // Below version 2 the stored id list is ignored, even if the file has one, and every height
    // that survived is marked as adjusted.
    if (file.version < 2) {
        for (auto it = heights.heightsByID.cbegin(); it != heights.heightsByID.cend(); ++it)
            heights.userAdjustedIDs.insert(it.key());
    } else {
        for (const QString &key : stored) {
            // Skips ids without a height, among them those whose height was dropped above for
            // version 2.
            if (heights.heightsByID.contains(key))
                heights.userAdjustedIDs.insert(key);
        }
    }
    return heights;
}

// Keys must match exactly, including case; an unknown key gets 0. Every result already lies within
// the range clampedModuleFontOffset allows.
qint64 defaultModuleFontOffset(QStringView key)
{
    if (key == u"toolCallTimeline")
        return -2;
    if (key == u"agentEditableModule")
        return -3;
    if (key == u"fileTree")
        return -1;
    return 0;
}

// Both ends are allowed values: 9 becomes 4, -10 becomes -7, and -7 stays.
qint64 clampedModuleFontOffset(qint64 offset)
{
    return std::clamp(offset, minimumModuleFontOffset, maximumModuleFontOffset);
}

} // namespace qm
