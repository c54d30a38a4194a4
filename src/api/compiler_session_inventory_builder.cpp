/*
 * Turns tmux panes into an ordered list of sessions. A snapshot taken from the store supplies
 * panes, focus times and the current pane; build picks the panes, joins each to its focus summary
 * by pane id, derives label, project and focus state, then sorts. When the snapshot holds no agent
 * pane, the panes come from its loader or from running ps and tmux, whose output is parsed line by
 * line and matched to agents through the process tree.
 */
#include "api/compiler_session_inventory_builder.h"

#include "base/last_path_component.h"
#include "base/localized_compare.h"
#include "probes/command_output_text.h"
#include "probes/text_lines.h"
#include "probes/tmux_format_fields.h"
#include "store/sidebar_store_state.h"
#include "tmux/tmux_pane_check.h"

#include <QtCore/QHash>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

bool runsAgent(const SessionPaneEntry &pane)
{
    return pane.detectedBinary != DetectedBinary::unknown;
}

// Keeps the input order, which later decides between sessions that sort as equal.
QList<SessionPaneEntry> agentPanes(const QList<SessionPaneEntry> &panes)
{
    QList<SessionPaneEntry> kept;
    std::copy_if(panes.cbegin(), panes.cend(), std::back_inserter(kept), runsAgent);
    return kept;
}

// Two sessions focused at the same instant compare as equal both ways, even if their labels
// differ; labels are compared only when neither has a focus time. The comparison therefore stays a
// consistent ordering, as the sort requires.
bool sessionLess(const CompilerSessionInventory &a, const CompilerSessionInventory &b)
{
    if (a.isCurrent != b.isCurrent)
        return a.isCurrent;
    if (a.lastFocusedAt && b.lastFocusedAt)
        return *a.lastFocusedAt > *b.lastFocusedAt;
    if (a.lastFocusedAt || b.lastFocusedAt)
        return a.lastFocusedAt.has_value();
    return localizedStandardLess(a.displayLabel, b.displayLabel);
}

} // namespace

// livePaneLoader stays empty here, so sessionPanes falls back to loadLiveSessionPanes. Without a
// focused pane currentPaneID stays empty too, and build marks no session as current.
CompilerSessionInventorySnapshot CompilerSessionInventorySnapshot::fromState(const SidebarStoreState &state)
{
    CompilerSessionInventorySnapshot snapshot;
    snapshot.panes = state.tmuxSessionPanes;
    snapshot.focusSummaries = state.globalSessionFocusSummaries;
    if (state.tmuxFocusedPane)
        snapshot.currentPaneID = state.tmuxFocusedPane->paneID;
    return snapshot;
}

