/*
 * Builds the tray menu from a SidebarMenuState: build() adds the window and monitor items, lets
 * two helpers append the filter and demo sections, then adds the general commands and trims the
 * separators. A helper whose data is absent appends nothing, not even its separator. Also defines
 * the check that decides whether moving to the menu's screen is offered, which the sidebar
 * commands use too.
 */
#include "app/status_menu_model.h"

#include "app/main_menu_customizer.h"
#include "app/quillmarsh_menu_command.h"

namespace qm {

// Each optional is tested before it is dereferenced, so the order of the conditions matters. With
// two screens, a menu screen with id 2 and a pinned screen with id 1 give true; equal ids, or an
// id missing on either side, give false.
bool SidebarMenuState::canMoveToMenuScreen() const
{
    return menuScreen && screenCount > 1 && menuScreen->displayID && pinnedScreen && pinnedScreen->displayID
           && *menuScreen->displayID != *pinnedScreen->displayID;
}

namespace StatusMenuModel {

namespace {

MenuItem monitorPreferenceMenu(const SidebarMenuState &state)
{
    MenuItems options;
    for (const SidebarMonitorPreferenceOption &option : state.monitorPreferenceOptions) {
        MenuItem item = MenuItem::command(option.title, selectMonitorPreferenceAction);
        item.representedObject = option.id;
        // No option is checked when the selected id matches none of them.
        item.checked = option.id == state.selectedMonitorPreferenceID;
        options.append(item);
    }
    return MenuItem::menu(QStringLiteral("Monitor Preference"), options);
}

void appendFilterItems(MenuItems &menu, const SidebarMenuState &state)
{
    if (!state.filterableApp)
        return;
    const QString name = state.filterableApp->displayName();
    menu.append(MenuItem::command(QStringLiteral("Show Quillmarsh for ") + name, addFrontmostAppToFilterAction, {},
                                  !state.filterListsApp));
    menu.append(MenuItem::command(QStringLiteral("Stop Showing for ") + name, removeFrontmostAppFromFilterAction, {},
                                  state.filterListsApp));
    MenuItem filter = MenuItem::command(QStringLiteral("App Visibility Filter"), toggleAppFilterAction);
    filter.checked = state.appFilterEnabled;
    menu.append(filter);
    // Closes the section against whatever follows; build() has already put a separator before it.
    menu.append(MenuItem::separator());
}

// A checkable "Demo Mode" and the data sets, each named by its raw value (they have no
// titles of their own), the chosen one checked also while demo mode is off.
void appendDemoModeItems(MenuItems &menu, const SidebarMenuState &state)
{
    if (!state.demoMode)
        return;
    MenuItem toggle = MenuItem::command(QStringLiteral("Demo Mode"), toggleDemoModeAction);
    toggle.checkable = true;
    toggle.checked = state.demoMode->isEnabled;
    menu.append(toggle);
    MenuItems datasets;
    // The data sets are listed by hand, so a new scenario shows up in the menu only once it is
    // added here.
    for (SidebarDemoModeScenario scenario :
         {SidebarDemoModeScenario::launch, SidebarDemoModeScenario::agency, SidebarDemoModeScenario::dataOps}) {
        MenuItem item = MenuItem::command(rawValue(scenario), selectDemoDatasetAction);
        item.representedObject = rawValue(scenario);
        item.checkable = true;
        item.checked = state.demoMode->scenario == scenario;
        datasets.append(item);
    }
    menu.append(MenuItem::menu(QStringLiteral("Demo Data Set"), datasets));
    menu.append(MenuItem::separator());
}

} // namespace

MenuItems build(const SidebarMenuState &state)
{
    MenuItems menu;
    menu.append(MenuItem::command(state.isVisible ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"),
                                  toggleVisibilityAction));
    // Left out rather than disabled when the window floats freely; the move and monitor items
    // below are likewise added only when they apply.
    if (state.windowPlacement != SidebarWindowPlacement::freeFloating)
        menu.append(MenuItem::command(state.isTucked ? QStringLiteral("Untuck Sidebar") : QStringLiteral("Tuck Sidebar"),
                                      toggleTuckAction));
    if (state.canMoveToMenuScreen())
        menu.append(MenuItem::command(QStringLiteral("Move to This Monitor"), moveToThisMonitorAction));
    if (state.screenCount > 1)
        menu.append(monitorPreferenceMenu(state));
    menu.append(MenuItem::separator());
    // With an application but no demo state, the menu here reads separator, three filter items,
    // separator, then the commands; with neither, the one separator above leads straight to the
    // commands.
    appendFilterItems(menu, state);
    appendDemoModeItems(menu, state);
    for (QuillmarshMenuCommand command : QuillmarshMenuCommands::statusMenuCommands(state.includeUpdates)) {
        if (command == QuillmarshMenuCommand::quit)
            menu.append(MenuItem::separator());
        // Only the update check can be disabled; for the other commands the first comparison is
        // already true.
        const bool enabled = command != QuillmarshMenuCommand::checkForUpdates || state.canCheckForUpdates;
        menu.append(MenuItem::command(QuillmarshMenuCommands::title(command),
                                      QuillmarshMenuCommands::statusMenuAction(command),
                                      QuillmarshMenuCommands::shortcut(command), enabled));
    }
    // Works on the list in place, so it comes after the last append.
    MainMenuCustomizer::trimMenuSeparators(menu);
    return menu;
}

} // namespace StatusMenuModel

} // namespace qm
