#pragma once

// The module column's layout (which modules, in which order, their heights and font
// offsets), the expanded folders of the file tree, the panel sizes, and why the layout
// files were last not written.
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "models/sidebar_module_id.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct ModuleLayoutState {
    // Module layout and the file tree.
    bool usePerProjectModules = false;
    QList<SidebarModuleID> globalModuleOrder = defaultSidebarModuleOrder();
    QMap<QString, QList<SidebarModuleID>> modulesByProjectPath;
    QMap<QString, QMap<QString, qint64>> moduleFontOffsetsByProjectPath;
    QMap<QString, qint64> globalModuleFontOffsetsByID;
    QMap<QString, double> moduleHeightsByID;
    QSet<QString> userAdjustedModuleHeightIDs;
    QMap<QString, SidebarModuleDisplayMode> moduleDisplayModesByID;
    QSet<QString> expandedDirectories;

    // Panel sizes, in points; neither clamped nor rounded here.
    double sidebarWidth = 400;
    double leftSidebarWidth = 400;
    double rightSidebarWidth = 400;
    double bottomSidebarHeight = 400;

    // Why the last write of project-modules.json or module-heights.json failed (the
    // file then holds what it held before); nothing once they were written again.
    std::optional<QString> moduleLayoutWriteError;
};

#define QM_MODULELAYOUTSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(ModuleLayoutState, name, member)
QM_MODULE_LAYOUT_FIELDS(QM_MODULELAYOUTSTATE_FIELD_TRAITS)
#undef QM_MODULELAYOUTSTATE_FIELD_TRAITS

} // namespace qm
