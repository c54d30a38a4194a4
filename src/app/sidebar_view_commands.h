#pragma once

// The main menu as the application declares it, before the customisation pass: one
// "Quillmarsh" menu holding the About item, the sidebar commands, "Settings..." and
// "Quit". The sidebar commands show or hide the panels, tuck them, move them to the
// screen under the pointer, choose the monitor preference, edit the terminal-app
// filter and open Setup, History and the update check. Titles and enabled states are
// worked out from the state each time the menu is built.

#include "app/menu_item.h"
#include "app/sidebar_menu_state.h"

namespace qm::SidebarViewCommands {

inline const QString toggleSidebarVisibilityAction = QStringLiteral("toggleSidebarVisibility");
inline const QString toggleSidebarTuckAction = QStringLiteral("toggleSidebarTuck");
inline const QString moveToMonitorUnderPointerAction = QStringLiteral("moveToMonitorUnderPointer");
inline const QString removeCommandFrontmostAppFromFilterAction = QStringLiteral("removeCommandFrontmostAppFromFilter");
inline const QString orderFrontAboutPanelAction = QStringLiteral("orderFrontStandardAboutPanel:");
inline const QString showSettingsAction = QStringLiteral("showSettings");

QString sidebarVisibilityTitle(const SidebarMenuState &state);
QString sidebarTuckTitle(const SidebarMenuState &state);

// The sidebar group, in order.
MenuItems commands(const SidebarMenuState &state);
// The whole main menu.
MenuItems mainMenu(const SidebarMenuState &state);

} // namespace qm::SidebarViewCommands
