// The module column's layout: which modules are shown and in which order (globally or
// per project), dragged heights, font-size offsets, projects hidden from the
// cross-project activity and the expanded folders of the file tree. The two files
// that keep them (project-modules.json, module-heights.json) are written by
// ModuleLayoutPersistence once the edits pause.

#include "store/sidebar_store.h"

#include "base/standardized_path.h"
#include "store/global_activity_state.h"
#include "store/module_layout_files.h"
#include "store/module_layout_persistence.h"
#include "store/module_layout_state.h"

namespace qm {

// Loads the stored layout into the store's fields, answers what applies to the current project,
// and applies edits. Reads try the current project's own value first when per-project mode is on,
// then fall back to shared or default ones. An edit changes the state first and calls a persist
// method only if something differed, because that method builds the whole file from the state.
// Module edits take their starting list from currentMutableModuleList and end in applyModuleList,
// which picks the same target. Loading sets usePerProjectModules last, since assigning it rewrites
// the file from whatever the other fields hold by then.
void SidebarStore::loadModuleConfiguration()
{
    const std::optional<PersistedProjectModuleConfiguration> file = m_layoutPersistence->readModuleConfiguration();
    // Without a stored configuration the fields keep the values they already have.
    if (!file)
        return;
    QMap<QString, QList<SidebarModuleID>> lists;
    for (auto it = file->modulesByProjectPath.cbegin(); it != file->modulesByProjectPath.cend(); ++it)
        lists.insert(it.key(), migratedModuleListIfNeeded(normalizedModuleList(it.value()), file->version));
    assign<Field::ModulesByProjectPath>(std::move(lists));
    // A file without a global order leaves the current one in place, whereas absent hidden paths
    // or font offsets load as empty.
    if (file->globalModuleOrder)
        assign<Field::GlobalModuleOrder>(
            migratedModuleListIfNeeded(normalizedModuleList(*file->globalModuleOrder), file->version));
    // Paths are brought to the standard form that hiding and showing a project also use, so a
    // stored path can be found and removed again.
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

// Gathers the complete configuration from the state, whichever part was edited. A field not yet
// loaded or assigned when this runs would go into the file with its old value.
void SidebarStore::persistModuleConfiguration()
{
    PersistedProjectModuleConfiguration file;
    file.modulesByProjectPath = moduleLayout().modulesByProjectPath;
    file.globalModuleOrder = moduleLayout().globalModuleOrder;
    file.usePerProjectModules = moduleLayout().usePerProjectModules;
    file.hiddenGlobalProjectActivityPaths = globalActivity().hiddenGlobalProjectActivityPaths;
    file.moduleFontOffsetsByProjectPath = moduleLayout().moduleFontOffsetsByProjectPath;
    file.globalModuleFontOffsetsByID = moduleLayout().globalModuleFontOffsetsByID;
    m_layoutPersistence->scheduleWrite(std::move(file));
}

// Copies the persistence's last write error into an observed field of the store.
void SidebarStore::takeInModuleLayoutWriteError()
{
    const Operation operation(*this);
    assign<Field::ModuleLayoutWriteError>(m_layoutPersistence->lastWriteError());
}

// A missing file empties both the heights and the set of adjusted modules, unlike the module
// configuration, where it changes nothing.
void SidebarStore::loadModuleHeightConfiguration()
{
    const std::optional<PersistedModuleHeightConfiguration> file = m_layoutPersistence->readModuleHeights();
    ModuleHeights heights = file ? moduleHeightsFromFile(*file) : ModuleHeights();
    assign<Field::ModuleHeightsByID>(std::move(heights.heightsByID));
    assign<Field::UserAdjustedModuleHeightIDs>(std::move(heights.userAdjustedIDs));
}

void SidebarStore::persistModuleHeightConfiguration()
{
    PersistedModuleHeightConfiguration file;
    file.heightsByID = moduleLayout().moduleHeightsByID;
    // A QSet has no defined order; sorting gives the same set the same list in the file each time.
    QStringList adjusted = moduleLayout().userAdjustedModuleHeightIDs.values();
    adjusted.sort();
    file.userAdjustedModuleIDs = adjusted;
    m_layoutPersistence->scheduleWrite(std::move(file));
}

// Display modes are no longer kept between launches; an older version's file is
// removed so that it cannot come back.
void SidebarStore::loadModuleDisplayModeConfiguration()
{
    assign<Field::ModuleDisplayModesByID>({});
    m_layoutPersistence->removeDisplayModeFile();
}

// In global mode the shared order applies to everything. In per-project mode a project's own list
// wins, a project without one follows the global order, and with no current project the default
// order is used.
QList<SidebarModuleID> SidebarStore::enabledModulesForCurrentProject() const
{
    if (!moduleLayout().usePerProjectModules)
        return moduleLayout().globalModuleOrder;
    const std::optional<QString> project = currentProjectPath();
    if (!project)
        return defaultSidebarModuleOrder();
    if (const auto found = moduleLayout().modulesByProjectPath.constFind(*project); found != moduleLayout().modulesByProjectPath.cend())
        return normalizedModuleList(*found);
    return moduleLayout().globalModuleOrder;
}

bool SidebarStore::isModuleEnabled(SidebarModuleID module) const
{
    return enabledModulesForCurrentProject().contains(module);
}

// The list an edit starts from, returned as stored. A project without its own list starts from the
// global order; applyModuleList then stores the edited copy under that project, so the global
// order stays as it was.
QList<SidebarModuleID> SidebarStore::currentMutableModuleList() const
{
    if (moduleLayout().usePerProjectModules) {
        if (const std::optional<QString> project = currentProjectPath()) {
            if (const auto found = moduleLayout().modulesByProjectPath.constFind(*project);
                found != moduleLayout().modulesByProjectPath.cend())
                return *found;
        }
    }
    return moduleLayout().globalModuleOrder;
}

void SidebarStore::applyModuleList(const QList<SidebarModuleID> &modules)
{
    const Operation operation(*this);
    const std::optional<QString> project = currentProjectPath();
    if (moduleLayout().usePerProjectModules && project) {
        // Only an identical list already stored for this project counts as no change. A project
        // without an entry gets one even if the list equals the global order, and from then on no
        // longer follows that order.
        const auto stored = moduleLayout().modulesByProjectPath.constFind(*project);
        if (stored != moduleLayout().modulesByProjectPath.cend() && *stored == modules)
            return;
        modify<Field::ModulesByProjectPath>([&](auto &lists) { lists.insert(*project, modules); });
    } else if (!assign<Field::GlobalModuleOrder>(modules)) {
        return;
    }
    persistModuleConfiguration();
    noteModuleConfigurationChange();
}

// Enabling a module that is already in the list keeps its place; a new one is appended before the
// list is normalised.
void SidebarStore::setModule(SidebarModuleID module, bool enabled)
{
    const Operation operation(*this);
    QList<SidebarModuleID> modules = currentMutableModuleList();
    if (enabled) {
        if (!modules.contains(module))
            modules.append(module);
    } else {
        modules.removeAll(module);
    }
    applyModuleList(normalizedModuleList(modules));
}

void SidebarStore::moveModule(SidebarModuleID module, SidebarModuleID before)
{
    const Operation operation(*this);
    if (module == before)
        return;
    QList<SidebarModuleID> modules = currentMutableModuleList();
    const qsizetype from = modules.indexOf(module);
    // A module that is not in the list cannot be moved; moving does not enable it.
    if (from < 0)
        return;
    modules.removeAt(from);
    // The target is looked up after the removal because the removal shifts later positions. Moving
    // A before C in A, B, C leaves B, C with C at 1, and inserting there gives B, A, C; the
    // earlier index 2 would have put A last. If the target is not in the list, the module goes to
    // the end.
    if (const qsizetype target = modules.indexOf(before); target >= 0)
        modules.insert(target, module);
    else
        modules.append(module);
    applyModuleList(modules);
}

// A height counts only if the module is also marked as adjusted by the user; a stored height
// without that mark gives no value.
std::optional<double> SidebarStore::moduleHeight(const QString &storageID) const
{
    if (!moduleLayout().userAdjustedModuleHeightIDs.contains(storageID))
        return std::nullopt;
    const auto found = moduleLayout().moduleHeightsByID.constFind(storageID);
    return found != moduleLayout().moduleHeightsByID.cend() ? std::optional(*found) : std::nullopt;
}

// Keeps the height and the adjusted mark in step: a value sets both, and no value removes both.
void SidebarStore::setModuleHeight(std::optional<double> height, const QString &storageID)
{
    const Operation operation(*this);
    QMap<QString, double> heights = moduleLayout().moduleHeightsByID;
    QSet<QString> adjusted = moduleLayout().userAdjustedModuleHeightIDs;
    if (height) {
        heights.insert(storageID, *height);
        adjusted.insert(storageID);
    } else {
        heights.remove(storageID);
        adjusted.remove(storageID);
    }
    // Both results are taken before they are combined; with the assignments inside the condition,
    // a changed height would skip the second one.
    const bool heightsChanged = assign<Field::ModuleHeightsByID>(std::move(heights));
    const bool adjustedChanged = assign<Field::UserAdjustedModuleHeightIDs>(std::move(adjusted));
    if (heightsChanged || adjustedChanged)
        persistModuleHeightConfiguration();
}

// Looks for the trimmed key in the current project's offsets in per-project mode, then in the
// global ones, then takes the module's default. A blank key gives 0.
qint64 SidebarStore::moduleFontOffset(const QString &storageID) const
{
    const QString key = storageID.trimmed();
    if (key.isEmpty())
        return 0;
    if (moduleLayout().usePerProjectModules) {
        if (const std::optional<QString> project = currentProjectPath()) {
            const auto offsets = moduleLayout().moduleFontOffsetsByProjectPath.constFind(*project);
            if (offsets != moduleLayout().moduleFontOffsetsByProjectPath.cend() && offsets->contains(key))
                return offsets->value(key);
        }
    }
    if (const auto found = moduleLayout().globalModuleFontOffsetsByID.constFind(key);
        found != moduleLayout().globalModuleFontOffsetsByID.cend())
        return *found;
    return defaultModuleFontOffset(key);
}

void SidebarStore::setModuleFontOffset(qint64 offset, const QString &storageID)
{
    const Operation operation(*this);
    const QString key = storageID.trimmed();
    if (key.isEmpty())
        return;
    // Setting the default removes the entry, so that a later change of the default applies.
    const bool isDefault = offset == defaultModuleFontOffset(key);
    // Works on its own copy, so the state stays untouched until assign compares the result with it
    // and reports whether anything changed.
    const auto withOffset = [&](ModuleFontOffsets offsets) {
        if (isDefault)
            offsets.remove(key);
        else
            offsets.insert(key, clampedModuleFontOffset(offset));
        return offsets;
    };
    const std::optional<QString> project = currentProjectPath();
    bool edited = false;
    if (moduleLayout().usePerProjectModules && project) {
        QMap<QString, ModuleFontOffsets> projects = moduleLayout().moduleFontOffsetsByProjectPath;
        // A project with no offsets yet starts from an empty map, not from a copy of the global
        // offsets.
        const ModuleFontOffsets offsets = withOffset(projects.value(*project));
        // A project whose last offset was removed loses its entry instead of keeping an empty map.
        if (offsets.isEmpty())
            projects.remove(*project);
        else
            projects.insert(*project, offsets);
        edited = assign<Field::ModuleFontOffsetsByProjectPath>(std::move(projects));
    } else {
        edited = assign<Field::GlobalModuleFontOffsetsByID>(withOffset(moduleLayout().globalModuleFontOffsetsByID));
    }
    if (edited)
        persistModuleConfiguration();
}

// The path is standardised first, so two spellings of one folder make one entry. Hiding a project
// that is already hidden writes nothing.
void SidebarStore::hideGlobalProjectActivity(const QString &projectPath)
{
    const Operation operation(*this);
    QSet<QString> hidden = globalActivity().hiddenGlobalProjectActivityPaths;
    hidden.insert(standardizedPath(projectPath));
    if (assign<Field::HiddenGlobalProjectActivityPaths>(std::move(hidden)))
        persistModuleConfiguration();
}

// Must standardise the path just as hiding does, or the removal would miss the entry.
void SidebarStore::showGlobalProjectActivity(const QString &projectPath)
{
    const Operation operation(*this);
    QSet<QString> hidden = globalActivity().hiddenGlobalProjectActivityPaths;
    hidden.remove(standardizedPath(projectPath));
    if (assign<Field::HiddenGlobalProjectActivityPaths>(std::move(hidden)))
        persistModuleConfiguration();
}

void SidebarStore::toggleFileTreeExpanded(const QString &path)
{
    const Operation operation(*this);
    // Removing reports whether the folder was in the set, so one lookup both collapses an expanded
    // folder and detects a collapsed one. Neither persist method gathers this set.
    modify<Field::ExpandedDirectories>([&](auto &folders) {
        if (!folders.remove(path))
            folders.insert(path);
    });
}

} // namespace qm
