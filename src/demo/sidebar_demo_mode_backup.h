/*
 * Builds two value records from one macro list of sidebar fields: the full record with every
 * listed field, and a smaller one with the WRITABLE fields alone. A user of the list passes two
 * macros, one applied to each kind of entry, and so decides per expansion what a field turns into.
 * The full record hands the smaller one out with writableModules() and takes it back with
 * setWritableModules(), both defined by expanding the same list. The count at the end is kept by
 * hand and compared with the list at compile time.
 */
#pragma once

// The 74 sidebar-store fields that demo mode replaces with example data: the copy of
// the live state it keeps while it is on, and (the same record) one data set.
//
// Listed once, in the store's declaration order, as X(enumerator, member, type): the
// 67 fields of the store's own state with STATE, the 7 writable-module fields (whose
// values the writable stores publish) with WRITABLE. The store checks each STATE type
// against its field, so the list and the store cannot drift apart.

#include "base/date.h"
#include "models/agent_context_models.h"
#include "models/agent_editable_module_models.h"
#include "models/claude_desktop_window_context.h"
#include "models/codex_window_context.h"
#include "models/command_staging_models.h"
#include "models/daily_project_activity_record.h"
#include "models/global_git_activity.h"
#include "models/global_project_activity_summary.h"
#include "models/project_checklist_models.h"
#include "models/session_focus_summary.h"
#include "models/sidebar_dashboard_models.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"
#include "models/t3_code_window_context.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <optional>

