#pragma once

// SidebarStore: the one state object of the process. Every monitor hands its results
// to a named update operation here, on the main thread; every view reads the fields
// and redraws on `changed`. After each update that can move the focus the store works
// out the active focus (a frontmost Codex window, then Claude Desktop, then T3 Code,
// then the focused tmux pane) and, when it changed, records it in the focus history,
// shows the new project's writable modules and emits `tmuxContextDidChange`.
//
// Observation: a whole-value write that equals the stored value notifies nobody (the
// stored value is still replaced); an in-place change (toggle, increment, insert)
// always notifies. Four fields run a rule after every write: the demo-mode flag and
// scenario, `usePerProjectModules` (rewrites project-modules.json) and
// `tmuxSessionPanes` (asks for the cross-project activity).
//
// The headless service builds its store with `startsSidebarBackgroundObservers` and
// `tracksFocusHistory` off: no watcher, timer, idle detection or workspace observer,
// and its updates copy results without computing or recording focus, re-syncing the
// writable modules or emitting `tmuxContextDidChange`. Like the application's, it asks
// for today's git activity when the session panes are assigned.
//
// The operations are spread over files by concern: sidebar_store.cpp (construction,
// demo mode, panel sizes), _dashboard, _layout, _writable, _focus, _idle, _tmux,
// _desktop and _activity.

#include "models/agent_editable_module_models.h"
#include "models/command_staging_models.h"
#include "models/global_git_activity_refresh_source.h"
#include "models/project_checklist_models.h"
#include "models/sidebar_edge.h"
#include "store/focus_snapshots.h"
#include "store/sidebar_store_configuration.h"
#include "store/sidebar_store_state.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QUuid>

class QTimer;

namespace qm {

class AgentEditableModuleStore;
class CommandStagingStore;
class FocusHistoryStore;
class GlobalGitActivityService;
class ProjectChecklistStore;
class UserIdleTime;
class WorkspaceSessionEvents;

namespace detail {

template <typename T>
bool sameFieldValue(const T &a, const T &b)
{
    return a == b;
}

// Canonically equivalent texts (a precomposed "é" and "e" with a combining accent)
// are the same text.
bool sameFieldValue(const QString &a, const QString &b);
bool sameFieldValue(const std::optional<QString> &a, const std::optional<QString> &b);

} // namespace detail

class SidebarStore : public QObject {
    Q_OBJECT
public:
    using Field = SidebarStoreField;
    using Configuration = SidebarStoreConfiguration;

    static constexpr double focusIdleThreshold = 1800;
    static constexpr double globalSessionFocusSummarySyncInterval = 10;
    static constexpr double globalGitActivitySessionPaneRefreshInterval = 60;
    static constexpr double globalProjectActivityRecomputeInterval = 30;
    static constexpr int userActivityPollIntervalMilliseconds = 30'000;
    static constexpr qsizetype timelineEventLimit = 150;
    static constexpr qsizetype recentActivityLimit = 6;

    // The dashboard's start values, built once per process and shared by every store.
    static const QList<StatusItem> &defaultStatuses();
    static const QList<TaskItem> &defaultTasks();
    static const QList<ActivityItem> &defaultActivity();
    static const QList<TimelineEvent> &defaultTimelineEvents();

    // Loads the layout and writable-module files, shows the current project's writable
    // modules and, in the application, starts the background observers.
    explicit SidebarStore(Configuration configuration = Configuration::application(), QObject *parent = nullptr);
    ~SidebarStore() override;

    // --- Reading ---

    const SidebarStoreState &state() const { return m_state; }
    bool tracksFocusHistory() const { return m_tracksFocusHistory; }
    FocusHistoryStore &focusHistoryStore() const { return *m_focusHistoryStore; }
    const std::optional<ActiveFocusComputation> &cachedActiveFocusComputation() const
    {
        return m_cachedActiveFocusComputation;
    }
    const std::optional<SidebarDemoModeBackup> &demoModeBackup() const { return m_demoModeBackup; }

