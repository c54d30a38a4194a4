#pragma once

// The catalogue of sidebar modules and how one is drawn. A module's raw value is the
// key of its lists, heights and font offsets in the layout files, so it never changes.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

enum class SidebarModuleID {
    sessions,
    globalGitActivity,
    fileTree,
    gitHistory,
    gitStatus,
    sinceLastFocus,
    goal,
    agentEditableModule,
    nextActions,
    commandStaging,
    compilerAPI,
    activityTimeline,
    environment,
    dependencies,
    processesAndPorts,
    agentSkills,
    agentTodo,
    claudeCode,
    codex,
    toolCallTimeline,
    agentCLISettings,
    status,
    tasks,
    quickActions,
    notes,
    recentActivity,
};

QString rawValue(SidebarModuleID module);
// Exact, case-sensitive match of one of the 26 raw values.
std::optional<SidebarModuleID> sidebarModuleIDFromRawValue(QStringView raw);
QString title(SidebarModuleID module);
QString iconName(SidebarModuleID module);

// The 15 modules a user can place in a module list, in catalogue order. The other
// eleven stay valid identifiers (they decode, and views key heights by them).
const QList<SidebarModuleID> &selectableSidebarModules();
bool isSelectable(SidebarModuleID module);

// The nine modules shown before the user changed anything.
const QList<SidebarModuleID> &defaultSidebarModuleOrder();

size_t qHash(SidebarModuleID module, size_t seed = 0) noexcept;

enum class SidebarModuleDisplayMode { expanded, compact, collapsed };

QString rawValue(SidebarModuleDisplayMode mode);
std::optional<SidebarModuleDisplayMode> sidebarModuleDisplayModeFromRawValue(QStringView raw);
QList<SidebarModuleDisplayMode> allSidebarModuleDisplayModes();

} // namespace qm
