#pragma once

// The two tmux listings of the monitor: every pane of every session with the agent
// running in it (the Sessions module), and the attached clients, from which the pane
// poll picks the user's client when the hook-context file cannot say.

#include "base/date.h"
#include "models/tmux_models.h"
#include "probes/command_runner.h"
#include "probes/process_snapshot.h"
#include "tmux/tmux_client_selection.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The client the pane poll settled on, how it was found, and every client listed.
struct SelectedClientSnapshot {
    TmuxClientRow row;
    QString source; // "clients-pane", "clients-preferred", "clients-focus" or "clients-activity"
    QList<TmuxClientRow> clients;
};

namespace TmuxSessionPanes {

// `tmux list-panes -a -F ...`: session | window | pane | pane id | path | command | pid.
QStringList listPanesArguments();

// Parses that listing. A path may itself contain "|": the four leading and two
// trailing fields are fixed and everything between is the path. Lines of fewer than
// seven fields are skipped; a missing or unreadable pid leaves the agent to the
// command. Entries come in the session pane order.
QList<SessionPaneEntry> parseSessionPanes(QStringView output, const std::optional<ProcessSnapshot> &processSnapshot);

// Runs the listing (8 s) with the shared process snapshot; empty when tmux fails.
QList<SessionPaneEntry> loadSessionPanes(const CommandRunner &run = runCommand);

// How a chosen client row relates to what the poll preferred.
QString selectedClientSource(const TmuxClientRow &row, const std::optional<QString> &preferredTTY,
                             const std::optional<QString> &preferredPaneID);

// Lists the clients and chooses one; nullopt (with a trace line) when there are none.
std::optional<SelectedClientSnapshot> loadSelectedClient(const std::optional<QString> &preferredTTY,
                                                         const std::optional<QString> &preferredPaneID,
                                                         const CommandRunner &run = runCommand);

} // namespace TmuxSessionPanes

} // namespace qm
