#pragma once

// The menu items that cards offer on a path: show it in the file manager, open it in
// the code editor, copy it. A missing path gives no items; an empty one still does (its
// actions then do nothing).

#include "platform/default_application_launch.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QAction;
class QObject;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;

// How "Open ... in Editor" opens its path: a card that says why a file did not open
// passes its own (OpenFailureLine::openInEditor); by default the desktop's actions do it.
using EditorOpener = std::function<void(const QString &path)>;

// "Show Config in File Manager", "Open Config in Editor".
QList<QAction *> configPathActions(const std::optional<QString> &path, QObject *parent, DesktopActions &actions,
                                   const EditorOpener &openInEditor = {});
// "Show <label> in File Manager", "Open <label> in Editor".
QList<QAction *> resourcePathActions(const std::optional<QString> &path, const QString &label, QObject *parent,
                                     DesktopActions &actions, const EditorOpener &openInEditor = {});
// "Copy Path".
QList<QAction *> copyPathAction(const std::optional<QString> &path, QObject *parent, DesktopActions &actions);

// Opens the file or folder in the preferred code editor, else with the default
// application; `done` hears how it went.
void openSidebarPathInEditor(const QString &path, DesktopActions &actions, OpenOutcome done = {});

} // namespace qm
