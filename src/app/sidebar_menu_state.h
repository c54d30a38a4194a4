#pragma once

// What the tray menu and the sidebar commands show, read from the panel controller,
// the screens, the frontmost application and the update support at the moment a menu
// is built.

#include "app/filterable_app.h"
#include "models/sidebar_demo_mode.h"
#include "models/sidebar_placement.h"
#include "platform/screen_provider.h"

#include <QtCore/QList>

#include <optional>

namespace qm {

// Demo mode as the store holds it.
struct DemoModeMenuState {
    bool isEnabled = false;
    SidebarDemoModeScenario scenario = SidebarDemoModeScenario::launch;
};

struct SidebarMenuState {
    bool hasPanelController = true;
    bool isVisible = true;
    SidebarWindowPlacement windowPlacement = SidebarWindowPlacement::edgeAnchored;
    // Whether the current edge is tucked.
    bool isTucked = false;
    int screenCount = 1;
    // The screen the menu belongs to: for the tray the icon's, else the pointer's; for
    // the commands the pointer's. None when neither is known.
    std::optional<ScreenDescription> menuScreen;
    std::optional<ScreenDescription> pinnedScreen;
    QList<SidebarMonitorPreferenceOption> monitorPreferenceOptions;
    QString selectedMonitorPreferenceID;
    std::optional<FilterableApp> filterableApp;
    // Whether the filterable application's id is in the filter list.
    bool filterListsApp = false;
    bool appFilterEnabled = false;
    // None without a store (nothing to show demo data in).
    std::optional<DemoModeMenuState> demoMode;
    bool includeUpdates = false;
    bool canCheckForUpdates = false;

    // Both screens known, with display ids, and different; so there is somewhere to move.
    bool canMoveToMenuScreen() const;
};

} // namespace qm
