#include "ui/kit/context_menu.h"

#include "ui/kit/view_observation.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace qm {

namespace {

// The menu's actions run nothing from now on, however they are triggered.
void disarm(QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        action->setEnabled(false);
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    }
}

} // namespace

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

RowContextMenus::RowContextMenus(QWidget &owner)
    : QObject(&owner), m_owner(owner), m_changes(new ViewObservation(this, [this] { recheck(); }))
{
}

QMenu *RowContextMenus::show(const QPoint &globalPosition, std::function<bool()> stillShown,
                             const std::function<void(QMenu &)> &fill)
{
    QMenu *menu = showContextMenu(m_owner, globalPosition, fill);
    if (!menu)
        return nullptr;
    // A click on an item hides the menu before the item runs: a row that left in this
    // same event-loop turn, before the check below ran, is caught here.
    connect(menu, &QMenu::aboutToHide, this, [menu, stillShown] {
        if (!stillShown())
            disarm(*menu);
    });
    m_open.append({menu, std::move(stillShown)});
    return menu;
}

void RowContextMenus::recheck()
{
    m_open.removeIf([](const OpenMenu &open) { return !open.menu || !open.menu->isVisible(); });
    // Closing runs the menu's hide handlers, which may not find it in the list any more.
    const QList<OpenMenu> open = m_open;
    for (const OpenMenu &entry : open) {
        if (entry.menu && !entry.stillShown()) {
            disarm(*entry.menu);
            entry.menu->close();
        }
    }
}

} // namespace qm
