#pragma once

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace qm::test {

// The popup menu open now, and its items, each held weakly: a test changes what the menu
// was opened for and then tries every item that is left, as a user clicking a stale menu
// would.
struct OpenedMenu {
    QPointer<QMenu> menu;
    QList<QPointer<QAction>> items;

    static OpenedMenu current()
    {
        OpenedMenu opened{qobject_cast<QMenu *>(QApplication::activePopupWidget()), {}};
        if (opened.menu) {
            for (QAction *action : opened.menu->actions())
                opened.items.append(action);
        }
        return opened;
    }

    bool isShown() const { return menu && menu->isVisible(); }

    void triggerEach() const
    {
        for (const QPointer<QAction> &item : items) {
            if (item)
                item->trigger();
        }
    }

    void close() const
    {
        if (menu)
            menu->close();
    }
};

} // namespace qm::test
