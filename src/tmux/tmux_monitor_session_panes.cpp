/*
 * Loads two tmux listings, all panes and the attached clients, and turns each into typed data. For
 * panes, the command's output goes through the parser, which also detects the agent in each pane
 * and sorts the result; refreshSessionPanes() runs that on the monitor's pool and hands the list
 * to the store on the main thread. For clients, one row is selected and labelled with the reason
 * it fits. The free functions take their command runner as an argument and touch no monitor state,
 * so a pool thread can run them; the busy flag is set and cleared by refreshSessionPanes() alone.
 */
#include "tmux/tmux_monitor_session_panes.h"

#include "base/process_quit.h"
#include "probes/command_output_text.h"
#include "probes/focus_trace.h"
#include "probes/tmux_format_fields.h"
#include "store/tmux_poll_sink.h"
#include "store/tmux_project_state.h"
#include "tmux/tmux_monitor_service.h"
#include "tmux/tmux_pane_check.h"

#include <algorithm>

namespace qm {

namespace TmuxSessionPanes {

QStringList listPanesArguments()
{
    using TmuxFormatFields::escaped;
    // The order here is a contract with parseSessionPanes(), which reads the fields by position 0
    // to 6, so both must change together. Path and command are free text and go through escaped();
    // the parser undoes that with unescaped().
    return {QStringLiteral("tmux"), QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"),
            TmuxFormatFields::record({QStringLiteral("#{session_name}"), QStringLiteral("#{window_index}"),
                                      QStringLiteral("#{pane_index}"), QStringLiteral("#{pane_id}"),
                                      escaped(u"pane_current_path"), escaped(u"pane_current_command"),
                                      QStringLiteral("#{pane_pid}")})};
}

QList<SessionPaneEntry> parseSessionPanes(QStringView output, const std::optional<ProcessSnapshot> &processSnapshot)
{
    QList<SessionPaneEntry> entries;
    for (const QStringView line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> pieces = TmuxFormatFields::fields(line);
        // Guards the fixed indexes below, the highest of which is 6. One malformed line costs only
        // its own entry.
        if (pieces.size() < 7)
            continue;
        SessionPaneEntry entry;
        entry.sessionName = pieces[0].toString();
        entry.windowIndex = pieces[1].toString();
        entry.paneIndex = pieces[2].toString();
        entry.paneID = pieces[3].toString();
        entry.currentPath = TmuxFormatFields::unescaped(pieces[4]);
        entry.currentCommand = TmuxFormatFields::unescaped(pieces[5]);
        const std::optional<qint32> pid = CommandOutputText::parseInt32(pieces[6]);
        entry.detectedBinary = detectBinary(entry.currentCommand, pid, processSnapshot);
        entries.append(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), sessionPaneLess);
    return entries;
}

QList<SessionPaneEntry> loadSessionPanes(const CommandRunner &run)
{
    // Fetched once for the whole listing, so every pane is matched against the same process table.
    const std::optional<ProcessSnapshot> snapshot = cachedProcessSnapshot(run);
    const CommandResult result = run(listPanesArguments(), 8);
    // The caller gets the same empty list for a failed command as for a listing without panes.
    if (!result.succeeded())
        return {};
    return parseSessionPanes(result.stdout, snapshot);
}

QString selectedClientSource(const TmuxClientRow &row, const std::optional<QString> &preferredTTY,
                             const std::optional<QString> &preferredPaneID)
{
    // A tty match gives "clients-preferred" whether or not the pane matches too. "clients-pane"
    // therefore means that the pane matched and the tty did not: with tty A and pane %5 preferred,
    // a row with tty B and pane %5 gets it.
    const bool ttyMatches = preferredTTY && row.clientTTY == *preferredTTY;
    if (preferredPaneID && row.paneID == *preferredPaneID)
        return ttyMatches ? QStringLiteral("clients-preferred") : QStringLiteral("clients-pane");
    if (ttyMatches)
        return QStringLiteral("clients-preferred");
    // Neither preference matched. A row not known to have the focus counts as found by activity.
    return row.hasFocus == true ? QStringLiteral("clients-focus") : QStringLiteral("clients-activity");
}

std::optional<SelectedClientSnapshot> loadSelectedClient(const std::optional<QString> &preferredTTY,
                                                         const std::optional<QString> &preferredPaneID,
                                                         const CommandRunner &run)
{
    const QList<TmuxClientRow> clients = TmuxClientSelection::loadClients(run);
    const std::optional<TmuxClientRow> row =
        TmuxClientSelection::selectFocusedClient(clients, preferredTTY, preferredPaneID);
    if (!row) {
        // Missing and empty values both show as "-", so neither field of the trace line is ever
        // blank.
        const auto dash = [](const std::optional<QString> &value) {
            return value && !value->isEmpty() ? *value : QStringLiteral("-");
        };
        FocusTrace::appendFocusTrace(QStringLiteral("clients empty preferredTTY=") + dash(preferredTTY)
                                     + QStringLiteral(" preferredPane=") + dash(preferredPaneID));
        return std::nullopt;
    }
    // The label is worked out afterwards from the chosen row and the same preferences; the
    // selection itself does not report it. A new selection rule needs a matching case in
    // selectedClientSource().
    return SelectedClientSnapshot{*row, selectedClientSource(*row, preferredTTY, preferredPaneID), clients};
}

} // namespace TmuxSessionPanes

// A call during a running listing is dropped, not queued as the git refresh does with its pending
// flag; the next timer tick asks again.
void TmuxMonitorService::refreshSessionPanes()
{
    if (!m_state.tmuxAvailable || m_state.isRefreshingSessions || ProcessQuit::hasBegun())
        return;
    m_state.isRefreshingSessions = true;
    // The first function runs on the pool and holds only a copy of the runner; the second runs on
    // the main thread and may use the members.
    m_work.run([run = m_run] { return TmuxSessionPanes::loadSessionPanes(run); },
                    [this](const QList<SessionPaneEntry> &panes) {
                        // A failed listing is handed over too: no server means no panes.
                        TmuxPollResult result = partialResult();
                        // The partial result is built on arrival, so its pane, token and status
                        // line are those of now, not of when the listing began.
                        result.sessionPanes = panes;
                        m_sink->applyTmuxPollResult(result);
                        m_state.isRefreshingSessions = false;
                    });
}

} // namespace qm
