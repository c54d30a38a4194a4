#pragma once

// The commands that the application menu and the tray menu share, with their titles,
// shortcuts and the names of the actions that run them in either menu. Titles that
// open a window end in three full stops.

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm {

enum class QuillmarshMenuCommand { setup, history, settings, checkForUpdates, quit };

namespace QuillmarshMenuCommands {

QString title(QuillmarshMenuCommand command);
// With Command (Ctrl on Linux); empty for none.
QString shortcut(QuillmarshMenuCommand command);
QString appMenuAction(QuillmarshMenuCommand command);
QString statusMenuAction(QuillmarshMenuCommand command);

// Every command, in declaration order.
QList<QuillmarshMenuCommand> all();
// The tray menu's: setup, history, settings, check for updates (only when included), quit.
QList<QuillmarshMenuCommand> statusMenuCommands(bool includeUpdates);

} // namespace QuillmarshMenuCommands

} // namespace qm
