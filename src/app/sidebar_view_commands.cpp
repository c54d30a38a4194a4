/*
 * Builds the sidebar commands and the main menu around them purely from a SidebarMenuState, so
 * nothing is kept between two builds. mainMenu() places the group from commands() between its own
 * items. Commands that don't apply to the panels at the moment mostly stay in the group but are
 * disabled, whereas the tray menu leaves such items out. Several action names are shared with
 * StatusMenuModel, so renaming one there affects both menus.
 */
#include "app/sidebar_view_commands.h"

#include "app/quillmarsh_menu_command.h"
#include "app/status_menu_model.h"

namespace qm::SidebarViewCommands {

// Without a panel controller the title is "Show Sidebar" even though isVisible starts out true.
QString sidebarVisibilityTitle(const SidebarMenuState &state)
{
    return state.hasPanelController && state.isVisible ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar");
}

QString sidebarTuckTitle(const SidebarMenuState &state)
{
    return state.hasPanelController && state.isTucked ? QStringLiteral("Untuck Sidebar")
                                                      : QStringLiteral("Tuck Sidebar");
}

MenuItems commands(const SidebarMenuState &state)
{
    MenuItems group;
    group.append(MenuItem::command(sidebarVisibilityTitle(state), toggleSidebarVisibilityAction, {},
                                   state.hasPanelController));
    // A free-floating window has no edge to tuck into, so the item is disabled there.
    group.append(MenuItem::command(sidebarTuckTitle(state), toggleSidebarTuckAction, {},
                                   state.hasPanelController
                                       && state.windowPlacement != SidebarWindowPlacement::freeFloating));
    group.append(MenuItem::command(QStringLiteral("Move to This Monitor"), moveToMonitorUnderPointerAction, {},
                                   state.hasPanelController && state.canMoveToMenuScreen()));
    // With a single screen there is nothing to choose between, so the submenu is left out
    // altogether.
    if (state.hasPanelController && state.screenCount >= 2) {
        MenuItems options;
        for (const SidebarMonitorPreferenceOption &option : state.monitorPreferenceOptions) {
            MenuItem item = MenuItem::command(option.title, StatusMenuModel::selectMonitorPreferenceAction);
            // Every option shares one action, so the id carried here is what tells the receiver
            // which one was picked.
            item.representedObject = option.id;
            options.append(item);
        }
        group.append(MenuItem::menu(QStringLiteral("Monitor Preference"), options));
    }
    // The separator is added inside this block, so without an application no empty section
    // appears.
    if (state.filterableApp) {
        const QString name = state.filterableApp->displayName();
        group.append(MenuItem::separator());
        // This item and the next are enabled in opposition: with filterListsApp true, "Show
        // Quillmarsh for" is disabled and "Stop Showing for" enabled; with false it is the other
        // way round.
        group.append(MenuItem::command(QStringLiteral("Show Quillmarsh for ") + name,
                                       StatusMenuModel::addFrontmostAppToFilterAction, {}, !state.filterListsApp));
        group.append(MenuItem::command(QStringLiteral("Stop Showing for ") + name,
                                       removeCommandFrontmostAppFromFilterAction, {}, state.filterListsApp));
        group.append(MenuItem::command(QStringLiteral("App Visibility Filter"), StatusMenuModel::toggleAppFilterAction));
    }
    group.append(MenuItem::separator());
    group.append(MenuItem::command(QuillmarshMenuCommands::title(QuillmarshMenuCommand::setup),
                                   QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::setup)));
    group.append(MenuItem::command(QuillmarshMenuCommands::title(QuillmarshMenuCommand::history),
                                   QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::history),
                                   QStringLiteral("Ctrl+Shift+H")));
    // Two separate conditions: includeUpdates decides whether the item exists, canCheckForUpdates
    // whether it can be chosen.
    if (state.includeUpdates)
        group.append(MenuItem::command(QuillmarshMenuCommands::title(QuillmarshMenuCommand::checkForUpdates),
                                       QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::checkForUpdates),
                                       {}, state.canCheckForUpdates));
    return group;
}

MenuItems mainMenu(const SidebarMenuState &state)
{
    MenuItems app;
    app.append(MenuItem::command(QStringLiteral("About Quillmarsh"), orderFrontAboutPanelAction));
    app.append(MenuItem::separator());
    app.append(commands(state));
    app.append(MenuItem::separator());
    app.append(MenuItem::command(QuillmarshMenuCommands::title(QuillmarshMenuCommand::settings), showSettingsAction,
                                 QuillmarshMenuCommands::shortcut(QuillmarshMenuCommand::settings)));
    app.append(MenuItem::separator());
    app.append(MenuItem::command(QuillmarshMenuCommands::title(QuillmarshMenuCommand::quit),
                                 QuillmarshMenuCommands::appMenuAction(QuillmarshMenuCommand::quit),
                                 QuillmarshMenuCommands::shortcut(QuillmarshMenuCommand::quit)));
    // The result is a list with one top-level menu, which holds everything appended above.
    return {MenuItem::menu(QStringLiteral("Quillmarsh"), app)};
}

} // namespace qm::SidebarViewCommands
