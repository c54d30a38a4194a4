#pragma once

// Reworks the main menu that the scene's commands produced: removes the View menu and
// any menu offering full-screen commands, names the About item after the program and
// puts the program's own commands (Setup, History, Check for Updates, Settings) right
// after it. The main menu can be rebuilt at any moment, so the rework is a pass that
// may run any number of times: every item and separator it inserts carries a marker,
// by which the next pass finds and replaces them; two passes leave what one leaves.

#include "app/menu_item.h"
#include "app/quillmarsh_menu_command.h"

#include <QtCore/QSet>

namespace qm::MainMenuCustomizer {

inline const QString managedAppMenuItemMarker = QStringLiteral("quillmarsh.managedAppMenuItem");
inline const QString applicationMenuTitle = QStringLiteral("Quillmarsh");
inline const QString aboutItemTitle = QStringLiteral("About Quillmarsh");
inline const QString showAboutPanelAction = QStringLiteral("showAboutPanelFromMainMenu:");

// What the update support allows at the time of a pass.
struct UpdateAvailability {
    bool includeUpdates = false;
    bool canCheckForUpdates = false;
};

// The whole pass: View menus out, the About item, the shared commands.
void customize(MenuItems &mainMenu, UpdateAvailability updates);

void removeTopLevelViewMenus(MenuItems &mainMenu);
void configureAboutItem(MenuItems &mainMenu);
void upsertSharedAppMenuCommands(MenuItems &mainMenu, UpdateAvailability updates);
void removeTopLevelMenus(const QSet<QString> &titles, MenuItems &menu);
// The submenu of the first top-level item titled "Quillmarsh" when it has one, else
// that of the first item; null when that one has none either or the menu is empty.
MenuItems *appMenu(MenuItems &mainMenu);
void removeManagedSharedCommands(MenuItems &appMenu);
// One past the first item whose title begins with "About "; 0 without one.
qsizetype appInfoInsertionIndex(const MenuItems &appMenu);
// No separator first or last, and no two in a row.
void trimMenuSeparators(MenuItems &menu);

// Setup, history, check for updates (only when included), settings.
QList<QuillmarshMenuCommand> sharedAppMenuCommands(bool includeUpdates);

} // namespace qm::MainMenuCustomizer
