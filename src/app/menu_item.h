#pragma once

// The shell's menus as plain values: the main menu, its menus and the tray menu are
// lists of MenuItem that the views turn into Qt menus. Building and reworking them
// needs no widget, so every pass is tested on values.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace qm {

struct MenuItem {
    bool isSeparator = false;
    QString title;
    // The command it runs (its action's name); empty for none.
    QString action;
    // In Qt's portable form ("Ctrl+,", "Ctrl+Shift+H"); empty for none.
    QString shortcut;
    // Carried along for the action (a monitor option's id) or as a marker.
    std::optional<QString> representedObject;
    bool enabled = true;
    bool checked = false;
    // Drawn as a switch also while off (a checked item always is).
    bool checkable = false;
    std::optional<QList<MenuItem>> submenu;

    static MenuItem separator(std::optional<QString> representedObject = std::nullopt)
    {
        MenuItem item;
        item.isSeparator = true;
        item.representedObject = std::move(representedObject);
        return item;
    }
    static MenuItem command(QString title, QString action, QString shortcut = {}, bool enabled = true)
    {
        MenuItem item;
        item.title = std::move(title);
        item.action = std::move(action);
        item.shortcut = std::move(shortcut);
        item.enabled = enabled;
        return item;
    }
    static MenuItem menu(QString title, QList<MenuItem> items)
    {
        MenuItem item;
        item.title = std::move(title);
        item.submenu = std::move(items);
        return item;
    }

    // Written out: a defaulted comparison would need the list's, of this very type.
    friend bool operator==(const MenuItem &a, const MenuItem &b);
};

using MenuItems = QList<MenuItem>;

} // namespace qm
