#pragma once

// Confirming a pane against the live tmux server, and the order in which panes of all
// sessions are listed.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// What `tmux display-message` says about one pane.
struct TmuxPaneCheck {
    TmuxPaneContext context;
    std::optional<QString> clientTTY; // absent when no client shows the pane
    bool operator==(const TmuxPaneCheck &) const = default;
};

namespace TmuxPaneCheckProbe {

// pane id | path | command | session | window | pane | client tty | pane pid
QString paneCheckFormat();
QStringList paneCheckArguments(const std::optional<QString> &targetPaneID);

// The fields of one `display-message` answer, before the agent is detected.
struct PaneCheckFields {
    TmuxPaneCheck check;
    std::optional<qint32> panePID;
};

// Parses the answer; nullopt for fewer than eight fields or an empty pane id or path.
// A path may itself contain "|": the fixed fields are taken from the head and the
// tail of the line and everything between is the path.
std::optional<PaneCheckFields> parsePaneCheckOutput(QStringView output);

} // namespace TmuxPaneCheckProbe

// The live state of `targetPaneID` (without one, of the pane tmux picks), or nullopt
// when tmux does not confirm it. The process table is read only when the pane's
// command names no agent.
std::optional<TmuxPaneCheck> quickPaneCheck(const std::optional<QString> &targetPaneID,
                                            const CommandRunner &run = runCommand);

// The order of the session pane list: session names case-insensitively (names that
// differ only in case are left as listed), then window index and pane index as
// numbers (a non-numeric index last), then pane id as text. Sort with std::stable_sort.
bool sessionPaneLess(const SessionPaneEntry &a, const SessionPaneEntry &b);

} // namespace qm
