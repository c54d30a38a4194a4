/*
 * Works out what the Modules page shows from the enabled modules, the per-project switch and the
 * focused project's path. The functions keep no state, so a caller asks again after a change and
 * passes layoutLine's answer on to layoutNote.
 */
#include "ui/settings/modules_presentation.h"

namespace qm::ModulesPresentation {

QList<SidebarModuleID> availableModules(const QList<SidebarModuleID> &enabled)
{
    QList<SidebarModuleID> available;
    // Walking the catalogue, not the enabled list, fixes the order and ignores enabled entries
    // that are not selectable.
    for (SidebarModuleID module : selectableSidebarModules()) {
        if (!enabled.contains(module))
            available.append(module);
    }
    return available;
}

bool editingBlocked(bool usePerProjectModules, const std::optional<QString> &projectPath)
{
    // Only a missing path blocks; an empty string still counts as a project.
    return usePerProjectModules && !projectPath;
}

QString scope(SidebarModuleID module)
{
    switch (module) {
    case SidebarModuleID::sessions:
    case SidebarModuleID::globalGitActivity:
    case SidebarModuleID::agentSkills:
        return QStringLiteral("Global");
    // A module not listed above falls here and reads "Project".
    default:
        return QStringLiteral("Project");
    }
}

LayoutLine layoutLine(bool usePerProjectModules, const std::optional<QString> &projectPath)
{
    if (!usePerProjectModules)
        return LayoutLine::global;
    return projectPath ? LayoutLine::editingProject : LayoutLine::noProject;
}

QString layoutNote(LayoutLine line)
{
    switch (line) {
    case LayoutLine::noProject:
        return QStringLiteral("No focused project. Focus a tmux pane first.");
    case LayoutLine::global:
        return QStringLiteral("Editing global layout (all projects)");
    case LayoutLine::editingProject:
        break;
    }
    return QString();
}

} // namespace qm::ModulesPresentation
