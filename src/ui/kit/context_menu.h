#pragma once

// The context menus of rows and cards. A store update that arrives while a menu is open
// (a finished scan, a rebuilt card) may delete the widget that opened it; a menu owned
// by that widget, or run by it with exec(), would then die under its own event loop.
// So the menu is nobody's child but its window's, opens without an event loop of its
// own, deletes itself once hidden, and closes when the widget that opened it goes.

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

} // namespace qm