namespace qm {

// To add a field, add one entry here and raise sidebarDemoModeFieldCount by one; members, copies
// and comparisons follow from the expansions. Changing an entry from STATE to WRITABLE keeps the
// count but also puts the field into SidebarDemoModeWritableModules and its two copy functions.
// The type comes last and is taken as variadic arguments, so a type with a comma in it would still
// arrive whole. Each line but the last must end in a backslash, and a line comment between entries
// would swallow the rest of the list, since lines are joined before comments are removed.
#define QM_SIDEBAR_DEMO_MODE_FIELDS(STATE, WRITABLE)                                                                   \
    STATE(Statuses, statuses, QList<StatusItem>)                                                                       \
    STATE(Tasks, tasks, QList<TaskItem>)                                                                               \
    STATE(RecentActivity, recentActivity, QList<ActivityItem>)                                                         \
    STATE(QuickNote, quickNote, QString)                                                                               \
    STATE(LastSyncDate, lastSyncDate, Date)                                                                            \
    STATE(TmuxPinnedPaneID, tmuxPinnedPaneID, std::optional<QString>)                                                  \
    STATE(TmuxFocusedPane, tmuxFocusedPane, std::optional<TmuxPaneContext>)                                            \
    STATE(IsClaudeDesktopFrontmost, isClaudeDesktopFrontmost, bool)                                                    \
    STATE(ClaudeDesktopFocusedWindow, claudeDesktopFocusedWindow, std::optional<ClaudeDesktopWindowContext>)           \
    STATE(ClaudeDesktopFocusStatusText, claudeDesktopFocusStatusText, QString)                                         \
    STATE(ClaudeDesktopResolverStatusText, claudeDesktopResolverStatusText, QString)                                   \
    STATE(IsCodexFrontmost, isCodexFrontmost, bool)                                                                    \
    STATE(CodexFocusedWindow, codexFocusedWindow, std::optional<CodexWindowContext>)                                   \
    STATE(CodexAccessibilityTrusted, codexAccessibilityTrusted, bool)                                                  \
    STATE(CodexFocusStatusText, codexFocusStatusText, QString)                                                         \
    STATE(CodexResolverStatusText, codexResolverStatusText, QString)                                                   \
    STATE(IsT3CodeFrontmost, isT3CodeFrontmost, bool)                                                                  \
    STATE(T3CodeFocusedWindow, t3CodeFocusedWindow, std::optional<T3CodeWindowContext>)                                \
    STATE(T3CodeFocusStatusText, t3CodeFocusStatusText, QString)                                                       \
    STATE(T3CodeResolverStatusText, t3CodeResolverStatusText, QString)                                                 \
    STATE(TmuxSessionPanes, tmuxSessionPanes, QList<SessionPaneEntry>)                                                 \
    STATE(TmuxFileTree, tmuxFileTree, QList<FileTreeEntry>)                                                            \
    STATE(TmuxGitHistory, tmuxGitHistory, QStringList)                                                                 \
    STATE(TmuxGitRootPath, tmuxGitRootPath, std::optional<QString>)                                                    \
    STATE(TmuxProjectRootPath, tmuxProjectRootPath, std::optional<QString>)                                            \
    STATE(TmuxEnvironment, tmuxEnvironment, QList<EnvironmentEntry>)                                                   \
    STATE(TmuxDependencies, tmuxDependencies, QList<DependencyEntry>)                                                  \
    STATE(TmuxGitStatusEntries, tmuxGitStatusEntries, QList<GitStatusEntry>)                                           \
    STATE(TmuxGitBranch, tmuxGitBranch, std::optional<QString>)                                                        \
    STATE(TmuxGitDiffSummary, tmuxGitDiffSummary, std::optional<QString>)                                              \
    STATE(TmuxGitDiffStats, tmuxGitDiffStats, QList<GitDiffStatEntry>)                                                 \
    STATE(TmuxGitWorktreeSnapshot, tmuxGitWorktreeSnapshot, std::optional<GitWorktreeSnapshot>)                        \
    STATE(TmuxListeningPorts, tmuxListeningPorts, QList<ListeningPortEntry>)                                           \
    STATE(TmuxDevProcesses, tmuxDevProcesses, QList<DevProcessEntry>)                                                  \
    STATE(TmuxRuntimes, tmuxRuntimes, QList<RuntimeEntry>)                                                             \
    STATE(TmuxGitDataProjectPath, tmuxGitDataProjectPath, std::optional<QString>)                                      \
    STATE(TmuxFileTreeProjectPath, tmuxFileTreeProjectPath, std::optional<QString>)                                    \
    STATE(TmuxProcessesProjectPath, tmuxProcessesProjectPath, std::optional<QString>)                                  \
    STATE(TmuxStatusText, tmuxStatusText, QString)                                                                     \
    STATE(TmuxDetectionSource, tmuxDetectionSource, std::optional<QString>)                                            \
    STATE(TmuxLastUpdatedAt, tmuxLastUpdatedAt, std::optional<Date>)                                                  \
    STATE(SinceLastFocusSummary, sinceLastFocusSummary, std::optional<SinceLastFocusSummary>)                          \
    STATE(SinceLastFocusHistory, sinceLastFocusHistory, QList<SinceLastFocusHistoryEntry>)                             \
    STATE(GlobalSessionFocusSummaries, globalSessionFocusSummaries, QList<SessionFocusSummary>)                        \
    STATE(GlobalGitActivityProjects, globalGitActivityProjects, QList<GlobalGitProjectActivity>)                       \
    STATE(GlobalGitRecentCommits, globalGitRecentCommits, QList<GlobalGitCommitActivity>)                              \
    STATE(GlobalDailyProjectActivities, globalDailyProjectActivities, QList<DailyProjectActivityRecord>)               \
    STATE(GlobalProjectActivities, globalProjectActivities, QList<GlobalProjectActivitySummary>)                       \
    STATE(GlobalGitStatusText, globalGitStatusText, QString)                                                           \
    STATE(GlobalGitIsRefreshing, globalGitIsRefreshing, bool)                                                          \
    STATE(GlobalGitLastUpdatedAt, globalGitLastUpdatedAt, std::optional<Date>)                                         \
    STATE(CompilerAPIStatusText, compilerAPIStatusText, QString)                                                       \
    STATE(CompilerAPIBaseURL, compilerAPIBaseURL, std::optional<QString>)                                              \
    WRITABLE(AgentEditableModuleRecords, agentEditableModuleRecords, QList<AgentEditableModuleRecord>)                 \
    WRITABLE(SelectedAgentEditableModuleID, selectedAgentEditableModuleID, std::optional<QUuid>)                       \
    WRITABLE(AgentEditableModuleRecord, agentEditableModuleRecord, std::optional<AgentEditableModuleRecord>)           \
    WRITABLE(AgentEditableModuleAuditEntries, agentEditableModuleAuditEntries, QList<AgentEditableModuleAuditEntry>)   \
    WRITABLE(ShouldPromptForRepoLocalStateApproval, shouldPromptForRepoLocalStateApproval, bool)                       \
    WRITABLE(ProjectChecklistItems, projectChecklistItems, QList<ProjectChecklistItem>)                                \
    WRITABLE(CommandStagingItems, commandStagingItems, QList<CommandStagingItem>)                                      \
    STATE(AgentSkills, agentSkills, QList<AgentSkillEntry>)                                                            \
    STATE(AgentSkillsStatusText, agentSkillsStatusText, QString)                                                       \
    STATE(ClaudeTranscriptSummary, claudeTranscriptSummary, std::optional<AgentTranscriptSummary>)                     \
    STATE(ClaudeStatusText, claudeStatusText, QString)                                                                 \
    STATE(CodexTranscriptSummary, codexTranscriptSummary, std::optional<AgentTranscriptSummary>)                       \
    STATE(CodexStatusText, codexStatusText, QString)                                                                   \
    STATE(OpenCodeTranscriptSummary, openCodeTranscriptSummary, std::optional<AgentTranscriptSummary>)                 \
    STATE(OpenCodeStatusText, openCodeStatusText, QString)                                                             \
    STATE(ToolCallTimeline, toolCallTimeline, QList<ToolCallTimelineEntry>)                                            \
    STATE(ToolCallTimelineStatusText, toolCallTimelineStatusText, QString)                                             \
    STATE(AgentTodoItems, agentTodoItems, QList<AgentTodoItem>)                                                        \
    STATE(AgentTodoStatusText, agentTodoStatusText, QString)                                                           \
    STATE(AgentCLIConfig, agentCLIConfig, std::optional<AgentCLIConfig>)                                               \
    STATE(AgentContextLastUpdatedAt, agentContextLastUpdatedAt, std::optional<Date>)                                   \
    STATE(TimelineEvents, timelineEvents, QList<TimelineEvent>)

// Drops an entry: passed as STATE it leaves the WRITABLE fields alone. It is undefined again below
// the records, and the source file defines its own for the copy functions.
#define QM_DEMO_MODE_IGNORE_FIELD(name, member, ...)
// Turns an entry into a member declaration with its own semicolon, so the expansions below need
// none. For QuickNote it yields "QString quickNote{};". The braces matter for the bool fields,
// which would otherwise be indeterminate in a default-initialised record; with them they start
// false, the optionals start empty and the lists and strings have no content. The enumerator name
// is not used.
#define QM_DEMO_MODE_FIELD_MEMBER(name, member, ...) __VA_ARGS__ member{};

// The writable-module part: what the Agent Brief, next-action and staging modules show.
struct SidebarDemoModeWritableModules {
    // The seven WRITABLE entries become members under the same names and types as in the full
    // record. The copy functions rely on that: they assign by member name, with the same token on
    // both sides.
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_IGNORE_FIELD, QM_DEMO_MODE_FIELD_MEMBER)

