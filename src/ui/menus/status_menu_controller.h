#pragma once

// The program's tray item: the "sidebar.right" symbol, the tooltip "Quillmarsh", and a
// menu rebuilt from the current state each time it is about to open (also on a left
// click): show or hide the sidebar, tuck it, move it to another monitor, choose the
// monitor preference, add the last frontmost application to the terminal-app filter
// or remove it, switch the filter, switch demo mode and its data set, open Setup,
// History or Settings, and quit. Where
// the desktop has no tray, nothing shows and the operations still work for the main
// menu's sidebar commands.

#include "app/filterable_app.h"
#include "app/menu_item.h"
#include "app/sidebar_menu_state.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace qm {

class AppUpdateController;
class ApplicationWorkspace;
class SidebarPanelController;
class SidebarStore;
struct ShellWindowActions;

class StatusMenuController : public QObject {
    Q_OBJECT
public:
    // The frontmost application the filter items name, and whether the filter lists it.
    struct CommandFilterableApp {
        FilterableApp app;
        bool isFiltered = false;
    };

    // `actions` is read whenever an item runs, so windows made later are found. Without
    // a store there are no demo-mode items.
    StatusMenuController(SidebarPanelController &panelController, AppUpdateController &updates,
                         ApplicationWorkspace *workspace, const ShellWindowActions &actions,
                         SidebarStore *store = nullptr, QObject *parent = nullptr);
    ~StatusMenuController() override;

    QSystemTrayIcon *statusItem() const { return m_statusItem; }
    QMenu *menu() const { return m_menu; }

    // The state of the menus for a menu shown on `menuScreen`.
    SidebarMenuState menuState(const std::optional<ScreenDescription> &menuScreen);
    // The tray icon's screen, else the pointer's.
    std::optional<ScreenDescription> statusItemScreen() const;
    std::optional<ScreenDescription> screenUnderPointer() const;

    std::optional<CommandFilterableApp> commandFilterableFrontmostApp();
    void rebuildMenu();
    // Runs a tray menu item (or a sidebar command the tray shares) by its action.
    void perform(const MenuItem &item);

    void toggleVisibility();
    void toggleTuck();
    // Pins the panels to `screen` (the tray's, or for the commands the pointer's).
    void moveToScreen(const std::optional<ScreenDescription> &screen);
    void selectMonitorPreference(const QString &optionID);
    // With the last frontmost application: lists it and switches the filter on.
    void addFrontmostAppToFilter();
    // With the last frontmost application: unlists it; the filter stays on.
    void removeCommandFrontmostAppFromFilter();
    void toggleAppFilter();
    // Demo mode on or off; turned on, the sidebar shows.
    void toggleDemoMode();
    // Shows the data set a raw value names ("launch", "agency", "dataOps"), turning demo
    // mode on; any other text does nothing.
    void selectDemoDataset(const QString &rawValue);
    // The next data set, demo mode on.
    void cycleDemoDataset();

private:
    void rebuildMenuLater();

    void showSidebar();

    QPointer<SidebarPanelController> m_panelController;
    QPointer<SidebarStore> m_store;
    AppUpdateController &m_updates;
    const ShellWindowActions &m_actions;
    FilterableFrontmostAppTracker m_frontmost;
    QMenu *m_menu = nullptr;
    QSystemTrayIcon *m_statusItem = nullptr;
};

} // namespace qm
