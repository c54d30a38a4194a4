/*
 * Finds the pane that has the user's focus, turns it into a result for the store, and keeps the
 * monitor's memory of the last pane. A poll first gates on the hook file's modification time, then
 * reads that file in a background step; if the file yields nothing usable, a second background
 * step asks tmux. The free functions get their inputs as arguments, so the background steps work
 * on copies while the member functions alone touch `m_state` and the sink. Both steps are compared
 * against the same pane token, captured when the poll began. `isPolling` stays raised across both
 * halves, and each path that raised it has to end in `finishPoll`, or no later poll would start.
 */
#include "tmux/tmux_monitor_hook_poll.h"

#include "base/last_path_component.h"
#include "base/process_quit.h"
#include "base/regular_file_reading.h"
#include "probes/focus_trace.h"
#include "probes/project_path_resolution.h"
#include "store/tmux_poll_sink.h"
#include "store/tmux_project_state.h"
#include "tmux/hook_context.h"
#include "tmux/tmux_client_selection.h"
#include "tmux/tmux_monitor_service.h"
#include "tmux/tmux_monitor_session_panes.h"
#include "tmux/tmux_pane_check.h"

namespace qm {

namespace TmuxPanePoll {

namespace {

using FocusTrace::appendFocusTrace;

// Keeps a trace line's `key=value` fields from ending up without a value: an empty string is
// written as "-".
QString dash(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("-") : value;
}

// An absent value and a present but empty one both come out as "-", so the trace does not tell
// them apart.
QString dash(const std::optional<QString> &value)
{
    return value ? dash(*value) : QStringLiteral("-");
}

// Two decimals and the unit, so an age of 1.5 is written as "1.50s".
QString ageText(double age)
{
    return QString::asprintf("%.2fs", age);
}

// Makes an empty record field absent, so that code testing the optional does not take "" for a
// terminal name.
std::optional<QString> nonEmpty(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

// A pane to build a result from, whether its fields came from tmux or from the hook record.
struct ResolvedPane {
    TmuxPaneContext pane;
    // Absent when neither tmux nor the record names a client; the status line then says
    // "unknown-tty".
    std::optional<QString> tty;
};

// The pane a hook record names: as tmux sees it now when the profile asks and tmux
// answers, else as the record has it, unless the live answer is required.
std::optional<ResolvedPane> resolveHookPane(const HookContextPayload &record, bool resolvesWithLiveTmux,
                                            bool liveAnswerRequired, const CommandRunner &run)
{
    // Also serves the live answer below: when tmux knows the pane but names no client, the
    // record's terminal fills the gap.
    const std::optional<QString> recordTTY = nonEmpty(record.clientTTY);
    if (resolvesWithLiveTmux) {
        // The live answer replaces the record's session, folder and command as a whole, since
        // these may have changed after the hook wrote the file.
        if (std::optional<TmuxPaneCheck> check = quickPaneCheck(record.paneID, run))
            return ResolvedPane{check->context, check->clientTTY ? check->clientTTY : recordTTY};
        // Without this return a stale record would be used for a pane that tmux did not confirm.
        // The flag has no effect when live resolving is off: the record is then used as written.
        if (liveAnswerRequired)
            return std::nullopt;
    }
    // The record holds just the command's name, so the binary is detected from it here; a command
    // that is not recognised becomes `unknown`.
    const TmuxPaneContext pane{record.sessionName,
                               record.windowIndex,
                               record.paneIndex,
                               record.paneID,
                               record.currentPath,
                               record.currentCommand,
                               DetectedBinaryDetection::detect(record.currentCommand).value_or(DetectedBinary::unknown)};
    return ResolvedPane{pane, recordTTY};
}

// Joins pane, terminal and event into one snapshot. It can run git through `buildResult`, so it
// belongs in the background step.
HookSnapshot hookSnapshot(const HookContextPayload &record, const ResolvedPane &resolved,
                          const std::optional<QString> &previousPaneToken, Date now, const CommandRunner &run)
{
    // The event becomes part of the detection source: an event "x" gives "hook-x", a record
    // without one gives plain "hook". The source then shows up in brackets in the status line.
    const QString source = record.eventName ? QStringLiteral("hook-") + *record.eventName : QStringLiteral("hook");
    return {{buildResult(resolved.pane, resolved.tty, source, previousPaneToken, now, run), resolved.tty},
            record.eventName};
}

// The part of the trace line shared by the three ways of asking tmux in `buildPollResult`, so that
// their lines can be compared field by field.
QString paneTraceFields(const std::optional<QString> &tty, const TmuxPaneContext &pane)
{
    return QStringLiteral("tty=") + dash(tty) + QStringLiteral(" pane=") + dash(pane.paneID) + QStringLiteral(" path=")
        + dash(pane.currentPath) + QStringLiteral(" command=") + dash(pane.currentCommand) + QStringLiteral(" binary=")
        + rawValue(pane.detectedBinary);
}

} // namespace

// Raises `clearStaleContext` at once instead of waiting for several pane-less results: `poll`
// hands this result straight to the sink, past the counting in `applyPollSnapshot`.
TmuxPollResult tmuxNotAvailableResult(Date now)
{
    TmuxPollResult result;
    // Sets an explicitly empty list, whereas `buildResult` leaves this field untouched.
    result.sessionPanes = QList<SessionPaneEntry>();
    result.clearStaleContext = true;
    result.statusText = QStringLiteral("tmux not available.");
    result.updatedAt = now;
    return result;
}

// Leaves `clearStaleContext` alone: one pane-less answer may be momentary, so `applyPollSnapshot`
// raises the flag after enough of them in a row.
TmuxPollResult noPaneResult(Date now)
{
    TmuxPollResult result;
    result.sessionPanes = QList<SessionPaneEntry>();
    result.statusText = QStringLiteral("No active tmux clients.");
    result.updatedAt = now;
    return result;
}

// Decides from time stamps alone, without reading the file, so it is cheap enough to run before
// each poll. It changes no state: on `validate` the caller must record the time, or the throttle
// would never take hold.
HookFileGateDecision gateHookFile(const std::optional<Date> &fileMtime, const std::optional<Date> &lastHookMtime,
                                  const std::optional<Date> &lastStaleHookValidationAt,
                                  double staleHookValidationInterval, Date now)
{
    // Tests for a different time, not a later one, so a file replaced by one with an older time
    // stamp counts as changed too.
    if (!fileMtime || !lastHookMtime || *fileMtime != *lastHookMtime)
        return {HookFileGate::poll, 0};
    // From here on the file is the one last applied. With a limit of 2 seconds, an age of 1.5 or
    // exactly 2.0 is fresh and 2.1 is stale; a time stamp ahead of `now` gives a negative age and
    // is fresh as well.
    const double age = now.secondsSince(*fileMtime);
    if (age <= freshHookAge)
        return {HookFileGate::skipFresh, age};
    // With an interval of 10 and a check made 4 seconds ago the poll is skipped; at 10 seconds or
    // more, or when no check is remembered, it goes on to `validate`.
    if (lastStaleHookValidationAt && now.secondsSince(*lastStaleHookValidationAt) < staleHookValidationInterval)
        return {HookFileGate::skipThrottled, age};
    return {HookFileGate::validate, age};
}

// Gives an empty string for `poll`, which has no line of its own; `poll()` calls this for the
// other three decisions.
QString hookGateTraceLine(HookFileGate gate, const QString &hookPath, double age)
{
    QString head;
    switch (gate) {
    case HookFileGate::poll:
        return QString();
    case HookFileGate::skipFresh:
        head = QStringLiteral("poll skip reason=hook-unchanged-fresh");
        break;
    case HookFileGate::skipThrottled:
        head = QStringLiteral("poll skip reason=hook-unchanged-stale-throttled");
        break;
    case HookFileGate::validate:
        head = QStringLiteral("poll continue reason=hook-unchanged-stale-validate");
        break;
    }
    // The hook file is consulted only while no pane is pinned.
    return head + QStringLiteral(" hook=") + hookPath + QStringLiteral(" age=") + ageText(age)
        + QStringLiteral(" pinned=-");
}

// Runs in the background step. A changed file is read and used; an unchanged one is either left
// alone while fresh or read again once stale. Each `fallback` makes the caller go on to
// `buildPollResult`.
HookPollOutcome pollWithHookFile(const std::optional<QString> &hookPath, const std::optional<Date> &cachedMtime,
                                 const std::optional<QString> &previousPaneToken,
                                 bool resolvesHookSnapshotsWithLiveTmux, Date now, const CommandRunner &run)
{
    // A default outcome already has the kind `fallback` and carries neither snapshot nor time.
    const HookPollOutcome fallback;
    // No path is given while a pane is pinned or when no hook file was selected; this is the
    // ordinary way to the tmux query and leaves no trace line.
    if (!hookPath)
        return fallback;
    const QString &path = *hookPath;
    // The time is taken before the text. If the file is rewritten in between, the newer text is
    // paired with the older time, and the next poll sees a difference and reads again; the other
    // order could record the new time for old text and miss the change.
    const std::optional<Date> mtime = fileModificationDate(path);
    if (!mtime) {
        appendFocusTrace(QStringLiteral("hook fallback reason=missing-or-unreadable path=") + path);
        return fallback;
    }

    // An absent `cachedMtime` forces a read, which is how `poll(true)` gets past an unmoved time
    // stamp.
    if (!cachedMtime || *cachedMtime != *mtime) {
        const std::optional<QString> text = HookContext::readHookContextText(path);
        if (!text) {
            appendFocusTrace(QStringLiteral("hook fallback reason=read-failed path=") + path);
            return fallback;
        }
        const std::optional<HookContextPayload> record = HookContext::parseHookContextPayload(*text);
        // The trace gives the number of fields found, which helps to tell a truncated or
        // differently laid out file from an unreadable one.
        if (!record) {
            appendFocusTrace(QStringLiteral("hook fallback reason=unexpected-format path=") + path
                             + QStringLiteral(" fields=") + QString::number(HookContext::hookContextFieldCount(*text)));
            return fallback;
        }
        // With `liveAnswerRequired` false the record itself is the last resort, so the optional
        // always holds a value and is dereferenced below without a test.
        const std::optional<ResolvedPane> resolved = resolveHookPane(*record, resolvesHookSnapshotsWithLiveTmux, false, run);
        const HookSnapshot snapshot = hookSnapshot(*record, *resolved, previousPaneToken, now, run);
        appendFocusTrace(QStringLiteral("hook result event=") + dash(record->eventName) + QStringLiteral(" tty=")
                         + dash(record->clientTTY) + QStringLiteral(" pane=") + dash(record->paneID)
                         + QStringLiteral(" session=") + dash(record->sessionName) + QStringLiteral(" window=")
                         + dash(record->windowIndex) + QStringLiteral(" index=") + dash(record->paneIndex)
                         + QStringLiteral(" path=") + dash(record->currentPath) + QStringLiteral(" command=")
                         + dash(record->currentCommand));
        // The time travels with the snapshot so that `applyPollSnapshot` can remember it; from
        // then on this version of the file counts as unchanged.
        return {HookPollOutcome::Kind::hookResult, snapshot, mtime};
    }

    // Reached only when the file still has the cached time.
    const double age = now.secondsSince(*mtime);
    if (age <= freshHookAge)
        return {HookPollOutcome::Kind::unchanged, std::nullopt, std::nullopt};

    // An old file is only as good as the pane it names: with the live check, tmux must
    // still know that pane.
    const QString unresolved = QStringLiteral("hook fallback reason=stale-unchanged-unresolved path=") + path
        + QStringLiteral(" age=") + ageText(age);
    // The earlier content is not kept, so a stale file has to be read and parsed anew to learn
    // which pane it names.
    const std::optional<QString> text = HookContext::readHookContextText(path);
    const std::optional<HookContextPayload> record =
        text ? HookContext::parseHookContextPayload(*text) : std::nullopt;
    if (!record) {
        appendFocusTrace(unresolved);
        return fallback;
    }
    // Here a live answer is required: if tmux does not confirm the pane, the poll falls back to
    // asking for the current one.
    const std::optional<ResolvedPane> resolved = resolveHookPane(*record, resolvesHookSnapshotsWithLiveTmux, true, run);
    if (!resolved) {
        appendFocusTrace(unresolved);
        return fallback;
    }
    const HookSnapshot snapshot = hookSnapshot(*record, *resolved, previousPaneToken, now, run);
    appendFocusTrace(QStringLiteral("hook reuse reason=stale-unchanged path=") + path + QStringLiteral(" age=")
                     + ageText(age) + QStringLiteral(" pane=") + dash(record->paneID));
    // Hands back the same old time; as it is beyond the fresh age, applying it leaves the
    // validation throttle running.
    return {HookPollOutcome::Kind::hookResult, snapshot, mtime};
}

// Tries its sources in a fixed order and stops at the first that gives a pane. The terminal is
// returned beside the result because the next poll prefers that client.
BuiltPollSnapshot buildPollResult(const std::optional<QString> &previousPaneToken,
                                  const std::optional<QString> &targetPaneID,
                                  const std::optional<QString> &preferredTTY,
                                  const std::optional<QString> &preferredPaneID, Date now, const CommandRunner &run)
{
    // A pinned pane that does not answer ends the search: falling through would show some other
    // client's pane in its place. The pane-less result lets the service clear the pin.
    if (targetPaneID) {
        if (std::optional<TmuxPaneCheck> check = quickPaneCheck(targetPaneID, run)) {
            appendFocusTrace(QStringLiteral("poll result source=display-pinned target=") + dash(targetPaneID)
                             + u' ' + paneTraceFields(check->clientTTY, check->context));
            return {buildResult(check->context, check->clientTTY, QStringLiteral("display-pinned"), previousPaneToken,
                                now, run),
                    check->clientTTY};
        }
        appendFocusTrace(QStringLiteral("poll result source=display-pinned-empty target=") + dash(targetPaneID));
        return {noPaneResult(now), std::nullopt};
    }

    // The terminal and pane of the last poll are passed as preferences, which the selection can
    // use to stay with the same client when several are attached.
    if (std::optional<SelectedClientSnapshot> selected =
            TmuxSessionPanes::loadSelectedClient(preferredTTY, preferredPaneID, run)) {
        const TmuxClientRow &row = selected->row;
        const TmuxPaneContext pane{row.sessionName, row.windowIndex,    row.paneIndex,     row.paneID,
                                   row.currentPath, row.currentCommand, row.detectedBinary};
        const std::optional<QString> tty = row.clientTTY;
        appendFocusTrace(QStringLiteral("poll result source=") + selected->source + u' ' + paneTraceFields(tty, pane)
                         + QStringLiteral(" clients=") + TmuxClientSelection::summarizeClients(selected->clients, 6));
        return {buildResult(pane, tty, selected->source, previousPaneToken, now, run), tty};
    }

    // Without a target tmux itself picks the pane; this is the last resort when no client could be
    // selected.
    if (std::optional<TmuxPaneCheck> check = quickPaneCheck(std::nullopt, run)) {
        appendFocusTrace(QStringLiteral("poll result source=display ") + paneTraceFields(check->clientTTY, check->context));
        return {buildResult(check->context, check->clientTTY, QStringLiteral("display"), previousPaneToken, now, run),
                check->clientTTY};
    }
    appendFocusTrace(QStringLiteral("poll result source=display-empty"));
    return {noPaneResult(now), std::nullopt};
}

// Both the hook path and the tmux path end here, so results look alike whatever their source.
TmuxPollResult buildResult(const TmuxPaneContext &pane, const std::optional<QString> &tty, const QString &source,
                           const std::optional<QString> &previousPaneToken, Date now, const CommandRunner &run)
{
    TmuxPollResult result;
    result.pane = pane;
    result.paneToken = pane.paneToken();
    result.detectionSource = source;
    result.updatedAt = now;
    // Session "work", window 1, pane 0 on /dev/pts/3 through source "display" gives "Focused
    // work:1.0 @ /dev/pts/3 [display]"; the project's name may be added below.
    const QString focusLine = QStringLiteral("Focused ") + pane.sessionName + u':' + pane.windowIndex + u'.'
        + pane.paneIndex + QStringLiteral(" @ ") + (tty && !tty->isEmpty() ? *tty : QStringLiteral("unknown-tty"))
        + QStringLiteral(" [") + source + u']';
    // The roots stay unset on this path, so a consumer must not read their absence as a lost
    // project.
    if (previousPaneToken == result.paneToken) {
        // The same pane in the same folder: its project is known already.
        result.statusText = focusLine;
        return result;
    }
    // This lookup goes through the command runner and can block, which is why an unchanged pane
    // returns before it.
    const GitRootInfo roots = ProjectPathResolution::loadGitRootInfo(pane.currentPath, run);
    if (roots.gitRootPath) {
        result.gitRootPath = roots.gitRootPath;
        result.projectRootPath = roots.projectPath();
        result.statusText = focusLine + QStringLiteral(" / ") + lastPathComponent(*result.projectRootPath);
    } else {
        // Outside a repository the pane's folder stands in as the project root, while
        // `gitRootPath` stays unset.
        result.projectRootPath = pane.currentPath;
        result.statusText = focusLine + QStringLiteral(" / no git repo");
    }
    return result;
}

// Expects the same `previousPaneToken` the snapshot was built with: `buildResult` leaves out the
// roots for that token, and `paneChanged` must agree with it.
AppliedPoll applyPollSnapshot(TmuxMonitorState &state, const BuiltPollSnapshot &snapshot,
                              const std::optional<QString> &previousPaneToken, const std::optional<Date> &hookMtime,
                              Date now)
{
    // A time is given only for results from the hook file. Answers from tmux leave the remembered
    // time as it is, so a file that could not be used is not marked as applied.
    if (hookMtime) {
        state.lastHookMtime = hookMtime;
        // A fresh file starts a new cycle: once it goes stale, its first check is not held back by
        // one made for an earlier version.
        if (now.secondsSince(*hookMtime) <= freshHookAge)
            state.lastStaleHookValidationAt.reset();
    }
    // `result` below refers into `applied`, not to the snapshot, so raising `clearStaleContext`
    // later changes what is returned.
    AppliedPoll applied{snapshot.result, snapshot.result.paneToken != previousPaneToken};
    const TmuxPollResult &result = applied.result;
    state.lastPaneToken = result.paneToken;
    // A pane seen without a terminal keeps the last known one, so the next poll can still prefer
    // that client; only a result without a pane forgets it.
    if (snapshot.clientTTY && !snapshot.clientTTY->isEmpty())
        state.lastClientTTY = snapshot.clientTTY;
    else if (!result.pane)
        state.lastClientTTY.reset();
    handlePaneTransition(state, result, applied.paneChanged);
    // The count is raised before the comparison: four pane-less results pass unflagged, the fifth
    // raises the flag, and so does each one after it until a pane resets the count to 0.
    if (result.pane) {
        state.consecutiveNoPanePolls = 0;
    } else if (++state.consecutiveNoPanePolls >= staleContextNoPanePolls) {
        // The last pane is gone for good: its project data must not linger.
        applied.result.clearStaleContext = true;
    }
    return applied;
}

// Runs in `applyPollSnapshot` before the service refreshes git data, so that refresh does not meet
// the previous pane's hash.
void handlePaneTransition(TmuxMonitorState &state, const TmuxPollResult &result, bool paneChanged)
{
    if (paneChanged) {
        state.lastGitHash = 0;
        state.lastFileTreeSignature.reset();
        // Takes the most specific path known: project root, then git root, then the pane's folder,
        // then none. A changed pane from `buildResult` has a project root, so the later choices
        // matter for results put together otherwise.
        state.lastFileTreeProjectPath = result.projectRootPath ? result.projectRootPath
            : result.gitRootPath                                ? result.gitRootPath
            : result.pane                                       ? std::optional(result.pane->currentPath)
                                                                : std::nullopt;
    }
    // Applies even when `paneChanged` is false, so repeated pane-less results leave no file-tree
    // path behind.
    if (!result.pane) {
        state.lastFileTreeSignature.reset();
        state.lastFileTreeProjectPath.reset();
    }
}

} // namespace TmuxPanePoll

// The ordinary poll, which may end at the gate without starting any work.
void TmuxMonitorService::pollOnce()
{
    poll(false);
}

// A change is ignored while a pane is pinned, because the hook file is not consulted then.
void TmuxMonitorService::pollForHookChange()
{
    if (!isRunning() || m_sink->tmuxProject().tmuxPinnedPaneID || ProcessQuit::hasBegun())
        return;
    // A change during a running poll is remembered, not queued: the running poll may have read the
    // file already, and one poll afterwards covers however many changes came in meanwhile.
    if (m_state.isPolling) {
        m_hookChangedWhilePolling = true;
        return;
    }
    poll(true);
}

// The order matters: `isPolling` must fall first, or `pollForHookChange` would only raise the flag
// again and start nothing. The flag is cleared before the call so that one change does not cause
// repeated polls.
void TmuxMonitorService::finishPoll()
{
    m_state.isPolling = false;
    if (m_hookChangedWhilePolling) {
        m_hookChangedWhilePolling = false;
        pollForHookChange();
    }
}

// With `hookChanged` the gate is passed over and the cached time withheld, so the file is read in
// any case. The early returns come before `isPolling` is raised and so need no `finishPoll`.
void TmuxMonitorService::poll(bool hookChanged)
{
    // Once the process quits, no poll begins: the quit would wait for its commands.
    if (m_state.isPolling || ProcessQuit::hasBegun())
        return;
    // A pin cannot be honoured without tmux, so it is dropped before the result goes out.
    if (!m_state.tmuxAvailable) {
        if (m_sink->tmuxProject().tmuxPinnedPaneID)
            m_sink->clearTmuxPinnedPane();
        m_sink->applyTmuxPollResult(TmuxPanePoll::tmuxNotAvailableResult(Date::now()));
        return;
    }

    // A pinned pane is asked for directly; the hook file speaks of another one.
    const std::optional<QString> pinnedPaneID = m_sink->tmuxProject().tmuxPinnedPaneID;
    // Stays empty while a pane is pinned, which makes `pollWithHookFile` fall back at once and
    // leads to the pinned query.
    std::optional<QString> hookPath;
    if (!pinnedPaneID) {
        hookPath = HookContext::selectActiveHookContextPath();
        if (hookPath && hookChanged) {
            // The watcher saw it change: read it, even when its time stamp did not move
            // (two rewrites within one tick of the file system's clock).
            FocusTrace::appendFocusTrace(QStringLiteral("poll continue reason=hook-changed hook=") + *hookPath
                                         + QStringLiteral(" pinned=-"));
        } else if (hookPath && m_state.lastHookMtime) {
            const Date now = Date::now();
            const TmuxPanePoll::HookFileGateDecision decision =
                TmuxPanePoll::gateHookFile(fileModificationDate(*hookPath), m_state.lastHookMtime,
                                           m_state.lastStaleHookValidationAt,
                                           m_pollingProfile.staleHookValidationInterval, now);
            switch (decision.gate) {
            case TmuxPanePoll::HookFileGate::poll:
                break;
            case TmuxPanePoll::HookFileGate::skipFresh:
            case TmuxPanePoll::HookFileGate::skipThrottled:
                FocusTrace::appendFocusTrace(TmuxPanePoll::hookGateTraceLine(decision.gate, *hookPath, decision.age));
                return;
            case TmuxPanePoll::HookFileGate::validate:
                // Recorded before the check runs, so a check that fails is throttled just like one
                // that succeeds.
                m_state.lastStaleHookValidationAt = now;
                FocusTrace::appendFocusTrace(TmuxPanePoll::hookGateTraceLine(decision.gate, *hookPath, decision.age));
                break;
            }
        }
    }

    // Raised before the work is handed over, so a timer or watcher firing meanwhile finds the poll
    // under way.
    m_state.isPolling = true;
    const std::optional<Date> cachedMtime = hookChanged ? std::nullopt : m_state.lastHookMtime;
    // Copies taken now serve both halves; the first lambda captures these and the runner but not
    // `this`, and so does not reach into `m_state` from the background.
    const std::optional<QString> previousPaneToken = m_state.lastPaneToken;
    const std::optional<QString> preferredTTY = m_state.lastClientTTY;
    const std::optional<QString> preferredPaneID = HookContext::paneID(previousPaneToken);
    const bool resolvesWithLiveTmux = m_pollingProfile.resolvesHookSnapshotsWithLiveTmux;
    m_work.run(
        [run = m_run, hookPath, cachedMtime, previousPaneToken, resolvesWithLiveTmux] {
            return TmuxPanePoll::pollWithHookFile(hookPath, cachedMtime, previousPaneToken, resolvesWithLiveTmux,
                                                  Date::now(), run);
        },
        [this, previousPaneToken, pinnedPaneID, preferredTTY, preferredPaneID](const HookPollOutcome &outcome) {
            // Each case must lead to `finishPoll`: directly, through the member
            // `applyPollSnapshot`, or at the end of the second half.
            switch (outcome.kind) {
            case HookPollOutcome::Kind::unchanged:
                FocusTrace::appendFocusTrace(QStringLiteral("poll unchanged source=hook"));
                finishPoll();
                return;
            case HookPollOutcome::Kind::hookResult:
                applyPollSnapshot(outcome.snapshot->poll, previousPaneToken, pinnedPaneID, outcome.mtime);
                return;
            case HookPollOutcome::Kind::fallback:
                // The poll's second half is a poll begun too.
                if (ProcessQuit::hasBegun()) {
                    finishPoll();
                    return;
                }
                // `isPolling` is still raised here, so no other poll can slip in between the
                // halves and change the state they are compared with.
                m_work.run(
                    [run = m_run, previousPaneToken, pinnedPaneID, preferredTTY, preferredPaneID] {
                        return TmuxPanePoll::buildPollResult(previousPaneToken, pinnedPaneID, preferredTTY,
                                                             preferredPaneID, Date::now(), run);
                    },
                    [this, previousPaneToken, pinnedPaneID](const BuiltPollSnapshot &snapshot) {
                        // No time is passed, since this answer came from tmux and not from the
                        // hook file.
                        applyPollSnapshot(snapshot, previousPaneToken, pinnedPaneID, std::nullopt);
                    });
                return;
            }
        });
}

// The last stage of both halves: update the bookkeeping, hand the result to the sink, refresh
// dependent data, then end the poll.
void TmuxMonitorService::applyPollSnapshot(const BuiltPollSnapshot &snapshot,
                                           const std::optional<QString> &previousPaneToken,
                                           const std::optional<QString> &pinnedPaneID,
                                           const std::optional<Date> &hookMtime)
{
    const TmuxPanePoll::AppliedPoll applied =
        TmuxPanePoll::applyPollSnapshot(m_state, snapshot, previousPaneToken, hookMtime, Date::now());
    // The pinned pane is gone.
    if (pinnedPaneID && !applied.result.pane && m_sink->tmuxProject().tmuxPinnedPaneID)
        m_sink->clearTmuxPinnedPane();
    // The setup screen empties the store behind the monitor's back: the pane it gets back
    // is new to the store, though not to the monitor.
    const bool storeRegainsPane = applied.result.pane && !m_sink->tmuxProject().tmuxFocusedPane;
    // `storeRegainsPane` has to be worked out before this call, because the result handed over
    // here carries the pane whose absence it tests.
    m_sink->applyTmuxPollResult(applied.result);
    // The moment the store took in a new pane, for measuring how quickly focus follows.
    if (applied.paneChanged && FocusTrace::focusTraceEnabled()) {
        FocusTrace::appendFocusTrace(QStringLiteral("poll result stage=applied pane=")
                                     + (applied.result.pane ? applied.result.pane->paneID : QStringLiteral("-")));
    }
    // Comes after the sink has the result, so the refreshes start with the new pane in place.
    // Profiles that leave expensive data out of pane changes skip both.
    if ((applied.paneChanged || storeRegainsPane) && m_pollingProfile.refreshesExpensiveDataOnPaneChange) {
        refreshGitData();
        refreshSessionPanes();
    }
    // Stays last because it may start the next poll at once, which reads the state updated above.
    finishPoll();
}

} // namespace qm
