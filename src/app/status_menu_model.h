#pragma once

// The tray menu, rebuilt from the current state each time it opens: show or hide,
// tuck, the monitor items, the terminal-app filter items for the last frontmost
// application, demo mode and its data set, then Setup, History, Settings, Check for
// Updates and Quit.

#include "app/menu_item.h"
#include "app/sidebar_menu_state.h"

namespace qm::StatusMenuModel {

inline const QString toggleVisibilityAction = QStringLiteral("toggleVisibility");
inline const QString toggleTuckAction = QStringLiteral("toggleTuck");
inline const QString moveToThisMonitorAction = QStringLiteral("moveToThisMonitor");
inline const QString selectMonitorPreferenceAction = QStringLiteral("selectMonitorPreference:");
inline const QString addFrontmostAppToFilterAction = QStringLiteral("addFrontmostAppToFilter");
inline const QString removeFrontmostAppFromFilterAction = QStringLiteral("removeFrontmostAppFromFilter");
inline const QString toggleAppFilterAction = QStringLiteral("toggleAppFilter");
inline const QString toggleDemoModeAction = QStringLiteral("toggleDemoMode");
// The item's represented object is the data set's raw value.
inline const QString selectDemoDatasetAction = QStringLiteral("selectDemoDataset:");
inline const QString cycleDemoDatasetAction = QStringLiteral("cycleDemoDataset");

MenuItems build(const SidebarMenuState &state);

} // namespace qm::StatusMenuModel
