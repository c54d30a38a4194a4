#pragma once

// The observed fields of the sidebar store as one plain record, and the list that
// names each of them once: it makes the `SidebarStoreField` enumeration, the link from
// each enumerator to its member, and the names used in messages. Pure logic of the
// store (focus arbitration, status tiles, layout) reads this record, so it can be
// tested without a store.

#include "models/agent_context_models.h"
#include "models/claude_desktop_window_context.h"
#include "models/codex_window_context.h"
#include "models/daily_project_activity_record.h"
#include "models/global_git_activity.h"
#include "models/global_project_activity_summary.h"
#include "models/session_focus_summary.h"
#include "models/sidebar_dashboard_models.h"
#include "models/sidebar_demo_mode.h"
#include "models/sidebar_module_id.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"
#include "models/t3_code_window_context.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <type_traits>
#include <utility>

namespace qm {

// Values right after construction, where the store does not set them from its
// construction arguments or the clock.
struct SidebarStoreState {
    // --- Tmux and project probes (the tmux monitor, through applyTmuxPollResult) ---
    std::optional<QString> tmuxPinnedPaneID;
    qint64 tmuxFileTreeRefreshToken = 0;
    std::optional<TmuxPaneContext> tmuxFocusedPane;
    QList<SessionPaneEntry> tmuxSessionPanes;
    QList<FileTreeEntry> tmuxFileTree;
    QStringList tmuxGitHistory;
    std::optional<QString> tmuxGitRootPath;
    std::optional<QString> tmuxProjectRootPath;
    QList<EnvironmentEntry> tmuxEnvironment;
    QList<DependencyEntry> tmuxDependencies;
    QList<GitStatusEntry> tmuxGitStatusEntries;
    std::optional<QString> tmuxGitBranch;
    std::optional<QString> tmuxGitDiffSummary;
    QList<GitDiffStatEntry> tmuxGitDiffStats;
    // Compared without its updatedAt.
    std::optional<GitWorktreeSnapshot> tmuxGitWorktreeSnapshot;
    QList<ListeningPortEntry> tmuxListeningPorts;
    QList<DevProcessEntry> tmuxDevProcesses;
    QList<RuntimeEntry> tmuxRuntimes;
    QString tmuxStatusText = QStringLiteral("Waiting for tmux focus...");
    std::optional<QString> tmuxDetectionSource;
    std::optional<Date> tmuxLastUpdatedAt;

    // --- Desktop agent focus ---
    bool isClaudeDesktopFrontmost = false;
    std::optional<ClaudeDesktopWindowContext> claudeDesktopFocusedWindow;
    QString claudeDesktopFocusStatusText = QStringLiteral("Waiting for Claude Desktop focus...");
    QString claudeDesktopResolverStatusText = QStringLiteral("Waiting for Claude Desktop foreground");
    bool isCodexFrontmost = false;
    std::optional<CodexWindowContext> codexFocusedWindow;
    std::optional<CodexWindowContext> lastCodexFocusedWindow;
    std::optional<QString> lastCodexResolverStatusText;
    std::optional<Date> lastCodexFocusUpdatedAt;
    std::optional<QString> lastCodexFocusEnteredBecause;
    std::optional<CodexWindowContext> lastInteractiveCodexFocusedWindow;
    std::optional<QString> lastInteractiveCodexResolverStatusText;
    std::optional<Date> lastInteractiveCodexFocusUpdatedAt;
    std::optional<QString> lastInteractiveCodexFocusEnteredBecause;
    bool codexAccessibilityTrusted = false;
    QString codexFocusStatusText = QStringLiteral("Waiting for Codex focus...");
    QString codexResolverStatusText = QStringLiteral("Waiting for Codex desktop...");
    bool isT3CodeFrontmost = false;
    std::optional<T3CodeWindowContext> t3CodeFocusedWindow;
    QString t3CodeFocusStatusText = QStringLiteral("Waiting for T3 Code focus...");
    QString t3CodeResolverStatusText = QStringLiteral("Waiting for T3 Code desktop...");

    // --- Agent context ---
    QList<AgentSkillEntry> agentSkills;
    QString agentSkillsStatusText = QStringLiteral("Loading skills...");
    std::optional<AgentTranscriptSummary> claudeTranscriptSummary;
    QString claudeStatusText = QStringLiteral("Waiting for project context...");
    std::optional<AgentTranscriptSummary> codexTranscriptSummary;
    QString codexStatusText = QStringLiteral("Waiting for project context...");
    std::optional<AgentTranscriptSummary> openCodeTranscriptSummary;
    QString openCodeStatusText = QStringLiteral("Waiting for project context...");
    QList<ToolCallTimelineEntry> toolCallTimeline;
    QString toolCallTimelineStatusText = QStringLiteral("Waiting for tool activity...");
    QList<AgentTodoItem> agentTodoItems;
    QString agentTodoStatusText = QStringLiteral("Waiting for agent todo...");
    std::optional<AgentCLIConfig> agentCLIConfig;
    std::optional<Date> agentContextLastUpdatedAt;

