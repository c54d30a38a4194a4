/*
 * Edits the menu list in place, in an order that matters: unwanted top-level menus go first, then
 * the application menu is looked up and its About item and commands are set. Each step on the
 * application menu looks it up afresh and does nothing when there is none.
 */
#include "app/main_menu_customizer.h"

namespace qm::MainMenuCustomizer {

namespace {

bool isFullScreenTitle(const QString &title)
{
    // Surrounding spaces and letter case are ignored, so "Enter Full Screen " matches too.
    const QString normalized = title.trimmed().toLower();
    return normalized == u"enter full screen" || normalized == u"exit full screen";
}

// The first full-screen item decides; items without a submenu never qualify.
bool offersFullScreen(const MenuItem &item)
{
    if (!item.submenu)
        return false;
    for (const MenuItem &entry : *item.submenu) {
        if (isFullScreenTitle(entry.title))
            return true;
    }
    return false;
}

} // namespace

void customize(MenuItems &mainMenu, UpdateAvailability updates)
{
    // Comes first because appMenu() may fall back on the first top-level item, which must not be a
    // menu about to be removed.
    removeTopLevelViewMenus(mainMenu);
    configureAboutItem(mainMenu);
    upsertSharedAppMenuCommands(mainMenu, updates);
}

void removeTopLevelViewMenus(MenuItems &mainMenu)
{
    removeTopLevelMenus({QStringLiteral("View")}, mainMenu);
    // Takes out the whole top-level menu, whatever its title; only its direct entries are
    // examined, not deeper submenus.
    mainMenu.removeIf(offersFullScreen);
}

void configureAboutItem(MenuItems &mainMenu)
{
    MenuItems *menu = appMenu(mainMenu);
    if (!menu)
        return;
    for (MenuItem &item : *menu) {
        // The new title still begins with "About ", so a later pass finds the same item again.
        if (item.title.startsWith(u"About ")) {
            item.title = aboutItemTitle;
            item.action = showAboutPanelAction;
            return;
        }
    }
}

void upsertSharedAppMenuCommands(MenuItems &mainMenu, UpdateAvailability updates)
{
    MenuItems *menu = appMenu(mainMenu);
    if (!menu)
        return;
    // Must precede the index lookup: removing items afterwards would shift the position just
    // found.
    removeManagedSharedCommands(*menu);
    qsizetype index = appInfoInsertionIndex(*menu);
    for (QuillmarshMenuCommand command : sharedAppMenuCommands(updates.includeUpdates)) {
        MenuItem item = MenuItem::command(QuillmarshMenuCommands::title(command),
                                          QuillmarshMenuCommands::appMenuAction(command),
                                          QuillmarshMenuCommands::shortcut(command));
        item.representedObject = managedAppMenuItemMarker;
        // Only the update command can be greyed out; the others are enabled on every pass.
        item.enabled = command != QuillmarshMenuCommand::checkForUpdates || updates.canCheckForUpdates;
        menu->insert(index++, item);
        // With updates the order is Setup, History, Check for Updates, separator, Settings,
        // separator; without them the first separator follows History instead.
        const bool separatorFollows = command == QuillmarshMenuCommand::checkForUpdates
                                      || command == QuillmarshMenuCommand::settings
                                      || (command == QuillmarshMenuCommand::history && !updates.includeUpdates);
        if (separatorFollows)
            menu->insert(index++, MenuItem::separator(managedAppMenuItemMarker));
    }
    // The separator after Settings may end the menu or meet one already there; this removes the
    // surplus.
    trimMenuSeparators(*menu);
}

void removeTopLevelMenus(const QSet<QString> &titles, MenuItems &menu)
{
    menu.removeIf([&](const MenuItem &item) { return titles.contains(item.title); });
}

MenuItems *appMenu(MenuItems &mainMenu)
{
    if (mainMenu.isEmpty())
        return nullptr;
    for (MenuItem &item : mainMenu) {
        // The pointer leads into the list's own storage, so it must not be kept once top-level
        // items are added or removed.
        if (item.title == applicationMenuTitle && item.submenu)
            return &*item.submenu;
    }
    MenuItem &first = mainMenu.first();
    return first.submenu ? &*first.submenu : nullptr;
}

void removeManagedSharedCommands(MenuItems &appMenu)
{
    // Catches commands that carry no marker as well. These texts must stay equal to those of
    // QuillmarshMenuCommands::title().
    static const QSet<QString> sharedTitles{QStringLiteral("Setup..."), QStringLiteral("History..."),
                                            QStringLiteral("Check for Updates..."), QStringLiteral("Settings...")};
    appMenu.removeIf([](const MenuItem &item) {
        return item.representedObject == managedAppMenuItemMarker || sharedTitles.contains(item.title);
    });
}

qsizetype appInfoInsertionIndex(const MenuItems &appMenu)
{
    for (qsizetype i = 0; i < appMenu.size(); ++i) {
        if (appMenu.at(i).title.startsWith(u"About "))
            return i + 1;
    }
    return 0;
}

void trimMenuSeparators(MenuItems &menu)
{
    while (!menu.isEmpty() && menu.first().isSeparator)
        menu.removeFirst();
    while (!menu.isEmpty() && menu.last().isSeparator)
        menu.removeLast();
    // Going backwards, a removal shifts only entries already checked. For item, separator,
    // separator, item, i = 1 removes the earlier separator and keeps the later one. Lists shorter
    // than two skip the loop.
    for (qsizetype i = menu.size() - 2; i >= 0; --i) {
        if (menu.at(i).isSeparator && menu.at(i + 1).isSeparator)
            menu.removeAt(i);
    }
}

QList<QuillmarshMenuCommand> sharedAppMenuCommands(bool includeUpdates)
{
    QList<QuillmarshMenuCommand> commands{QuillmarshMenuCommand::setup, QuillmarshMenuCommand::history};
    if (includeUpdates)
        commands.append(QuillmarshMenuCommand::checkForUpdates);
    // Settings comes after the update command here, unlike in statusMenuCommands().
    commands.append(QuillmarshMenuCommand::settings);
    return commands;
}

} // namespace qm::MainMenuCustomizer