    const std::optional<QString> &moduleConfigPath() const { return m_moduleConfigPath; }
    const std::optional<QString> &moduleHeightConfigPath() const { return m_moduleHeightConfigPath; }
    const std::optional<QString> &moduleDisplayModeConfigPath() const { return m_moduleDisplayModeConfigPath; }

    // The writable modules (Agent Brief, next actions, staged commands) and their edits.
    AgentEditableModuleStore &agentEditableModules() const { return *m_agentEditableModules; }
    ProjectChecklistStore &projectChecklist() const { return *m_projectChecklist; }
    CommandStagingStore &commandStaging() const { return *m_commandStaging; }
    // The current project's writable-module state, as the last sync published it.
    const QList<AgentEditableModuleRecord> &agentEditableModuleRecords() const;
    const std::optional<QUuid> &selectedAgentEditableModuleID() const;
    const std::optional<AgentEditableModuleRecord> &agentEditableModuleRecord() const;
    const QList<AgentEditableModuleAuditEntry> &agentEditableModuleAuditEntries() const;
    bool shouldPromptForRepoLocalStateApproval() const;
    const QList<ProjectChecklistItem> &projectChecklistItems() const;
    const QList<CommandStagingItem> &commandStagingItems() const;

    // --- Writes by other subsystems: only the fields they own ---

    static constexpr bool isExternallyWritable(Field field)
    {
        switch (field) {
        case Field::TmuxPinnedPaneID:
        case Field::TmuxFileTreeRefreshToken:
        case Field::ClaudeDesktopResolverStatusText:
        case Field::T3CodeResolverStatusText:
        case Field::UsePerProjectModules:
        case Field::SidebarWidth:
        case Field::LeftSidebarWidth:
        case Field::RightSidebarWidth:
        case Field::BottomSidebarHeight:
        case Field::IsDemoModeEnabled:
        case Field::DemoModeScenario:
        case Field::CompilerAPIStatusText:
        case Field::CompilerAPIBaseURL:
        case Field::PendingTaskTitle:
            return true;
        default:
            return false;
        }
    }

    // A whole-value write: silent when equal to the stored value.
    template <Field F>
    void set(SidebarStoreFieldType<F> value)
    {
        static_assert(isExternallyWritable(F), "this field changes only through the store's operations");
        assign<F>(std::move(value));
    }

    // An in-place change (`++token`, `flag = !flag`): always notifies.
    template <Field F, typename Change>
    void update(Change &&change)
    {
        static_assert(isExternallyWritable(F), "this field changes only through the store's operations");
        modify<F>(std::forward<Change>(change));
    }

    // The width of the left or right panel, or the height of the bottom one.
    double sidebarWidth(SidebarEdge edge) const;
    void setSidebarWidth(double width, SidebarEdge edge);

    // --- Focus and project (derived on every call) ---

    std::optional<FocusSourceKind> activeFocusSource() const;
    std::optional<QString> activeFocusIdentifier() const;
    std::optional<QString> currentProjectPath() const;
    QString currentProjectName() const;
    ActiveFocusComputation computeActiveFocusState() const;
    QString currentActiveFocusIdentityProbe() const;
    static QString focusIdentity(const std::optional<FocusSnapshot> &snapshot);

    // --- Dashboard ---

    qsizetype openTaskCount() const;
    qsizetype completedTaskCount() const;
    // "1/3 complete".
    QString completionText() const;
    void toggleTask(const QUuid &id);
    void addTaskFromPendingTitle();
    // Adds an event at the front of the timeline, which keeps the 150 newest.
    void appendTimeline(const QString &title, const QString &detail, const QString &iconName);
    // Rebuilds the four tiles; nothing is written when they would draw the same.
    void refreshStatuses();
    QString relativeSyncText() const;

    // --- Module layout ---

    QList<SidebarModuleID> enabledModulesForCurrentProject() const;
    bool isModuleEnabled(SidebarModuleID module) const;
    void setModule(SidebarModuleID module, bool enabled);
    void moveModule(SidebarModuleID module, SidebarModuleID before);
    std::optional<double> moduleHeight(const QString &storageID) const;
    void setModuleHeight(std::optional<double> height, const QString &storageID);
    qint64 moduleFontOffset(const QString &storageID) const;
    void setModuleFontOffset(qint64 offset, const QString &storageID);
    void hideGlobalProjectActivity(const QString &projectPath);
    void showGlobalProjectActivity(const QString &projectPath);
    void toggleFileTreeExpanded(const QString &path);