    // --- Focus tracking and since-last-focus ---
    std::optional<SinceLastFocusSummary> sinceLastFocusSummary;
    QList<SinceLastFocusHistoryEntry> sinceLastFocusHistory;
    bool isUserIdle = false;

    // --- Cross-project activity ---
    QList<SessionFocusSummary> globalSessionFocusSummaries;
    QList<GlobalGitProjectActivity> globalGitActivityProjects;
    QList<GlobalGitCommitActivity> globalGitRecentCommits;
    QList<DailyProjectActivityRecord> globalDailyProjectActivities;
    QList<GlobalProjectActivitySummary> globalProjectActivities;
    QString globalGitStatusText = QStringLiteral("Waiting for repositories...");
    bool globalGitIsRefreshing = false;
    std::optional<Date> globalGitLastUpdatedAt;
    GlobalGitActivityDateRange globalGitActivityDateRange; // today, set at construction
    QString globalGitActivityDateRangeLabel = QStringLiteral("today");
    QSet<QString> hiddenGlobalProjectActivityPaths; // standardised paths
    std::optional<Date> lastGlobalSessionFocusSummarySyncAt;
    std::optional<Date> lastGlobalGitActivityRefreshRequestAt;
    std::optional<Date> lastGlobalProjectActivityRecomputeAt;

    // --- Module layout and file tree ---
    bool usePerProjectModules = false;
    QList<SidebarModuleID> globalModuleOrder = defaultSidebarModuleOrder();
    QMap<QString, QList<SidebarModuleID>> modulesByProjectPath;
    QMap<QString, QMap<QString, qint64>> moduleFontOffsetsByProjectPath;
    QMap<QString, qint64> globalModuleFontOffsetsByID;
    QMap<QString, double> moduleHeightsByID;
    QSet<QString> userAdjustedModuleHeightIDs;
    QMap<QString, SidebarModuleDisplayMode> moduleDisplayModesByID;
    QSet<QString> expandedDirectories;

    // --- Panel sizes, in points; neither clamped nor rounded here ---
    double sidebarWidth = 400;
    double leftSidebarWidth = 400;
    double rightSidebarWidth = 400;
    double bottomSidebarHeight = 400;

    // --- Demo mode ---
    bool isDemoModeEnabled = false;
    SidebarDemoModeScenario demoModeScenario = SidebarDemoModeScenario::launch;

    // --- Compiler API ---
    QString compilerAPIStatusText = QStringLiteral("Stopped");
    std::optional<QString> compilerAPIBaseURL;

