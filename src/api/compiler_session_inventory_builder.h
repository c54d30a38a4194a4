#pragma once

// The session inventory: the tmux panes that run a coding agent, with their project,
// agent and focus recency. The inputs are copied from the store on the main thread;
// the build runs on a request thread, because when the store knows no agent pane it
// asks tmux and the process table itself (each command bounded by 2.5 s).

#include "models/compiler_session_inventory_models.h"
#include "models/session_focus_summary.h"
#include "models/tmux_models.h"
#include "probes/command_runner.h"
#include "probes/process_snapshot.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

struct SidebarStoreState;

struct CompilerSessionInventorySnapshot {
    QList<SessionPaneEntry> panes;
    QList<SessionFocusSummary> focusSummaries;
    // The focused tmux pane as the tmux monitor last reported it.
    std::optional<QString> currentPaneID;
    // Where live panes come from when the store knows no agent pane; absent means
    // `CompilerSessionInventoryBuilder::loadLiveSessionPanes()`.
    std::function<QList<SessionPaneEntry>()> livePaneLoader;

    // From the store's session panes, focus summaries and focused pane.
    static CompilerSessionInventorySnapshot fromState(const SidebarStoreState &state);
};

namespace CompilerSessionInventoryBuilder {

inline constexpr double commandTimeout = 2.5;
inline constexpr double recentFocusSeconds = 1800;

// The tmux format of `list-panes -a`, seven fields joined by "|".
QString livePaneFormat();

// The panes that become sessions: the store's agent panes; without any, the live
// agent panes; without any either, every live pane.
QList<SessionPaneEntry> sessionPanes(const CompilerSessionInventorySnapshot &snapshot);
// The ordered sessions: the current one first, then by latest focus, then the
// never-focused ones by label.
QList<CompilerSessionInventory> build(const CompilerSessionInventorySnapshot &snapshot, Date now = Date::now());

// Every pane of the running tmux server with its agent, ordered by session, window,
// pane and id; empty when tmux cannot be asked. Blocks while tmux and ps run.
QList<SessionPaneEntry> loadLiveSessionPanes(const CommandRunner &run = runCommand);
// One `list-panes` line; nullopt for fewer than seven fields.
std::optional<SessionPaneEntry> parseLivePaneLine(QStringView line, const std::optional<ProcessSnapshot> &processes);

// The pane's command names the agent, else the first descendant of its process (children
// before grandchildren, ps order among siblings) that names one; `unknown` otherwise.
DetectedBinary detectBinary(QStringView command, std::optional<qint32> pid,
                            const std::optional<ProcessSnapshot> &processes);

// The inventory's command outcome: a time-out is exit code 124 and a failed launch
// exit code 1, both with no output.
struct CommandOutcome {
    int exitCode = 0;
    QString stdout;
    bool operator==(const CommandOutcome &) const = default;
};
CommandOutcome runCommand(const QStringList &arguments, double timeout, const CommandRunner &run = qm::runCommand);

} // namespace CompilerSessionInventoryBuilder

// "current"; else "recent" when focus began at most 30 minutes before `now` (or lies
// ahead of it); else "background" when the pane was ever focused; else "untracked".
QString compilerFocusState(bool isCurrent, const std::optional<Date> &lastFocusedAt,
                           const std::optional<Date> &lastUnfocusedAt, Date now);
// The path's last component ("/work/api/" gives "api"); a path of only slashes, or the
// empty path, stays as it is.
QString compilerProjectName(const QString &path);
// The later of the two, or the one present.
std::optional<Date> latestCompilerActivity(const std::optional<Date> &a, const std::optional<Date> &b);

} // namespace qm
