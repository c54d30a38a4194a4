/*
 * Holds the fixed facts about each command in one switch per fact, and the lists that decide which
 * commands are shown and in what order. It keeps no state, so menus can be rebuilt from it at any
 * time. A new command needs an entry in the switches and in the lists.
 */
#include "app/quillmarsh_menu_command.h"

namespace qm::QuillmarshMenuCommands {

QString title(QuillmarshMenuCommand command)
{
    // Has no default label, so a compiler can warn about an enumerator left out; the return below
    // serves only values outside the enumeration.
    switch (command) {
    case QuillmarshMenuCommand::setup:
        // The main menu customizer also removes items by these titles, so a change to one it lists
        // must be made there too.
        return QStringLiteral("Setup...");
    case QuillmarshMenuCommand::history:
        return QStringLiteral("History...");
    case QuillmarshMenuCommand::settings:
        return QStringLiteral("Settings...");
    case QuillmarshMenuCommand::checkForUpdates:
        return QStringLiteral("Check for Updates...");
    case QuillmarshMenuCommand::quit:
        return QStringLiteral("Quit");
    }
    return {};
}

QString shortcut(QuillmarshMenuCommand command)
{
    switch (command) {
    case QuillmarshMenuCommand::settings:
        return QStringLiteral("Ctrl+,");
    case QuillmarshMenuCommand::quit:
        return QStringLiteral("Ctrl+Q");
    // Covers the commands without a shortcut, and a newly added one too until it gets its own
    // case.
    default:
        return {};
    }
}

QString appMenuAction(QuillmarshMenuCommand command)
{
    // These names differ from the tray's, as in "openSettingsFromMainMenu:" against
    // "openSettings", so the name alone tells which menu was used.
    switch (command) {
    case QuillmarshMenuCommand::setup:
        return QStringLiteral("openSetupFromMainMenu:");
    case QuillmarshMenuCommand::history:
        return QStringLiteral("openHistoryFromMainMenu:");
    case QuillmarshMenuCommand::settings:
        return QStringLiteral("openSettingsFromMainMenu:");
    case QuillmarshMenuCommand::checkForUpdates:
        return QStringLiteral("checkForUpdatesFromMainMenu:");
    case QuillmarshMenuCommand::quit:
        return QStringLiteral("terminate:");
    }
    return {};
}

QString statusMenuAction(QuillmarshMenuCommand command)
{
    switch (command) {
    case QuillmarshMenuCommand::setup:
        return QStringLiteral("openSetup");
    case QuillmarshMenuCommand::history:
        return QStringLiteral("openHistory");
    case QuillmarshMenuCommand::settings:
        return QStringLiteral("openSettings");
    case QuillmarshMenuCommand::checkForUpdates:
        return QStringLiteral("checkForUpdates");
    case QuillmarshMenuCommand::quit:
        return QStringLiteral("quitApp");
    }
    return {};
}

QList<QuillmarshMenuCommand> all()
{
    // Written out by hand: a new enumerator does not appear here by itself.
    return {QuillmarshMenuCommand::setup, QuillmarshMenuCommand::history, QuillmarshMenuCommand::settings,
            QuillmarshMenuCommand::checkForUpdates, QuillmarshMenuCommand::quit};
}

QList<QuillmarshMenuCommand> statusMenuCommands(bool includeUpdates)
{
    QList<QuillmarshMenuCommand> commands{QuillmarshMenuCommand::setup, QuillmarshMenuCommand::history,
                                          QuillmarshMenuCommand::settings};
    if (includeUpdates)
        commands.append(QuillmarshMenuCommand::checkForUpdates);
    // Added after the optional update command so that Quit stays last, fifth with updates and
    // fourth without.
    commands.append(QuillmarshMenuCommand::quit);
    return commands;
}

} // namespace qm::QuillmarshMenuCommands