    // --- Monitor results ---

    void applyTmuxPollResult(const TmuxPollResult &result);
    // Empties the tmux state while the tmux integration needs setup.
    void clearTmuxContextForSetupState();
    void updateClaudeDesktopState(bool frontmost, const std::optional<ClaudeDesktopWindowContext> &context,
                                  const QString &enteredBecause);
    void updateCodexState(bool frontmost, const std::optional<CodexWindowContext> &context,
                          const QString &enteredBecause);
    void updateT3CodeState(bool frontmost, const std::optional<T3CodeWindowContext> &context,
                           const QString &enteredBecause);
    void updateCodexDiagnostics(bool accessibilityTrusted, const QString &resolverStatusText);
    void applyAgentContextSnapshot(const AgentContextSnapshot &snapshot);

    // --- Writable modules of the current project ---

    void syncAgentEditableModuleForCurrentProject();
    void syncProjectChecklistForCurrentProject();
    void syncCommandStagingForCurrentProject();

    // --- Idle detection (the 30-second timer and the workspace events call these) ---

    // Marks the user idle after 30 minutes without input, suspending the open focus
    // span back-dated to the moment the threshold was crossed; resumes on input.
    void pollUserActivityState();
    double currentSystemIdleDuration() const;

    // --- Cross-project activity ---

    // Returns at once; the repositories are scanned in the background and the result
    // applied here on the main thread. Unforced requests from the session panes come at
    // most once a minute. While a scan runs, the latest other request waits and runs
    // when the scan ends, so the range last chosen is the range shown.
    void refreshGlobalGitActivity(const std::optional<GlobalGitActivityDateRange> &dateRange,
                                  const QString &dateRangeLabel, bool forceRefresh,
                                  GlobalGitActivityRefreshSource source);
    // Unforced, at most every 10 seconds.
    void syncGlobalSessionFocusSummaries(bool force);
    // Unforced, at most every 30 seconds.
    void recomputeGlobalProjectActivities(bool force);
    // The focus time per project over the local days of the range, one record each.
    QList<DailyProjectActivityRecord> dailyProjectActivityRecords(const GlobalGitActivityDateRange &range) const;
    bool hasPendingGlobalGitActivityRequest() const { return m_pendingGlobalGitActivityRequest.has_value(); }

    // --- Demo mode ---

    void enableDemoMode();
    void restoreFromDemoMode();
    void cycleDemoModeScenario();

signals:
    void changed(qm::SidebarStoreField field);
    // "QuillmarshTmuxContextDidChange": the active focus moved to another pane,
    // window or project; the agent context monitor answers with a forced poll.
    void tmuxContextDidChange();
    // "QuillmarshModuleConfigurationDidChange": a module list changed; the tmux monitor
    // answers with its heavy poll.
    void moduleConfigurationDidChange();

private:
    struct TimelineEntry {
        QString title;
        QString detail;
        QString iconName;
    };

    static constexpr bool hasAfterWriteRule(Field field)
    {
        return field == Field::IsDemoModeEnabled || field == Field::DemoModeScenario
            || field == Field::UsePerProjectModules || field == Field::TmuxSessionPanes;
    }

    template <Field F>
    SidebarStoreFieldType<F> &slot()
    {
        return m_state.*SidebarStoreFieldTraits<F>::member;
    }

    // A whole-value write; true when it changed the field.
    template <Field F>
    bool assign(SidebarStoreFieldType<F> value)
    {
        auto &stored = slot<F>();
        const bool same = detail::sameFieldValue(stored, value);
        // Also when equal: where equality ignores part of a record, the new value's
        // part is kept.
        stored = std::move(value);
        if constexpr (hasAfterWriteRule(F))
            runAfterWriteRule(F, !same);
        if (!same)
            emit changed(F);
        return !same;
    }

