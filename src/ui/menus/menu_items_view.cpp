/*
 * Fills a menu or a menu bar from a list of item values. Old contents are cleared first, then
 * addItem() makes a separator, a submenu or a plain action of each value; a submenu goes back
 * through fillMenu(), so nesting may go to any depth.
 */
#include "ui/menus/menu_items_view.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qm {

namespace {

// Takes a QWidget because menus and menu bars alike accept actions through it.
void addItem(QWidget *menu, const MenuItem &item, const MenuItemTrigger &trigger)
{
    if (item.isSeparator) {
        auto *separator = new QAction(menu);
        separator->setSeparator(true);
        menu->addAction(separator);
        return;
    }
    if (item.submenu) {
        auto *submenu = new QMenu(item.title, menu);
        submenu->setObjectName(item.title);
        submenu->setAccessibleName(item.title);
        fillMenu(submenu, *item.submenu, trigger);
        submenu->setEnabled(item.enabled);
        menu->addAction(submenu->menuAction());
        return;
    }
    auto *action = new QAction(item.title, menu);
    // The represented value tells apart items that share an action: action "pick" with value
    // "left" is named "pick|left".
    action->setObjectName(item.representedObject ? item.action + u'|' + *item.representedObject : item.action);
    action->setEnabled(item.enabled);
    // A checked item is made checkable even if it doesn't say so, since a QAction shows its mark
    // only when checkable.
    if (item.checked || item.checkable) {
        action->setCheckable(true);
        action->setChecked(item.checked);
    }
    if (!item.shortcut.isEmpty())
        action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
    // The menu goes before its actions' signals are handled, so the item is copied.
    QObject::connect(action, &QAction::triggered, menu, [trigger, item] { trigger(item); });
    menu->addAction(action);
}

template <typename Container>
void clear(Container *container)
{
    // clear() deletes the actions the menu owns; the submenus, its children, go too.
    container->clear();
    // Deletion is deferred because an immediate delete would change the child list while this loop
    // walks it.
    for (QObject *child : container->children()) {
        if (qobject_cast<QMenu *>(child))
            child->deleteLater();
    }
}

} // namespace

void fillMenu(QMenu *menu, const MenuItems &items, const MenuItemTrigger &trigger)
{
    clear(menu);
    for (const MenuItem &item : items)
        addItem(menu, item, trigger);
}

void fillMenuBar(QMenuBar *bar, const MenuItems &items, const MenuItemTrigger &trigger)
{
    clear(bar);
    for (const MenuItem &item : items)
        addItem(bar, item, trigger);
}

} // namespace qm
