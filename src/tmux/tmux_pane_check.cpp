#include "tmux/tmux_pane_check.h"

#include "probes/command_output_text.h"
#include "probes/process_snapshot.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <limits>

namespace qm {

namespace TmuxPaneCheckProbe {

QString paneCheckFormat()
{
    return QStringLiteral("#{pane_id}|#{pane_current_path}|#{pane_current_command}|#{session_name}|"
                          "#{window_index}|#{pane_index}|#{client_tty}|#{pane_pid}");
}

QStringList paneCheckArguments(const std::optional<QString> &targetPaneID)
{
    QStringList arguments{QStringLiteral("tmux"), QStringLiteral("display-message"), QStringLiteral("-p")};
    if (targetPaneID && !targetPaneID->isEmpty())
        arguments << QStringLiteral("-t") << *targetPaneID;
    arguments << paneCheckFormat();
    return arguments;
}

std::optional<PaneCheckFields> parsePaneCheckOutput(QStringView output)
{
    constexpr qsizetype kFieldCount = 8;
    constexpr qsizetype kTailCount = 6; // command, session, window, pane, client tty, pane pid
    const QList<QStringView> pieces = output.trimmed().split(u'|', Qt::KeepEmptyParts);
    if (pieces.size() < kFieldCount)
        return std::nullopt;
    const qsizetype tail = pieces.size() - kTailCount;
    QStringList pathPieces;
    for (qsizetype i = 1; i < tail; ++i)
        pathPieces.append(pieces[i].toString());

    PaneCheckFields fields;
    TmuxPaneContext &context = fields.check.context;
    context.paneID = pieces[0].toString();
    context.currentPath = pathPieces.join(u'|');
    context.currentCommand = pieces[tail].toString();
    context.sessionName = pieces[tail + 1].toString();
    context.windowIndex = pieces[tail + 2].toString();
    context.paneIndex = pieces[tail + 3].toString();
    if (!pieces[tail + 4].isEmpty())
        fields.check.clientTTY = pieces[tail + 4].toString();
    fields.panePID = CommandOutputText::parseInt32(pieces[tail + 5]);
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
    TmuxPaneContext &context = fields->check.context;
    std::optional<ProcessSnapshot> snapshot;
    if (!DetectedBinaryDetection::detect(context.currentCommand))
        snapshot = cachedProcessSnapshot(run);
    context.detectedBinary = detectBinary(context.currentCommand, fields->panePID, snapshot);
    return fields->check;
}

namespace {

qint64 indexForOrder(const QString &index)
{
    return CommandOutputText::parseInt64(index).value_or(std::numeric_limits<qint64>::max());
}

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
    return a.paneID < b.paneID;
}

} // namespace qm
