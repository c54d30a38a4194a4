/*
 * Asks tmux for its attached clients, turns the output lines into rows and picks the row the user
 * is most likely in. clientsFormat() fixes the field order that parseClientsOutput() reads back by
 * index, so the two must change together. loadClients() joins them: it gets the process snapshot,
 * runs the command and parses what it prints. selectFocusedClient() and summarizeClients() work on
 * finished rows alone and run no command.
 */
#include "tmux/tmux_client_selection.h"

#include "probes/command_output_text.h"
#include "probes/tmux_format_fields.h"

namespace qm::TmuxClientSelection {

QString clientsFormat()
{
    using TmuxFormatFields::escaped;
    // Only the path and the command go through escaped(), and parseClientsOutput() undoes it for
    // just these two.
    return TmuxFormatFields::record(
        {QStringLiteral("#{client_name}"), QStringLiteral("#{?client_focus,1,0}"), QStringLiteral("#{client_activity}"),
         QStringLiteral("#{session_id}"), QStringLiteral("#{session_name}"), QStringLiteral("#{pane_id}"),
         QStringLiteral("#{window_index}"), QStringLiteral("#{pane_index}"), escaped(u"pane_current_path"),
         escaped(u"pane_current_command"), QStringLiteral("#{client_tty}"), QStringLiteral("#{pane_pid}")});
}

QStringList listClientsArguments()
{
    return {QStringLiteral("tmux"), QStringLiteral("list-clients"), QStringLiteral("-F"), clientsFormat()};
}

QList<TmuxClientRow> parseClientsOutput(QStringView text, const std::optional<ProcessSnapshot> &processSnapshot)
{
    QList<TmuxClientRow> rows;
    for (const QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> pieces = TmuxFormatFields::fields(line);
        if (pieces.size() < 11)
            continue;
        const std::optional<qint64> activity = CommandOutputText::parseInt64(pieces[2]);
        if (!activity)
            continue;
        TmuxClientRow row;
        row.clientName = pieces[0].toString();
        // Any other value leaves hasFocus unset, which summarizeClients() prints as "-".
        if (pieces[1] == u"1")
            row.hasFocus = true;
        else if (pieces[1] == u"0")
            row.hasFocus = false;
        row.activity = *activity;
        row.sessionID = pieces[3].toString();
        row.sessionName = pieces[4].toString();
        row.paneID = pieces[5].toString();
        row.windowIndex = pieces[6].toString();
        row.paneIndex = pieces[7].toString();
        row.currentPath = TmuxFormatFields::unescaped(pieces[8]);
        row.currentCommand = TmuxFormatFields::unescaped(pieces[9]);
        row.clientTTY = pieces[10].toString();
        // Without a readable pid the row is still kept, unlike one without a readable activity;
        // detectBinary() then gets nullopt.
        const std::optional<qint32> pid =
            pieces.size() >= 12 ? CommandOutputText::parseInt32(pieces[11]) : std::nullopt;
        row.detectedBinary = detectBinary(row.currentCommand, pid, processSnapshot);
        rows.append(row);
    }
    return rows;
}

QList<TmuxClientRow> loadClients(const CommandRunner &run)
{
    // A missing snapshot does not stop the listing; it is handed on as nullopt.
    const std::optional<ProcessSnapshot> snapshot = cachedProcessSnapshot(run);
    const CommandResult result = run(listClientsArguments(), 8);
    if (!result.succeeded())
        return {};
    return parseClientsOutput(result.stdout, snapshot);
}

std::optional<TmuxClientRow> selectFocusedClient(const QList<TmuxClientRow> &clients,
                                                 const std::optional<QString> &preferredTTY,
                                                 const std::optional<QString> &preferredPaneID)
{
    if (clients.isEmpty())
        return std::nullopt;
    for (const TmuxClientRow &row : clients) {
        // An unset focus compares unequal to true, so it counts as not focused. With several
        // focused clients, the first listed wins.
        if (row.hasFocus == true)
            return row;
    }
    const TmuxClientRow *paneMatch = nullptr;
    const TmuxClientRow *ttyMatch = nullptr;
    const TmuxClientRow *mostActive = nullptr;
    for (const TmuxClientRow &row : clients) {
        if (!paneMatch && preferredPaneID && row.paneID == *preferredPaneID)
            paneMatch = &row;
        if (!ttyMatch && preferredTTY && row.clientTTY == *preferredTTY)
            ttyMatch = &row;
        // Strictly greater keeps the earlier row on a tie: activities 100, 250, 250 give the
        // second row.
        if (!mostActive || row.activity > mostActive->activity)
            mostActive = &row;
    }
    // The list is not empty here, so the first row has already set mostActive.
    const qint64 highestActivity = mostActive->activity;
    if (paneMatch) {
        // The preferred tty now shows another pane: the user moved away from that
        // client's pane, so the pane they asked for wins over activity.
        if (ttyMatch && ttyMatch->paneID != paneMatch->paneID)
            return *paneMatch;
        // No row exceeds the highest activity, so this holds only on equality: at 250 against a
        // highest of 250 the preferred pane beats an earlier row, at 249 it falls through.
        if (paneMatch->activity >= highestActivity)
            return *paneMatch;
    }
    // Still reachable after a pane match when two clients show the same pane: the first at 100
    // fails above, the preferred tty's at 250 is returned here.
    if (ttyMatch && ttyMatch->activity >= highestActivity)
        return *ttyMatch;
    return *mostActive;
}

QString summarizeClients(const QList<TmuxClientRow> &clients, qsizetype limit)
{
    QStringList rows;
    // A zero or negative limit gives an empty string.
    for (qsizetype i = 0; i < clients.size() && i < limit; ++i) {
        const TmuxClientRow &row = clients[i];
        const QString focus = !row.hasFocus ? QStringLiteral("-") : *row.hasFocus ? QStringLiteral("1") : QStringLiteral("0");
        rows.append(QStringList{
            QStringLiteral("tty=") + row.clientTTY,
            QStringLiteral("focus=") + focus,
            QStringLiteral("activity=") + QString::number(row.activity),
            QStringLiteral("pane=") + row.paneID,
            QStringLiteral("path=") + row.currentPath,
            QStringLiteral("command=") + row.currentCommand,
            QStringLiteral("binary=") + rawValue(row.detectedBinary),
        }.join(u','));
    }
    return rows.join(QStringLiteral(" ; "));
}

} // namespace qm::TmuxClientSelection
