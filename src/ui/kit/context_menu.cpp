#include "ui/kit/context_menu.h"

#include <QtWidgets/QMenu>

namespace qm {

QMenu *showContextMenu(QWidget &owner, const QPoint &globalPosition, const std::function<void(QMenu &)> &fill)
{
    auto *menu = new QMenu(owner.window());
    fill(*menu);
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    // Every way out hides the menu first: an action, Escape, a click elsewhere, close().
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    QObject::connect(&owner, &QObject::destroyed, menu, &QWidget::close);
    menu->popup(globalPosition);
    return menu;
}

} // namespace qm
