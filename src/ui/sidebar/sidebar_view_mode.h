#pragma once

// The panel's five view tabs and which modules each shows.

#include "models/sidebar_module_id.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <array>
#include <optional>

namespace qm {

// In the tab bar's order; raw values are the case names.
enum class SidebarViewMode { overview, git, files, agent, global };

inline constexpr std::array<SidebarViewMode, 5> kAllSidebarViewModes{
    SidebarViewMode::overview, SidebarViewMode::git, SidebarViewMode::files, SidebarViewMode::agent,
    SidebarViewMode::global};

QString rawValue(SidebarViewMode mode);
std::optional<SidebarViewMode> sidebarViewModeFromRawValue(QStringView raw);
// "Overview", ... : the tab's title and help text.
QString title(SidebarViewMode mode);
// "square.grid.2x2", ...
QString symbolName(SidebarViewMode mode);

// The 13 modules of the Agent tab and the 3 of the Global tab.
const QList<SidebarModuleID> &agentViewModules();
const QList<SidebarModuleID> &globalViewModules();
// Never listed in demo mode.
bool isDemoExcludedModule(SidebarModuleID module);

// Whether the tab shows the module: Overview every one, Git none (it has its own
// grouped cards), Files the file tree, Agent and Global their sets.
bool includes(SidebarViewMode mode, SidebarModuleID module);

// The modules a tab lists, from the current project's enabled modules in their order.
// Overview in demo mode: the enabled ones without the demo exclusions, then the
// default order's missing ones; Files: the file tree alone; Git: none.
QList<SidebarModuleID> visibleModules(SidebarViewMode mode, const QList<SidebarModuleID> &enabled, bool demoMode);

// The empty tab's card: subtitle and hint.
QString emptyViewSubtitle(SidebarViewMode mode);
QString emptyViewHint(SidebarViewMode mode);

} // namespace qm
