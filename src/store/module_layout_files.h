#pragma once

// The two module layout files in ~/.quillmarsh: project-modules.json (which modules
// are shown, in which order, globally or per project; font-size offsets; projects
// hidden from the cross-project activity), version 6, and module-heights.json (the
// heights the user dragged modules to), version 3. Older versions are migrated when
// the store loads them.

#include "models/sidebar_module_id.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

using ModuleFontOffsets = QMap<QString, qint64>;

struct PersistedProjectModuleConfiguration {
    static constexpr qint64 currentVersion = 6;

    qint64 version = currentVersion;
    QMap<QString, QList<SidebarModuleID>> modulesByProjectPath;
    std::optional<QList<SidebarModuleID>> globalModuleOrder;
    std::optional<bool> usePerProjectModules;
    std::optional<QSet<QString>> hiddenGlobalProjectActivityPaths;
    std::optional<QMap<QString, ModuleFontOffsets>> moduleFontOffsetsByProjectPath;
    std::optional<ModuleFontOffsets> globalModuleFontOffsetsByID;

    // Compact JSON; absent optionals are left out (the store always sets all of them).
    QByteArray encoded() const;
    // "version" and "modulesByProjectPath" are required; a value of the wrong type or a
    // module name outside the catalogue anywhere makes the whole file undecodable.
    static std::optional<PersistedProjectModuleConfiguration> decode(const QByteArray &bytes);
    bool operator==(const PersistedProjectModuleConfiguration &) const = default;
};

struct PersistedModuleHeightConfiguration {
    static constexpr qint64 currentVersion = 3;

    qint64 version = currentVersion;
    QMap<QString, double> heightsByID;
    std::optional<QStringList> userAdjustedModuleIDs;

    QByteArray encoded() const;
    static std::optional<PersistedModuleHeightConfiguration> decode(const QByteArray &bytes);
    bool operator==(const PersistedModuleHeightConfiguration &) const = default;
};

// Selectable modules only, each once, in their order.
QList<SidebarModuleID> normalizedModuleList(const QList<SidebarModuleID> &modules);
// Lists of files before version 6 gain `goal`: in front of the Agent Brief, else after
// Git Status, else at the end.
QList<SidebarModuleID> migratedModuleListIfNeeded(QList<SidebarModuleID> modules, qint64 fromVersion);

struct ModuleHeights {
    QMap<QString, double> heightsByID;
    QSet<QString> userAdjustedIDs;
    bool operator==(const ModuleHeights &) const = default;
};
// The heights a drag of a module's handle can leave: no module body is smaller than the
// least, and the greatest lies beyond any screen.
inline constexpr double minimumStoredModuleHeight = 44;
inline constexpr double maximumStoredModuleHeight = 10000;

// Earlier versions stored heights of modules whose layout changed since; those are
// dropped, and version 1 had no notion of a user-adjusted height (every height was).
// Every height is held within the stored-height range, so a hand-edited file cannot
// make a module vanish or grow without bound.
ModuleHeights moduleHeightsFromFile(const PersistedModuleHeightConfiguration &file);

inline constexpr qint64 minimumModuleFontOffset = -7;
inline constexpr qint64 maximumModuleFontOffset = 4;
// -2 for the tool calls, -3 for the Agent Brief, -1 for the files, else 0.
qint64 defaultModuleFontOffset(QStringView key);
qint64 clampedModuleFontOffset(qint64 offset);

} // namespace qm
