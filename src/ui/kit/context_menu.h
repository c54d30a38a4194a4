#pragma once

// The context menus of rows and cards. A store update that arrives while a menu is open
// (a finished scan, a rebuilt card) may delete the widget that opened it; a menu owned
// by that widget, or run by it with exec(), would then die under its own event loop.
// So the menu is nobody's child but its window's, opens without an event loop of its
// own, deletes itself once hidden, and closes when the widget that opened it goes.
//
// Rows that are reused for other paths (a row pool, an item view) keep their widget while
// the row it showed leaves: their menus are tied to the row itself (RowContextMenus).

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>

QT_BEGIN_NAMESPACE
class QMenu;
class QPoint;
class QWidget;
QT_END_NAMESPACE

namespace qm {

// Opens the menu that `fill` makes for `owner` at `globalPosition`; connect its actions
// with `owner` (or a longer-lived object) as their context. An empty menu is not shown.
// Returns the menu shown, or null.
QMenu *showContextMenu(QWidget &owner, const QPoint &globalPosition, const std::function<void(QMenu &)> &fill);

class ViewObservation;

// The menus a view opens on its rows, each tied to the row it was opened for (its
// project and path) rather than to the widget that drew it. Whenever something that
// `changes()` watches changes, once per event-loop turn and whether or not the view is
// shown, every open menu asks its `stillShown`: a menu whose row has left closes, and
// its actions are cut off, so one triggered afterwards (or clicked before the check ran)
// does nothing.
class RowContextMenus : public QObject {
    Q_OBJECT
public:
    // Owned by `owner`, the widget the menus open for.
    explicit RowContextMenus(QWidget &owner);

    // What may take a row away: the view lists the store fields and states here.
    ViewObservation &changes() const { return *m_changes; }

    // Opens the menu `fill` makes (see showContextMenu) for the row that `stillShown`
    // tells about: it answers from the current state whether that row is still shown.
    QMenu *show(const QPoint &globalPosition, std::function<bool()> stillShown,
                const std::function<void(QMenu &)> &fill);

private:
    struct OpenMenu {
        QPointer<QMenu> menu;
        std::function<bool()> stillShown;
    };

    void recheck();

    QWidget &m_owner;
    ViewObservation *m_changes;
    QList<OpenMenu> m_open;
};

} // namespace qm