    bool operator==(const SidebarDemoModeWritableModules &) const = default;
};

// Holds every listed field by value, so one object can carry a whole state without referring back
// to where it came from. The writable part is not a nested object: its seven fields lie between
// the others, and writableModules() gathers copies of them while the record itself stays
// unchanged. Setting a record's writable modules to what it just returned therefore leaves it
// equal to what it was.
struct SidebarDemoModeBackup {
    // The same macro serves both kinds, so members are declared in list order with the WRITABLE
    // ones in their listed place, between compilerAPIBaseURL and agentSkills. Initialisation and
    // comparison follow that order too, so reordering the list reorders them as well.
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_FIELD_MEMBER, QM_DEMO_MODE_FIELD_MEMBER)

    SidebarDemoModeWritableModules writableModules() const;
    // Replaces all seven writable fields at once and touches no STATE field. An empty optional or
    // list in the argument clears the field; it does not mean "keep the old value". The argument
    // is taken by value and its members are moved on, so a caller that passes a temporary or moves
    // its object in pays for no deep copy.
    void setWritableModules(SidebarDemoModeWritableModules modules);

    // Compares every listed field, timestamps included, so two data sets built for different times
    // differ even when their texts agree. Each field type needs its own equality operator: without
    // one the defaulted operator becomes deleted, and code that compares two records stops
    // compiling.
    bool operator==(const SidebarDemoModeBackup &) const = default;
};

#undef QM_DEMO_MODE_IGNORE_FIELD
#undef QM_DEMO_MODE_FIELD_MEMBER

// The number of entries of both kinds together, 68 STATE plus 7 WRITABLE. It is written out, not
// computed from the list, so that an entry added or dropped by accident fails the static_assert in
// the source file until this number is changed on purpose. The check sees only the total: swapping
// one entry for another passes it.
inline constexpr int sidebarDemoModeFieldCount = 75;

} // namespace qm
