#pragma once

// The Modules page as data: the modules still to add, whether editing is blocked,
// each module's scope word and the layout-mode card's line.

#include "models/sidebar_module_id.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm::ModulesPresentation {

// The selectable modules not enabled, in catalogue order.
QList<SidebarModuleID> availableModules(const QList<SidebarModuleID> &enabled);
// Per-project layouts without a focused project: every button is disabled.
bool editingBlocked(bool usePerProjectModules, const std::optional<QString> &projectPath);
// "Global" for the sessions, the cross-project activity and the agent skills.
QString scope(SidebarModuleID module);

enum class LayoutLine { editingProject, noProject, global };
LayoutLine layoutLine(bool usePerProjectModules, const std::optional<QString> &projectPath);
// The note of the two lines that are notes.
QString layoutNote(LayoutLine line);

} // namespace qm::ModulesPresentation