    // --- Status tiles, tasks and activity timeline (newest first) ---
    QList<StatusItem> statuses;
    QList<TaskItem> tasks;
    QList<ActivityItem> recentActivity;
    QString quickNote;
    QString pendingTaskTitle;
    Date lastSyncDate;
    QList<TimelineEvent> timelineEvents;
};

// Every field of SidebarStoreState: X(enumerator, member).
#define QM_SIDEBAR_STORE_STATE_FIELDS(X)                                                                               \
    X(TmuxPinnedPaneID, tmuxPinnedPaneID)                                                                              \
    X(TmuxFileTreeRefreshToken, tmuxFileTreeRefreshToken)                                                              \
    X(TmuxFocusedPane, tmuxFocusedPane)                                                                                \
    X(TmuxSessionPanes, tmuxSessionPanes)                                                                              \
    X(TmuxFileTree, tmuxFileTree)                                                                                      \
    X(TmuxGitHistory, tmuxGitHistory)                                                                                  \
    X(TmuxGitRootPath, tmuxGitRootPath)                                                                                \
    X(TmuxProjectRootPath, tmuxProjectRootPath)                                                                        \
    X(TmuxEnvironment, tmuxEnvironment)                                                                                \
    X(TmuxDependencies, tmuxDependencies)                                                                              \
    X(TmuxGitStatusEntries, tmuxGitStatusEntries)                                                                      \
    X(TmuxGitBranch, tmuxGitBranch)                                                                                    \
    X(TmuxGitDiffSummary, tmuxGitDiffSummary)                                                                          \
    X(TmuxGitDiffStats, tmuxGitDiffStats)                                                                              \
    X(TmuxGitWorktreeSnapshot, tmuxGitWorktreeSnapshot)                                                                \
    X(TmuxListeningPorts, tmuxListeningPorts)                                                                          \
    X(TmuxDevProcesses, tmuxDevProcesses)                                                                              \
    X(TmuxRuntimes, tmuxRuntimes)                                                                                      \
    X(TmuxStatusText, tmuxStatusText)                                                                                  \
    X(TmuxDetectionSource, tmuxDetectionSource)                                                                        \
    X(TmuxLastUpdatedAt, tmuxLastUpdatedAt)                                                                            \
    X(IsClaudeDesktopFrontmost, isClaudeDesktopFrontmost)                                                              \
    X(ClaudeDesktopFocusedWindow, claudeDesktopFocusedWindow)                                                          \
    X(ClaudeDesktopFocusStatusText, claudeDesktopFocusStatusText)                                                      \
    X(ClaudeDesktopResolverStatusText, claudeDesktopResolverStatusText)                                                \
    X(IsCodexFrontmost, isCodexFrontmost)                                                                              \
    X(CodexFocusedWindow, codexFocusedWindow)                                                                          \
    X(LastCodexFocusedWindow, lastCodexFocusedWindow)                                                                  \
    X(LastCodexResolverStatusText, lastCodexResolverStatusText)                                                        \
    X(LastCodexFocusUpdatedAt, lastCodexFocusUpdatedAt)                                                                \
    X(LastCodexFocusEnteredBecause, lastCodexFocusEnteredBecause)                                                      \
    X(LastInteractiveCodexFocusedWindow, lastInteractiveCodexFocusedWindow)                                            \
    X(LastInteractiveCodexResolverStatusText, lastInteractiveCodexResolverStatusText)                                  \
    X(LastInteractiveCodexFocusUpdatedAt, lastInteractiveCodexFocusUpdatedAt)                                          \
    X(LastInteractiveCodexFocusEnteredBecause, lastInteractiveCodexFocusEnteredBecause)                                \
    X(CodexAccessibilityTrusted, codexAccessibilityTrusted)                                                            \
    X(CodexFocusStatusText, codexFocusStatusText)                                                                      \
    X(CodexResolverStatusText, codexResolverStatusText)                                                                \
    X(IsT3CodeFrontmost, isT3CodeFrontmost)                                                                            \
    X(T3CodeFocusedWindow, t3CodeFocusedWindow)                                                                        \
    X(T3CodeFocusStatusText, t3CodeFocusStatusText)                                                                    \
    X(T3CodeResolverStatusText, t3CodeResolverStatusText)                                                              \
    X(AgentSkills, agentSkills)                                                                                        \
    X(AgentSkillsStatusText, agentSkillsStatusText)                                                                    \
    X(ClaudeTranscriptSummary, claudeTranscriptSummary)                                                                \
    X(ClaudeStatusText, claudeStatusText)                                                                              \
    X(CodexTranscriptSummary, codexTranscriptSummary)                                                                  \
    X(CodexStatusText, codexStatusText)                                                                                \
    X(OpenCodeTranscriptSummary, openCodeTranscriptSummary)                                                            \
    X(OpenCodeStatusText, openCodeStatusText)                                                                          \
    X(ToolCallTimeline, toolCallTimeline)                                                                              \
    X(ToolCallTimelineStatusText, toolCallTimelineStatusText)                                                          \
    X(AgentTodoItems, agentTodoItems)                                                                                  \
    X(AgentTodoStatusText, agentTodoStatusText)                                                                        \
    X(AgentCLIConfig, agentCLIConfig)                                                                                  \
    X(AgentContextLastUpdatedAt, agentContextLastUpdatedAt)                                                            \
    X(SinceLastFocusSummary, sinceLastFocusSummary)                                                                    \
    X(SinceLastFocusHistory, sinceLastFocusHistory)                                                                    \
    X(IsUserIdle, isUserIdle)                                                                                          \
    X(GlobalSessionFocusSummaries, globalSessionFocusSummaries)                                                        \
    X(GlobalGitActivityProjects, globalGitActivityProjects)                                                            \
    X(GlobalGitRecentCommits, globalGitRecentCommits)                                                                  \
    X(GlobalDailyProjectActivities, globalDailyProjectActivities)                                                      \
    X(GlobalProjectActivities, globalProjectActivities)                                                                \
    X(GlobalGitStatusText, globalGitStatusText)                                                                        \
    X(GlobalGitIsRefreshing, globalGitIsRefreshing)                                                                    \
    X(GlobalGitLastUpdatedAt, globalGitLastUpdatedAt)                                                                  \
    X(GlobalGitActivityDateRange, globalGitActivityDateRange)                                                          \
    X(GlobalGitActivityDateRangeLabel, globalGitActivityDateRangeLabel)                                                \
    X(HiddenGlobalProjectActivityPaths, hiddenGlobalProjectActivityPaths)                                              \
    X(LastGlobalSessionFocusSummarySyncAt, lastGlobalSessionFocusSummarySyncAt)                                        \
    X(LastGlobalGitActivityRefreshRequestAt, lastGlobalGitActivityRefreshRequestAt)                                    \
    X(LastGlobalProjectActivityRecomputeAt, lastGlobalProjectActivityRecomputeAt)                                      \
    X(UsePerProjectModules, usePerProjectModules)                                                                      \
    X(GlobalModuleOrder, globalModuleOrder)                                                                            \
    X(ModulesByProjectPath, modulesByProjectPath)                                                                      \
    X(ModuleFontOffsetsByProjectPath, moduleFontOffsetsByProjectPath)                                                  \
    X(GlobalModuleFontOffsetsByID, globalModuleFontOffsetsByID)                                                        \
    X(ModuleHeightsByID, moduleHeightsByID)                                                                            \
    X(UserAdjustedModuleHeightIDs, userAdjustedModuleHeightIDs)                                                        \
    X(ModuleDisplayModesByID, moduleDisplayModesByID)                                                                  \
    X(ExpandedDirectories, expandedDirectories)                                                                        \
    X(SidebarWidth, sidebarWidth)                                                                                      \
    X(LeftSidebarWidth, leftSidebarWidth)                                                                              \
    X(RightSidebarWidth, rightSidebarWidth)                                                                            \
    X(BottomSidebarHeight, bottomSidebarHeight)                                                                        \
    X(IsDemoModeEnabled, isDemoModeEnabled)                                                                            \
    X(DemoModeScenario, demoModeScenario)                                                                              \
    X(CompilerAPIStatusText, compilerAPIStatusText)                                                                    \
    X(CompilerAPIBaseURL, compilerAPIBaseURL)                                                                          \
    X(Statuses, statuses)                                                                                              \
    X(Tasks, tasks)                                                                                                    \
    X(RecentActivity, recentActivity)                                                                                  \
    X(QuickNote, quickNote)                                                                                            \
    X(PendingTaskTitle, pendingTaskTitle)                                                                              \
    X(LastSyncDate, lastSyncDate)                                                                                      \
    X(TimelineEvents, timelineEvents)

// The writable-module fields: the writable stores keep their values, the sidebar
// store announces their changes under these names.
#define QM_SIDEBAR_STORE_FORWARDED_FIELDS(X)                                                                           \
    X(AgentEditableModuleRecords)                                                                                      \
    X(SelectedAgentEditableModuleID)                                                                                   \
    X(AgentEditableModuleRecord)                                                                                       \
    X(AgentEditableModuleAuditEntries)                                                                                 \
    X(ShouldPromptForRepoLocalStateApproval)                                                                           \
    X(ProjectChecklistItems)                                                                                           \
    X(CommandStagingItems)                                                                                             \
    X(AgentEditableModulesByProjectPath)                                                                               \
    X(AgentEditableModuleSelectedRecordIDByProjectPath)                                                                \
    X(AgentEditableModuleAuditLogByProjectPath)                                                                        \
    X(ProjectChecklistItemsByProjectPath)                                                                              \
    X(CommandStagingItemsByProjectPath)

enum class SidebarStoreField {
#define QM_STATE_FIELD_ENUMERATOR(name, member) name,
#define QM_FORWARDED_FIELD_ENUMERATOR(name) name,
    QM_SIDEBAR_STORE_STATE_FIELDS(QM_STATE_FIELD_ENUMERATOR)
    QM_SIDEBAR_STORE_FORWARDED_FIELDS(QM_FORWARDED_FIELD_ENUMERATOR)
#undef QM_STATE_FIELD_ENUMERATOR
#undef QM_FORWARDED_FIELD_ENUMERATOR
};

// "TmuxGitBranch" for SidebarStoreField::TmuxGitBranch.
QString fieldName(SidebarStoreField field);

// The member of SidebarStoreState behind a field, and its type.
template <SidebarStoreField F>
struct SidebarStoreFieldTraits;

#define QM_STATE_FIELD_TRAITS(name, memberName)                                                                        \
    template <>                                                                                                        \
    struct SidebarStoreFieldTraits<SidebarStoreField::name> {                                                          \
        static constexpr auto member = &SidebarStoreState::memberName;                                                 \
        using Type = std::remove_cvref_t<decltype(std::declval<SidebarStoreState &>().memberName)>;                    \
    };
QM_SIDEBAR_STORE_STATE_FIELDS(QM_STATE_FIELD_TRAITS)
#undef QM_STATE_FIELD_TRAITS

template <SidebarStoreField F>
using SidebarStoreFieldType = typename SidebarStoreFieldTraits<F>::Type;

} // namespace qm
