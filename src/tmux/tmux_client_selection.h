#pragma once

// Choosing the tmux client the user is in, from `tmux list-clients`, when the
// hook-context file cannot say.

#include "models/detected_binary.h"
#include "probes/process_snapshot.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// One attached client and the active pane of its session.
struct TmuxClientRow {
    QString clientName;
    // tmux 3.3 has no client_focus format, so its rows all report "0" here.
    std::optional<bool> hasFocus;
    qint64 activity = 0; // seconds since 1970
    QString sessionID;
    QString sessionName;
    QString paneID;
    QString windowIndex;
    QString paneIndex;
    QString currentPath;
    QString currentCommand;
    DetectedBinary detectedBinary = DetectedBinary::unknown;
    QString clientTTY;

    bool operator==(const TmuxClientRow &) const = default;
};

namespace TmuxClientSelection {

// The `-F` argument of `tmux list-clients`: twelve formats separated by tabs.
QString clientsFormat();

// The `tmux list-clients` arguments with that format.
QStringList listClientsArguments();

// Parses `tmux list-clients` output in that format, in tmux's order. Lines of fewer
// than eleven fields or with an unreadable activity are skipped; the pane process id
// (twelfth field) is optional. The agent comes from `detectBinary` with `processSnapshot`.
QList<TmuxClientRow> parseClientsOutput(QStringView text, const std::optional<ProcessSnapshot> &processSnapshot);

// Runs `tmux list-clients` (8 s) and parses it with the shared process snapshot;
// empty when tmux fails (no server, no clients).
QList<TmuxClientRow> loadClients(const CommandRunner &run = runCommand);

// The client the user is taken to be in: a focused one; else the preferred pane's
// client when the preferred tty shows another pane or it is the most active; else the
// preferred tty's client when it is the most active; else the first most active.
// nullopt only for an empty list.
std::optional<TmuxClientRow> selectFocusedClient(const QList<TmuxClientRow> &clients,
                                                 const std::optional<QString> &preferredTTY,
                                                 const std::optional<QString> &preferredPaneID);

// "tty=...,focus=1|0|-,activity=...,pane=...,path=...,command=...,binary=..." for the
// first `limit` rows, joined by " ; "; for trace lines.
QString summarizeClients(const QList<TmuxClientRow> &clients, qsizetype limit);

} // namespace TmuxClientSelection

} // namespace qm