    template <Field F, typename Change>
    void modify(Change &&change)
    {
        auto &stored = slot<F>();
        if constexpr (hasAfterWriteRule(F)) {
            const SidebarStoreFieldType<F> before = stored;
            std::forward<Change>(change)(stored);
            runAfterWriteRule(F, !(before == stored));
        } else {
            std::forward<Change>(change)(stored);
        }
        emit changed(F);
    }

    // Empties a list or clears an optional; nothing is written when it holds nothing.
    template <Field F>
    bool clear()
    {
        if (slot<F>() == SidebarStoreFieldType<F>{})
            return false;
        return assign<F>(SidebarStoreFieldType<F>{});
    }

    void runAfterWriteRule(Field field, bool valueChanged);
    Date now() const { return m_clock(); }

    // Construction (sidebar_store.cpp, _layout, _writable, _idle).
    void connectWritableModuleStores();
    void loadModuleConfiguration();
    void loadModuleHeightConfiguration();
    void loadModuleDisplayModeConfiguration();
    void persistModuleConfiguration();
    void persistModuleHeightConfiguration();
    QList<SidebarModuleID> currentMutableModuleList() const;
    void applyModuleList(const QList<SidebarModuleID> &modules);

    // Focus (sidebar_store_focus.cpp).
    ActiveFocusComputation previousActiveFocus() const;
    std::optional<FocusSnapshot> sinceLastFocusSnapshot() const;
    void reconcileActiveFocus(const ActiveFocusComputation &previous, const QString &enteredBecause,
                              const std::optional<TimelineEntry> &timelineEntry);
    void refreshSinceLastFocusState(bool forceGlobalSync);
    void reloadSinceLastFocusHistory();
    void syncWritableModulesForCurrentProject();

    // Idle (sidebar_store_idle.cpp).
    void startUserActivityMonitoring();
    void startWorkspaceActivityMonitoring();
    void stopWorkspaceActivityMonitoring();
    void suspendForWorkspaceInactivity(const QString &reason);

    // Desktop focus (sidebar_store_desktop.cpp).
    template <typename Context>
    void updateDesktopState(bool frontmost, const std::optional<Context> &context, const QString &enteredBecause);
    void loseDesktopFocus(FocusSourceKind application);

    // Cross-project activity (sidebar_store_activity.cpp).
    struct GlobalGitActivityRequest {
        std::optional<GlobalGitActivityDateRange> dateRange;
        QString dateRangeLabel;
        bool forceRefresh = false;
        GlobalGitActivityRefreshSource source = GlobalGitActivityRefreshSource::manual;
    };
    void startGlobalGitActivityScan(const QStringList &paths, const GlobalGitActivityDateRange &range,
                                    const QString &dateRangeLabel, bool forceRefresh);
    void applyGlobalGitActivitySnapshot(const GlobalGitActivitySnapshot &snapshot, const QString &dateRangeLabel);
    // The stored range; one labelled "today" first moves on to the current day.
    GlobalGitActivityDateRange currentGlobalGitActivityDateRange();

    SidebarStoreState m_state;

    const bool m_tracksFocusHistory;
    FocusHistoryStore *m_focusHistoryStore;
    std::function<Date()> m_clock;
    ProjectIDLookup m_projectID;
    UserIdleTime *m_userIdleTime;
    WorkspaceSessionEvents *m_workspaceSessionEvents;

    const std::optional<QString> m_moduleConfigPath;
    const std::optional<QString> m_moduleHeightConfigPath;
    const std::optional<QString> m_moduleDisplayModeConfigPath;

    AgentEditableModuleStore *m_agentEditableModules;
    ProjectChecklistStore *m_projectChecklist;
    CommandStagingStore *m_commandStaging;

    std::optional<ActiveFocusComputation> m_cachedActiveFocusComputation;
    std::optional<SidebarDemoModeBackup> m_demoModeBackup;

    // The shared service when null.
    GlobalGitActivityService *m_globalGitActivityService = nullptr;
    std::optional<GlobalGitActivityRequest> m_pendingGlobalGitActivityRequest;

    QTimer *m_userActivityMonitorTimer = nullptr;
    QList<QMetaObject::Connection> m_workspaceActivityObservers;
};

} // namespace qm