namespace CompilerSessionInventoryBuilder {

QString livePaneFormat()
{
    using TmuxFormatFields::escaped;
    // parseLivePaneLine reads these fields by position, so the order here and the indexes there
    // must change together. Path and command are written escaped and must be unescaped on reading.
    return TmuxFormatFields::record({QStringLiteral("#{session_name}"), QStringLiteral("#{window_index}"),
                                     QStringLiteral("#{pane_index}"), QStringLiteral("#{pane_id}"),
                                     escaped(u"pane_current_path"), escaped(u"pane_current_command"),
                                     QStringLiteral("#{pane_pid}")});
}

CommandOutcome runCommand(const QStringList &arguments, double timeout, const CommandRunner &run)
{
    // The shared runner also kills a child that ignores the termination request, so a
    // request never waits on a stuck tmux beyond the time-out and a short grace.
    const CommandResult result = run(arguments, timeout);
    // The runner reports a time-out as -2 and a failed launch as -1. Both become non-zero codes,
    // so callers testing for 0 treat them as failures, and any partial output is dropped rather
    // than parsed.
    if (result.exitCode == -2)
        return CommandOutcome{124, QString()};
    if (result.exitCode == -1)
        return CommandOutcome{1, QString()};
    return CommandOutcome{result.exitCode, result.stdout};
}

DetectedBinary detectBinary(QStringView command, std::optional<qint32> pid,
                            const std::optional<ProcessSnapshot> &processes)
{
    // The pane's own command is tried first because it needs no process table. The descendants
    // matter when an agent runs beneath something else, such as a shell or a wrapper script.
    if (const std::optional<DetectedBinary> agent = DetectedBinaryDetection::detect(command))
        return *agent;
    if (!pid || !processes)
        return DetectedBinary::unknown;
    for (const QString &descendant : processes->descendantCommands(*pid)) {
        if (const std::optional<DetectedBinary> agent = DetectedBinaryDetection::detect(descendant))
            return *agent;
    }
    return DetectedBinary::unknown;
}

std::optional<SessionPaneEntry> parseLivePaneLine(QStringView line, const std::optional<ProcessSnapshot> &processes)
{
    const QList<QStringView> fields = TmuxFormatFields::fields(line);
    // Guards the indexes up to 6 below. Extra fields are tolerated and ignored.
    if (fields.size() < 7)
        return std::nullopt;
    SessionPaneEntry pane;
    pane.sessionName = fields[0].toString();
    pane.windowIndex = fields[1].toString();
    pane.paneIndex = fields[2].toString();
    pane.paneID = fields[3].toString();
    pane.currentPath = TmuxFormatFields::unescaped(fields[4]);
    pane.currentCommand = TmuxFormatFields::unescaped(fields[5]);
    // A pid that does not parse does not cost the pane its entry; it only rules out the search
    // through descendants.
    const std::optional<qint32> pid = CommandOutputText::parseInt32(fields[6]);
    pane.detectedBinary = CompilerSessionInventoryBuilder::detectBinary(pane.currentCommand, pid, processes);
    return pane;
}

QList<SessionPaneEntry> loadLiveSessionPanes(const CommandRunner &run)
{
    // One process table serves all panes. If ps fails it stays empty and agents are recognised by
    // the pane's command alone. The commands run one after the other, so the call can take about
    // twice commandTimeout.
    std::optional<ProcessSnapshot> processes;
    const CommandOutcome table = runCommand(
        {QStringLiteral("ps"), QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,command=")}, commandTimeout, run);
    if (table.exitCode == 0)
        processes = ProcessSnapshot::fromOutput(table.stdout);

    const CommandOutcome listed = runCommand({QStringLiteral("tmux"), QStringLiteral("list-panes"),
                                              QStringLiteral("-a"), QStringLiteral("-F"), livePaneFormat()},
                                             commandTimeout, run);
    if (listed.exitCode != 0)
        return {};
    QList<SessionPaneEntry> panes;
    for (const QString &line : splitLines(listed.stdout)) {
        if (std::optional<SessionPaneEntry> pane = parseLivePaneLine(line, processes))
            panes.append(std::move(*pane));
    }
    std::stable_sort(panes.begin(), panes.end(), sessionPaneLess);
    return panes;
}

QList<SessionPaneEntry> sessionPanes(const CompilerSessionInventorySnapshot &snapshot)
{
    // One stored agent pane is enough to skip the live query entirely; stored and live panes are
    // never mixed.
    QList<SessionPaneEntry> stored = agentPanes(snapshot.panes);
    if (!stored.isEmpty())
        return stored;
    const QList<SessionPaneEntry> live =
        snapshot.livePaneLoader ? snapshot.livePaneLoader() : loadLiveSessionPanes();
    QList<SessionPaneEntry> liveAgents = agentPanes(live);
    // With no agent anywhere the plain panes are returned, so a session's detectedBinary can be
    // unknown.
    return liveAgents.isEmpty() ? live : liveAgents;
}

QList<CompilerSessionInventory> build(const CompilerSessionInventorySnapshot &snapshot, Date now)
{
    // Should two summaries share a pane id, the first one counts.
    QHash<QString, const SessionFocusSummary *> summaries;
    // The hash holds pointers into the snapshot's own list, which must stay unchanged until the
    // loop below is done.
    for (const SessionFocusSummary &summary : snapshot.focusSummaries) {
        if (!summaries.contains(summary.paneID))
            summaries.insert(summary.paneID, &summary);
    }

    QList<CompilerSessionInventory> sessions;
    for (const SessionPaneEntry &pane : sessionPanes(snapshot)) {
        CompilerSessionInventory session;
        // A pane without a summary yields a null pointer here and keeps both times empty, which
        // makes it "untracked" unless it is the current pane.
        if (const SessionFocusSummary *summary = summaries.value(pane.paneID)) {
            session.lastFocusedAt = summary->lastFocusedAt;
            session.lastUnfocusedAt = summary->lastUnfocusedAt;
        }
        session.lastActivityAt = latestCompilerActivity(session.lastFocusedAt, session.lastUnfocusedAt);
        session.isCurrent = snapshot.currentPaneID && pane.paneID == *snapshot.currentPaneID;
        // Session "work", window 1, pane 0 gives "work:1.0".
        session.sessionKey = pane.sessionName + u':' + pane.windowIndex + u'.' + pane.paneIndex;
        session.displayLabel = session.sessionKey;
        session.sessionName = pane.sessionName;
        session.windowIndex = pane.windowIndex;
        session.paneIndex = pane.paneIndex;
        session.paneID = pane.paneID;
        session.projectName = compilerProjectName(pane.currentPath);
        session.projectPath = pane.currentPath;
        session.currentCommand = pane.currentCommand;
        session.detectedBinary = rawValue(pane.detectedBinary);
        // Needs isCurrent and both focus times, so it has to follow the lines that set them.
        session.focusState = compilerFocusState(session.isCurrent, session.lastFocusedAt, session.lastUnfocusedAt, now);
        // Rounded to whole seconds and never negative: 89.6 s becomes 90, and a focus time 3 s
        // ahead of now becomes 0. A session without a focus time gets no age.
        if (session.lastFocusedAt)
            session.lastFocusAgeSeconds = std::max<qint64>(0, std::llround(now.secondsSince(*session.lastFocusedAt)));
        sessions.append(std::move(session));
    }
    // Stable, so sessions that compare as equal keep the order of sessionPanes.
    std::stable_sort(sessions.begin(), sessions.end(), sessionLess);
    return sessions;
}

} // namespace CompilerSessionInventoryBuilder

QString compilerFocusState(bool isCurrent, const std::optional<Date> &lastFocusedAt,
                           const std::optional<Date> &lastUnfocusedAt, Date now)
{
    // Being current outranks the recorded times, so a pane focused hours ago that is still current
    // does not fall to "background".
    if (isCurrent)
        return QStringLiteral("current");
    if (lastFocusedAt) {
        // Measured from the start of the latest focus span, not its end.
        if (now.secondsSince(*lastFocusedAt) <= CompilerSessionInventoryBuilder::recentFocusSeconds)
            return QStringLiteral("recent");
        return QStringLiteral("background");
    }
    // An unfocus time on its own still shows that the pane once had focus, so it counts as
    // "background".
    if (!lastUnfocusedAt)
        return QStringLiteral("untracked");
    return QStringLiteral("background");
}

QString compilerProjectName(const QString &path)
{
    // The trimmed view only tests whether anything but slashes is left; lastPathComponent receives
    // the full path. "///" trims to nothing and is returned unchanged.
    QStringView trimmed(path);
    while (trimmed.startsWith(u'/'))
        trimmed = trimmed.sliced(1);
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return path;
    return lastPathComponent(path);
}

std::optional<Date> latestCompilerActivity(const std::optional<Date> &a, const std::optional<Date> &b)
{
    if (a && b)
        return std::max(*a, *b);
    // With neither present this returns b, which is then empty as well.
    return a ? a : b;
}

} // namespace qm
