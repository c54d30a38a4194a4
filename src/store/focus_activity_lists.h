#pragma once

// The short activity lists a focus snapshot carries: recent tool calls, changed files
// with their line counts, commits, development processes and agent goals. The focus
// history tells what started, stopped or changed by comparing the ids of two
// snapshots' entries (and, for a changed file, its line counts), so each id must stay
// the same for the same thing.

#include "models/agent_context_models.h"
#include "models/focus_activity.h"
#include "models/tmux_models.h"

#include <QtCore/QHash>
#include <QtCore/QList>

namespace qm {

inline constexpr qsizetype focusToolActivityLimit = 16;
inline constexpr qsizetype focusGitActivityLimit = 24;
inline constexpr qsizetype focusCommitActivityLimit = 20;
inline constexpr qsizetype focusProcessActivityLimit = 12;
inline constexpr qsizetype focusGoalActivityLimit = 12;

// The first 16 tool calls, in stored order.
QList<FocusToolActivity> focusToolActivities(const QList<ToolCallTimelineEntry> &timeline);
// The first 24 changed files, with line counts from the diff stats.
QList<FocusGitActivity> focusGitActivities(const QList<GitStatusEntry> &statusEntries,
                                           const QList<GitDiffStatEntry> &diffStats);
// Commits of the first 20 history lines, without the graph drawing.
QList<FocusCommitActivity> focusCommitActivities(const QStringList &gitHistory);
// The first 12 processes that belong to the project; the others are not its activity.
QList<FocusProcessActivity> focusProcessActivities(const QList<DevProcessEntry> &processes);
// The goals and goal histories of the three agents' sessions, newest first, each id once.
QList<FocusGoalActivity> focusGoalActivities(const std::optional<AgentTranscriptSummary> &codex,
                                             const std::optional<AgentTranscriptSummary> &claude,
                                             const std::optional<AgentTranscriptSummary> &openCode);

// Diff stats by file name; a file listed more than once gets the sums of its counts.
QHash<QString, GitDiffStatEntry> gitDiffStatsByFile(const QList<GitDiffStatEntry> &stats);

} // namespace qm
