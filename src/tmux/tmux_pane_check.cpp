/*
 * Asks tmux about a single pane, and defines the order of the session pane list. A check goes in
 * one direction: build the arguments, run the command, parse the answer, then add the detected
 * agent; a failed command or an unusable answer ends it with nullopt. The ordering functions are
 * separate from that path and hold no state but a collator for each thread.
 */
#include "tmux/tmux_pane_check.h"

#include "probes/command_output_text.h"
#include "probes/process_snapshot.h"
#include "probes/tmux_format_fields.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <limits>

namespace qm {

namespace TmuxPaneCheckProbe {

// parsePaneCheckOutput() reads these eight fields by position, so a field added or moved here must
// be moved there too.
QString paneCheckFormat()
{
    using TmuxFormatFields::escaped;
    return TmuxFormatFields::record({QStringLiteral("#{pane_id}"), escaped(u"pane_current_path"),
                                     escaped(u"pane_current_command"), QStringLiteral("#{session_name}"),
                                     QStringLiteral("#{window_index}"), QStringLiteral("#{pane_index}"),
                                     QStringLiteral("#{client_tty}"), QStringLiteral("#{pane_pid}")});
}

QStringList paneCheckArguments(const std::optional<QString> &targetPaneID)
{
    QStringList arguments{QStringLiteral("tmux"), QStringLiteral("display-message"), QStringLiteral("-p")};
    // An empty id is treated like a missing one, and no `-t` is sent.
    if (targetPaneID && !targetPaneID->isEmpty())
        arguments << QStringLiteral("-t") << *targetPaneID;
    arguments << paneCheckFormat();
    return arguments;
}

std::optional<PaneCheckFields> parsePaneCheckOutput(QStringView output)
{
    QStringView line = output;
    // The line break would otherwise stick to the last field, the pid.
    if (line.endsWith(u'\n'))
        line.chop(1);
    const QList<QStringView> pieces = TmuxFormatFields::fields(line);
    if (pieces.size() < 8)
        return std::nullopt;

    PaneCheckFields fields;
    TmuxPaneContext &context = fields.check.context;
    context.paneID = pieces[0].toString();
    context.currentPath = TmuxFormatFields::unescaped(pieces[1]);
    context.currentCommand = TmuxFormatFields::unescaped(pieces[2]);
    context.sessionName = pieces[3].toString();
    context.windowIndex = pieces[4].toString();
    context.paneIndex = pieces[5].toString();
    // An empty tty field stays an absent value, so callers need to test only for presence. With
    // field 6 empty and field 7 "4242", clientTTY is absent and panePID is 4242.
    if (!pieces[6].isEmpty())
        fields.check.clientTTY = pieces[6].toString();
    fields.panePID = CommandOutputText::parseInt32(pieces[7]);
    // A successful exit is not enough to confirm a pane: id and path must both be there. An
    // unreadable pid does not reject the answer.
    if (context.paneID.isEmpty() || context.currentPath.isEmpty())
        return std::nullopt;
    return fields;
}

} // namespace TmuxPaneCheckProbe

std::optional<TmuxPaneCheck> quickPaneCheck(const std::optional<QString> &targetPaneID, const CommandRunner &run)
{
    const CommandResult result = run(TmuxPaneCheckProbe::paneCheckArguments(targetPaneID), 8);
    if (!result.succeeded())
        return std::nullopt;
    std::optional<TmuxPaneCheckProbe::PaneCheckFields> fields =
        TmuxPaneCheckProbe::parsePaneCheckOutput(result.stdout);
    if (!fields)
        return std::nullopt;
    // This refers into `fields`, so the agent set below is part of the check that is returned. The
    // pid serves the detection only and is not passed on.
    TmuxPaneContext &context = fields->check.context;
    std::optional<ProcessSnapshot> snapshot;
    if (!DetectedBinaryDetection::detect(context.currentCommand))
        snapshot = cachedProcessSnapshot(run);
    context.detectedBinary = detectBinary(context.currentCommand, fields->panePID, snapshot);
    return fields->check;
}

namespace {

// The largest value stands in for an unreadable index: "2" comes before "10", and "x" after both.
// Two unreadable indexes tie and leave the decision to the next key.
qint64 indexForOrder(const QString &index)
{
    return CommandOutputText::parseInt64(index).value_or(std::numeric_limits<qint64>::max());
}

// Building the collator once per thread spares the sort from doing so at each comparison, and no
// two threads share one.
int compareSessionNames(const QString &a, const QString &b)
{
    // A fixed locale: under the C locale the collator would not fold case.
    thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::English, QLocale::UnitedStates)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace

bool sessionPaneLess(const SessionPaneEntry &a, const SessionPaneEntry &b)
{
    // The index keys below are reached only by panes whose session names are exactly equal.
    if (a.sessionName != b.sessionName)
        return compareSessionNames(a.sessionName, b.sessionName) < 0;
    const qint64 windowA = indexForOrder(a.windowIndex);
    const qint64 windowB = indexForOrder(b.windowIndex);
    if (windowA != windowB)
        return windowA < windowB;
    const qint64 paneA = indexForOrder(a.paneIndex);
    const qint64 paneB = indexForOrder(b.paneIndex);
    if (paneA != paneB)
        return paneA < paneB;
    // Reached only when both indexes tie, for instance when they are unreadable. This compares
    // text, so "%10" comes before "%9".
    return a.paneID < b.paneID;
}

} // namespace qm
