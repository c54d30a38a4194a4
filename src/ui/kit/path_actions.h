#pragma once

// The menu items that cards offer on a path: show it in the file manager, open it in
// the code editor, copy it. A missing path gives no items; an empty one still does (its
// actions then do nothing).

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

QT_BEGIN_NAMESPACE
class QAction;
class QObject;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;

// "Show Config in File Manager", "Open Config in Editor".
QList<QAction *> configPathActions(const std::optional<QString> &path, QObject *parent, DesktopActions &actions);
// "Show <label> in File Manager", "Open <label> in Editor".
QList<QAction *> resourcePathActions(const std::optional<QString> &path, const QString &label, QObject *parent,
                                     DesktopActions &actions);
// "Copy Path".
QList<QAction *> copyPathAction(const std::optional<QString> &path, QObject *parent, DesktopActions &actions);

// Opens the file or folder in the preferred code editor, else with the default
// application.
void openSidebarPathInEditor(const QString &path, DesktopActions &actions);

} // namespace qm
