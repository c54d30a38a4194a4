/*
 * Builds menu actions for a path, each holding its own copy of it. A caller's opener takes
 * precedence over the desktop's action, and the choice between them is made when the action is
 * triggered. The actions keep a reference to the DesktopActions object, which must therefore
 * outlive their use; they belong to the given parent.
 */
#include "ui/kit/path_actions.h"

#include "platform/gui/desktop_actions.h"

#include <QtGui/QAction>

namespace qm {

namespace {

// The action is its own connection context, so the callback and its captures go when the action
// does. `run` is called without a check and must not be empty.
QAction *pathAction(const QString &title, QObject *parent, std::function<void()> run)
{
    auto *action = new QAction(title, parent);
    QObject::connect(action, &QAction::triggered, action, [run = std::move(run)] { run(); });
    return action;
}

} // namespace

QList<QAction *> configPathActions(const std::optional<QString> &path, QObject *parent, DesktopActions &actions,
                                   const PathOpeners &openers)
{
    return resourcePathActions(path, QStringLiteral("Config"), parent, actions, openers);
}

QList<QAction *> resourcePathActions(const std::optional<QString> &path, const QString &label, QObject *parent,
                                     DesktopActions &actions, const PathOpeners &openers)
{
    if (!path)
        return {};
    // The path and the openers are captured by value, since the arguments may be gone by the time
    // a menu item is chosen.
    return {
        pathAction(QStringLiteral("Show ") + label + QStringLiteral(" in File Manager"), parent,
                   [&actions, path = *path, reveal = openers.reveal] {
                       if (reveal)
                           reveal(path);
                       else
                           actions.reveal(path);
                   }),
        pathAction(QStringLiteral("Open ") + label + QStringLiteral(" in Editor"), parent,
                   [&actions, path = *path, openInEditor = openers.openInEditor] {
                       if (openInEditor)
                           openInEditor(path);
                       else
                           openSidebarPathInEditor(path, actions);
                   }),
    };
}

QList<QAction *> copyPathAction(const std::optional<QString> &path, QObject *parent, DesktopActions &actions)
{
    if (!path)
        return {};
    return {pathAction(QStringLiteral("Copy Path"), parent, [&actions, path = *path] { actions.copyText(path); })};
}

void openSidebarPathInEditor(const QString &path, DesktopActions &actions, OpenOutcome done)
{
    actions.openInEditor(path, std::move(done));
}

} // namespace qm
