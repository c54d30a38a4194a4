#pragma once

// Turns the shell's menu values into Qt menus: one QAction per item (title, enabled,
// check mark, shortcut; named after its action, so tests and assistive tools find it),
// a QMenu per submenu, separators. Choosing an item hands the item back.

#include "app/menu_item.h"

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace qm {

using MenuItemTrigger = std::function<void(const MenuItem &item)>;

// Replaces the menu's contents.
void fillMenu(QMenu *menu, const MenuItems &items, const MenuItemTrigger &trigger);
// Replaces the bar's menus; top-level items without a submenu become plain actions.
void fillMenuBar(QMenuBar *bar, const MenuItems &items, const MenuItemTrigger &trigger);

} // namespace qm
