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

// How the path items show and open their path. A card that says why a path did not show
// or open passes its own (OpenFailureLine's reveal and openInEditor), so that only its
// latest attempt speaks; what is left empty the desktop's actions do, telling no one.
struct PathOpeners {
    std::function<void(const QString &path)> reveal;
    std::function<void(const QString &path)> openInEditor;
};

// "Show Config in File Manager", "Open Config in Editor".
QList<QAction *> configPathActions(const std::optional<QString> &path, QObject *parent, DesktopActions &actions,
                                   const PathOpeners &openers = {});
// "Show <label> in File Manager", "Open <label> in Editor".
QList<QAction *> resourcePathActions(const std::optional<QString> &path, const QString &label, QObject *parent,
                                     DesktopActions &actions, const PathOpeners &openers = {});
// "Copy Path".
QList<QAction *> copyPathAction(const std::optional<QString> &path, QObject *parent, DesktopActions &actions);

// Opens the file or folder in the preferred code editor, else with the default
// application; `done` hears how it went.
void openSidebarPathInEditor(const QString &path, DesktopActions &actions, OpenOutcome done = {});

} // namespace qm
