#pragma once

// The pane poll: which tmux pane has the user's focus and which project lies behind it.
// The hook-context file that the managed tmux hooks rewrite is trusted first; without
// a usable one, or while a pane is pinned, tmux itself is asked. The functions that run
// commands or read files block and belong on a background thread; the bookkeeping
// ones belong on the main thread.

#include "base/date.h"
#include "models/tmux_models.h"
#include "probes/command_runner.h"
#include "tmux/tmux_monitor_state.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// A pane poll's result and the tmux client the pane was seen through.
struct BuiltPollSnapshot {
    TmuxPollResult result;
    std::optional<QString> clientTTY;
};

// A result built from the hook-context file, with the hook event that wrote it.
struct HookSnapshot {
    BuiltPollSnapshot poll;
    std::optional<QString> eventName;
};

struct HookPollOutcome {
    enum class Kind {
        hookResult, // `snapshot` and `mtime` hold the result and the file's modification time
        unchanged,  // the file last applied, still fresh: nothing to do
        fallback,   // the file cannot be used: ask tmux
    };
    Kind kind = Kind::fallback;
    std::optional<HookSnapshot> snapshot;
    std::optional<Date> mtime;
};

namespace TmuxPanePoll {

// A hook-context file written at most this many seconds ago is trusted as it is.
inline constexpr double freshHookAge = 2;
// Results in a row without a pane after which the last pane's project data is dropped.
inline constexpr int staleContextNoPanePolls = 5;

// What each poll answers when tmux was not found at start.
TmuxPollResult tmuxNotAvailableResult(Date now);
// What a poll answers when tmux shows no pane.
TmuxPollResult noPaneResult(Date now);

// What the poll does with the hook-context file before starting any work.
enum class HookFileGate {
    poll,          // changed, unreadable or never applied: poll
    skipFresh,     // unchanged and fresh: nothing to do
    skipThrottled, // unchanged and stale, but checked again recently: nothing to do
    validate,      // unchanged and stale: check it again now
};
struct HookFileGateDecision {
    HookFileGate gate = HookFileGate::poll;
    double age = 0; // seconds since the file was written; meaningful unless `poll`
};
HookFileGateDecision gateHookFile(const std::optional<Date> &fileMtime, const std::optional<Date> &lastHookMtime,
                                  const std::optional<Date> &lastStaleHookValidationAt,
                                  double staleHookValidationInterval, Date now);

// "poll skip reason=hook-unchanged-fresh hook=<path> age=1.50s pinned=-" and its kin.
QString hookGateTraceLine(HookFileGate gate, const QString &hookPath, double age);

// Reads the hook-context file (when there is one) and turns it into a result, or says
// that it is unchanged and fresh, or that tmux must be asked. With
// `resolvesHookSnapshotsWithLiveTmux` the file's pane is confirmed with tmux first; a
// changed file whose pane tmux does not confirm is used as written, a stale one is not.
HookPollOutcome pollWithHookFile(const std::optional<QString> &hookPath, const std::optional<Date> &cachedMtime,
                                 const std::optional<QString> &previousPaneToken,
                                 bool resolvesHookSnapshotsWithLiveTmux, Date now,
                                 const CommandRunner &run = runCommand);

// Asks tmux: the pinned pane when there is one, else the attached client that the
// user is taken to be in, else the pane tmux considers current.
BuiltPollSnapshot buildPollResult(const std::optional<QString> &previousPaneToken,
                                  const std::optional<QString> &targetPaneID,
                                  const std::optional<QString> &preferredTTY,
                                  const std::optional<QString> &preferredPaneID, Date now,
                                  const CommandRunner &run = runCommand);

// The result for one pane. Only a pane whose token differs from `previousPaneToken`
// costs a git lookup, which adds the roots and the project's name to the status line.
TmuxPollResult buildResult(const TmuxPaneContext &pane, const std::optional<QString> &tty, const QString &source,
                           const std::optional<QString> &previousPaneToken, Date now,
                           const CommandRunner &run = runCommand);

// The bookkeeping of an applied poll, in `state`; returns the result to hand to the
// store (with `clearStaleContext` raised from the fifth pane-less result in a row) and
// whether the pane changed.
struct AppliedPoll {
    TmuxPollResult result;
    bool paneChanged = false;
};
AppliedPoll applyPollSnapshot(TmuxMonitorState &state, const BuiltPollSnapshot &snapshot,
                              const std::optional<QString> &previousPaneToken, const std::optional<Date> &hookMtime,
                              Date now);

// Keeps the git and file-tree bookkeeping in step with the pane: a new pane gets its
// git data and file tree afresh.
void handlePaneTransition(TmuxMonitorState &state, const TmuxPollResult &result, bool paneChanged);

} // namespace TmuxPanePoll

} // namespace qm
