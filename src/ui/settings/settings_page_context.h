#pragma once

// What a Settings page is built from: the application's store and panel controller,
// the window content's shared state, and the desktop (for the clipboard). Pages keep
// no state of their own beyond their widgets.

namespace qm {

class DesktopActions;
class FocusHistoryStore;
class SettingsViewModel;
class SidebarPanelController;
class SidebarStore;

struct SettingsPageContext {
    SidebarStore &store;
    // Absent in windows made without a panel (tests of single pages).
    SidebarPanelController *panelController = nullptr;
    SettingsViewModel &model;
    DesktopActions &desktop;
    // The application's focus history when null.
    FocusHistoryStore *history = nullptr;
};

} // namespace qm
