// The module column's layout: which modules are shown and in which order (globally or
// per project), dragged heights, font-size offsets, projects hidden from the
// cross-project activity and the expanded folders of the file tree; with the two files
// that keep them (project-modules.json, module-heights.json).

#include "store/sidebar_store.h"

#include "base/standardized_path.h"
#include "store/module_layout_files.h"
#include "writable/writable_files.h"

#include <QtCore/QFile>

namespace qm {

namespace {

// Encoding or writing failures leave the change in memory and the old file on disk. A
// file that could not be read or decoded (a newer version's, a hand edit) is moved aside
// rather than written over.
template <typename File>
void writeLayoutFile(const std::optional<QString> &path, const File &file)
{
    if (path)
        writeDataFileKeepingUnreadable(
            *path, file.encoded(), [](const QByteArray &bytes) { return File::decode(bytes).has_value(); },
            Date::now());
}

std::optional<QByteArray> readLayoutFile(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    FileContents contents = readWholeFile(*path);
    if (contents.status != FileContents::Status::read)
        return std::nullopt;
    return std::move(contents.bytes);
}

} // namespace

void SidebarStore::loadModuleConfiguration()
{
    const std::optional<QByteArray> bytes = readLayoutFile(m_moduleConfigPath);
    if (!bytes)
        return;
    const std::optional<PersistedProjectModuleConfiguration> file = PersistedProjectModuleConfiguration::decode(*bytes);
    if (!file)
        return;
    QMap<QString, QList<SidebarModuleID>> lists;
    for (auto it = file->modulesByProjectPath.cbegin(); it != file->modulesByProjectPath.cend(); ++it)
        lists.insert(it.key(), migratedModuleListIfNeeded(normalizedModuleList(it.value()), file->version));
    assign<Field::ModulesByProjectPath>(std::move(lists));
    if (file->globalModuleOrder)
        assign<Field::GlobalModuleOrder>(
            migratedModuleListIfNeeded(normalizedModuleList(*file->globalModuleOrder), file->version));
    QSet<QString> hidden;
    for (const QString &path : file->hiddenGlobalProjectActivityPaths.value_or(QSet<QString>()))
        hidden.insert(standardizedPath(path));
    assign<Field::HiddenGlobalProjectActivityPaths>(std::move(hidden));
    // Offsets are taken as stored, not clamped. Two keys that standardise alike keep
    // the later one's map.
    QMap<QString, ModuleFontOffsets> projectOffsets;
    const auto storedProjectOffsets = file->moduleFontOffsetsByProjectPath.value_or(QMap<QString, ModuleFontOffsets>());
    for (auto it = storedProjectOffsets.cbegin(); it != storedProjectOffsets.cend(); ++it)
        projectOffsets.insert(standardizedPath(it.key()), it.value());
    assign<Field::ModuleFontOffsetsByProjectPath>(std::move(projectOffsets));
    assign<Field::GlobalModuleFontOffsetsByID>(file->globalModuleFontOffsetsByID.value_or(ModuleFontOffsets()));
    // Its after-write rule rewrites the file as the current version.
    if (file->usePerProjectModules)
        assign<Field::UsePerProjectModules>(*file->usePerProjectModules);
}

void SidebarStore::persistModuleConfiguration()
{
    if (!m_moduleConfigPath)
        return;
    PersistedProjectModuleConfiguration file;
    file.modulesByProjectPath = m_state.modulesByProjectPath;
    file.globalModuleOrder = m_state.globalModuleOrder;
    file.usePerProjectModules = m_state.usePerProjectModules;
    file.hiddenGlobalProjectActivityPaths = m_state.hiddenGlobalProjectActivityPaths;
    file.moduleFontOffsetsByProjectPath = m_state.moduleFontOffsetsByProjectPath;
    file.globalModuleFontOffsetsByID = m_state.globalModuleFontOffsetsByID;
    writeLayoutFile(m_moduleConfigPath, file);
}

void SidebarStore::loadModuleHeightConfiguration()
{
    const std::optional<QByteArray> bytes = readLayoutFile(m_moduleHeightConfigPath);
    const std::optional<PersistedModuleHeightConfiguration> file =
        bytes ? PersistedModuleHeightConfiguration::decode(*bytes) : std::nullopt;
    ModuleHeights heights = file ? moduleHeightsFromFile(*file) : ModuleHeights();
    assign<Field::ModuleHeightsByID>(std::move(heights.heightsByID));
    assign<Field::UserAdjustedModuleHeightIDs>(std::move(heights.userAdjustedIDs));
}

void SidebarStore::persistModuleHeightConfiguration()
{
    if (!m_moduleHeightConfigPath)
        return;
    PersistedModuleHeightConfiguration file;
    file.heightsByID = m_state.moduleHeightsByID;
    QStringList adjusted = m_state.userAdjustedModuleHeightIDs.values();
    adjusted.sort();
    file.userAdjustedModuleIDs = adjusted;
    writeLayoutFile(m_moduleHeightConfigPath, file);
}

// Display modes are no longer kept between launches; an older version's file is
// removed so that it cannot come back.
void SidebarStore::loadModuleDisplayModeConfiguration()
{
    assign<Field::ModuleDisplayModesByID>({});
    if (m_moduleDisplayModeConfigPath)
        QFile::remove(*m_moduleDisplayModeConfigPath);
}

QList<SidebarModuleID> SidebarStore::enabledModulesForCurrentProject() const
{
    if (!m_state.usePerProjectModules)
        return m_state.globalModuleOrder;
    const std::optional<QString> project = currentProjectPath();
    if (!project)
        return defaultSidebarModuleOrder();
    if (const auto found = m_state.modulesByProjectPath.constFind(*project); found != m_state.modulesByProjectPath.cend())
        return normalizedModuleList(*found);
    return m_state.globalModuleOrder;
}

bool SidebarStore::isModuleEnabled(SidebarModuleID module) const
{
    return enabledModulesForCurrentProject().contains(module);
}

QList<SidebarModuleID> SidebarStore::currentMutableModuleList() const
{
    if (m_state.usePerProjectModules) {
        if (const std::optional<QString> project = currentProjectPath()) {
            if (const auto found = m_state.modulesByProjectPath.constFind(*project);
                found != m_state.modulesByProjectPath.cend())
                return *found;
        }
    }
    return m_state.globalModuleOrder;
}

void SidebarStore::applyModuleList(const QList<SidebarModuleID> &modules)
{
    const std::optional<QString> project = currentProjectPath();
    if (m_state.usePerProjectModules && project)
        modify<Field::ModulesByProjectPath>([&](auto &lists) { lists.insert(*project, modules); });
    else
        assign<Field::GlobalModuleOrder>(modules);
    persistModuleConfiguration();
    emit moduleConfigurationDidChange();
}

void SidebarStore::setModule(SidebarModuleID module, bool enabled)
{
    QList<SidebarModuleID> modules = currentMutableModuleList();
    if (enabled) {
        if (!modules.contains(module))
            modules.append(module);
    } else {
        modules.removeAll(module);
    }
    // Applied even when nothing changed: the monitor's heavy poll follows every edit.
    applyModuleList(normalizedModuleList(modules));
}

void SidebarStore::moveModule(SidebarModuleID module, SidebarModuleID before)
{
    if (module == before)
        return;
    QList<SidebarModuleID> modules = currentMutableModuleList();
    const qsizetype from = modules.indexOf(module);
    if (from < 0)
        return;
    modules.removeAt(from);
    if (const qsizetype target = modules.indexOf(before); target >= 0)
        modules.insert(target, module);
    else
        modules.append(module);
    applyModuleList(modules);
}

std::optional<double> SidebarStore::moduleHeight(const QString &storageID) const
{
    if (!m_state.userAdjustedModuleHeightIDs.contains(storageID))
        return std::nullopt;
    const auto found = m_state.moduleHeightsByID.constFind(storageID);
    return found != m_state.moduleHeightsByID.cend() ? std::optional(*found) : std::nullopt;
}

void SidebarStore::setModuleHeight(std::optional<double> height, const QString &storageID)
{
    if (height) {
        modify<Field::ModuleHeightsByID>([&](auto &heights) { heights.insert(storageID, *height); });
        modify<Field::UserAdjustedModuleHeightIDs>([&](auto &ids) { ids.insert(storageID); });
    } else {
        modify<Field::ModuleHeightsByID>([&](auto &heights) { heights.remove(storageID); });
        modify<Field::UserAdjustedModuleHeightIDs>([&](auto &ids) { ids.remove(storageID); });
    }
    persistModuleHeightConfiguration();
}

qint64 SidebarStore::moduleFontOffset(const QString &storageID) const
{
    const QString key = storageID.trimmed();
    if (key.isEmpty())
        return 0;
    if (m_state.usePerProjectModules) {
        if (const std::optional<QString> project = currentProjectPath()) {
            const auto offsets = m_state.moduleFontOffsetsByProjectPath.constFind(*project);
            if (offsets != m_state.moduleFontOffsetsByProjectPath.cend() && offsets->contains(key))
                return offsets->value(key);
        }
    }
    if (const auto found = m_state.globalModuleFontOffsetsByID.constFind(key);
        found != m_state.globalModuleFontOffsetsByID.cend())
        return *found;
    return defaultModuleFontOffset(key);
}

void SidebarStore::setModuleFontOffset(qint64 offset, const QString &storageID)
{
    const QString key = storageID.trimmed();
    if (key.isEmpty())
        return;
    // Setting the default removes the entry, so that a later change of the default applies.
    const bool isDefault = offset == defaultModuleFontOffset(key);
    const qint64 clamped = clampedModuleFontOffset(offset);
    const std::optional<QString> project = currentProjectPath();
    if (m_state.usePerProjectModules && project) {
        ModuleFontOffsets offsets = m_state.moduleFontOffsetsByProjectPath.value(*project);
        if (isDefault)
            offsets.remove(key);
        else
            offsets.insert(key, clamped);
        modify<Field::ModuleFontOffsetsByProjectPath>([&](auto &projects) {
            if (offsets.isEmpty())
                projects.remove(*project);
            else
                projects.insert(*project, offsets);
        });
    } else {
        modify<Field::GlobalModuleFontOffsetsByID>([&](auto &offsets) {
            if (isDefault)
                offsets.remove(key);
            else
                offsets.insert(key, clamped);
        });
    }
    persistModuleConfiguration();
}

void SidebarStore::hideGlobalProjectActivity(const QString &projectPath)
{
    const QString path = standardizedPath(projectPath);
    modify<Field::HiddenGlobalProjectActivityPaths>([&](auto &paths) { paths.insert(path); });
    persistModuleConfiguration();
}

void SidebarStore::showGlobalProjectActivity(const QString &projectPath)
{
    const QString path = standardizedPath(projectPath);
    modify<Field::HiddenGlobalProjectActivityPaths>([&](auto &paths) { paths.remove(path); });
    persistModuleConfiguration();
}

void SidebarStore::toggleFileTreeExpanded(const QString &path)
{
    modify<Field::ExpandedDirectories>([&](auto &folders) {
        if (!folders.remove(path))
            folders.insert(path);
    });
}

} // namespace qm
