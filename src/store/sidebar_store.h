#pragma once

// SidebarStore: the one state object of the process. Every monitor hands its results
// to a named update operation here, on the main thread; every view reads the fields
// and redraws on `changed`. After each update that can move the focus the store works
// out the active focus (a frontmost Codex window, then Claude Desktop, then T3 Code,
// then the focused tmux pane) and, when it changed, records it in the focus history,
// shows the new project's writable modules and emits `tmuxContextDidChange`.
//
// Observation: each operation applies all its writes, then announces once the set of
// fields it changed (`changed`), followed by the notifications it raised; so no
// observer sees half an update or can re-enter the store in the middle of one. Within
// an operation a whole-value write that equals the stored value adds nothing to the
// set (the stored value is still replaced); an in-place change (toggle, increment,
// insert) always does. Four fields run a rule after every write: the demo-mode flag
// and scenario, `usePerProjectModules` (rewrites project-modules.json) and
// `tmuxSessionPanes` (asks for the cross-project activity).
//
// Demo mode (sidebar_store_demo.cpp) shows example data in 74 fields and keeps the
// live values aside. The tmux, agent and desktop results are dropped meanwhile; the
// writers that still run (a git scan under way, the idle detection, the compiler API's
// status) write the live values aside instead, unannounced. The writable modules show
// an overlay while their stores rest, refusing edits and touching no file.
//
// The fields live in groups (tmux_project_state.h, module_layout_state.h, ...): a
// reader includes this header and the groups it reads.
//
// The headless service builds its store with `startsSidebarBackgroundObservers` and
// `tracksFocusHistory` off: no watcher, timer, idle detection or workspace observer,
// and its updates copy results without computing or recording focus, re-syncing the
// writable modules or emitting `tmuxContextDidChange`. Like the application's, it asks
// for today's git activity when the session panes are assigned.
//
// The operations are spread over files by concern: sidebar_store.cpp (construction,
// observation, panel sizes), _dashboard, _layout, _writable, _focus, _idle, _tmux,
// _desktop, _activity and _demo.

#include "base/date.h"
#include "models/agent_editable_module_models.h"
#include "models/claude_desktop_window_context.h"
#include "models/codex_window_context.h"
#include "models/command_staging_models.h"
#include "models/global_git_activity.h"
#include "models/global_git_activity_refresh_source.h"
#include "models/project_checklist_models.h"
#include "models/sidebar_demo_mode.h"
#include "models/sidebar_edge.h"
#include "models/sidebar_module_id.h"
#include "models/t3_code_window_context.h"
#include "store/active_focus_computation.h"
#include "store/agent_snapshot_sink.h"
#include "store/project_data_readiness.h"
#include "store/sidebar_store_configuration.h"
#include "store/sidebar_store_field.h"
#include "store/tmux_poll_sink.h"

#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <memory>

namespace qm {

class AgentEditableModuleStore;
class CommandStagingStore;
class FocusHistoryStore;
class GlobalActivityRefresh;
class ModuleLayoutPersistence;
class ProjectChecklistStore;
class UserIdleTracker;
struct DailyProjectActivityRecord;
struct SidebarStoreState;
struct AgentContextState;
struct DashboardState;
struct SidebarDemoModeBackup;
struct SidebarDemoModeWritableModules;
struct DesktopFocusState;
struct FocusTrackingState;
struct GlobalActivityState;
struct ModuleLayoutState;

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

class SidebarStore : public QObject, public TmuxPollSink, public AgentSnapshotSink {
    Q_OBJECT
public:
    using Field = SidebarStoreField;
    using Fields = SidebarStoreFields;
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

    // Every group at once; a reader that needs one group includes only its header and
    // reads it through its accessor below.
    const SidebarStoreState &state() const;
    const TmuxProjectState &tmuxProject() const override;
    const DesktopFocusState &desktopFocus() const;
    const AgentContextState &agentContext() const;
    const FocusTrackingState &focusTracking() const;
    const GlobalActivityState &globalActivity() const;
    const ModuleLayoutState &moduleLayout() const;
    const DashboardState &dashboard() const;

    bool tracksFocusHistory() const override { return m_tracksFocusHistory; }
    FocusHistoryStore &focusHistoryStore() const { return *m_focusHistoryStore; }
    const std::optional<ActiveFocusComputation> &cachedActiveFocusComputation() const
    {
        return m_cachedActiveFocusComputation;
    }
    // The live values put aside while demo mode is on; null otherwise.
    const SidebarDemoModeBackup *demoModeBackup() const { return m_demoModeBackup.get(); }
    // The throttles, the scan and its queued request behind the cross-project activity.
    const GlobalActivityRefresh &globalActivityRefresh() const { return *m_globalActivityRefresh; }
    // The layout files and their pending writes.
    ModuleLayoutPersistence &moduleLayoutPersistence() const { return *m_layoutPersistence; }

    // The writable modules (Agent Brief, next actions, staged commands) and their edits.
    AgentEditableModuleStore &agentEditableModules() const { return *m_agentEditableModules; }
    ProjectChecklistStore &projectChecklist() const { return *m_projectChecklist; }
    CommandStagingStore &commandStaging() const { return *m_commandStaging; }
    // The current project's writable-module state, as the last sync published it (the
    // example records while demo mode is on).
    const QList<AgentEditableModuleRecord> &agentEditableModuleRecords() const;
    const std::optional<QUuid> &selectedAgentEditableModuleID() const;
    const std::optional<AgentEditableModuleRecord> &agentEditableModuleRecord() const;
    const QList<AgentEditableModuleAuditEntry> &agentEditableModuleAuditEntries() const;
    bool shouldPromptForRepoLocalStateApproval() const;
    // Why the writable-module file was last not written (also in demo mode, whose
    // example records are never written); nothing once it was written again.
    const std::optional<QString> &agentEditableModuleWriteError() const;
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
        case Field::QuickNote:
            return true;
        default:
            return false;
        }
    }

    // A whole-value write: silent when equal to the stored value. The caller includes
    // the field's group header.
    template <Field F>
    void set(SidebarStoreFieldType<F> value)
    {
        static_assert(isExternallyWritable(F), "this field changes only through the store's operations");
        const Operation operation(*this);
        if constexpr (isLiveSourceField(F)) {
            const LiveStateScope live(*this);
            assign<F>(std::move(value));
        } else {
            assign<F>(std::move(value));
        }
    }

    // An in-place change (`++token`, `flag = !flag`): always announced.
    template <Field F, typename Change>
    void update(Change &&change)
    {
        static_assert(isExternallyWritable(F), "this field changes only through the store's operations");
        const Operation operation(*this);
        modify<F>(std::forward<Change>(change));
    }

    void clearTmuxPinnedPane() override;

    // The width of the left or right panel, or the height of the bottom one.
    double sidebarWidth(SidebarEdge edge) const;
    void setSidebarWidth(double width, SidebarEdge edge);

    // --- Focus and project (derived on every call) ---

    std::optional<FocusSourceKind> activeFocusSource() const;
    std::optional<QString> activeFocusIdentifier() const;
    std::optional<QString> currentProjectPath() const override;
    QString currentProjectName() const;
    // Whether the cards may show the git fields, the file tree, and the ports and
    // processes under the current header: not while they belong to another project
    // than the current one.
    ProjectDataReadiness gitDataReadiness() const;
    ProjectDataReadiness fileTreeReadiness() const;
    ProjectDataReadiness processesReadiness() const;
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
    // An edit changes memory at once and is announced; the files are written once the
    // edits pause (see ModuleLayoutPersistence). An edit that changes nothing announces
    // and writes nothing.

    QList<SidebarModuleID> enabledModulesForCurrentProject() const override;
    bool isModuleEnabled(SidebarModuleID module) const override;
    void setModule(SidebarModuleID module, bool enabled);
    void moveModule(SidebarModuleID module, SidebarModuleID before);
    // The list an edit starts from: the focused project's stored list (as stored) with
    // per-project layouts on, else the global one.
    QList<SidebarModuleID> currentMutableModuleList() const;
    // Stores the list as it is as the focused project's (per-project layouts on and a
    // project focused) or as the global one, saves and announces the change.
    void applyModuleList(const QList<SidebarModuleID> &modules);
    std::optional<double> moduleHeight(const QString &storageID) const;
    void setModuleHeight(std::optional<double> height, const QString &storageID);
    qint64 moduleFontOffset(const QString &storageID) const;
    void setModuleFontOffset(qint64 offset, const QString &storageID);
    void hideGlobalProjectActivity(const QString &projectPath);
    void showGlobalProjectActivity(const QString &projectPath);
    void toggleFileTreeExpanded(const QString &path);

    // --- Monitor results ---

    void applyTmuxPollResult(const TmuxPollResult &result) override;
    // Empties the tmux state while the tmux integration needs setup.
    void clearTmuxContextForSetupState();
    void updateClaudeDesktopState(bool frontmost, const std::optional<ClaudeDesktopWindowContext> &context,
                                  const QString &enteredBecause);
    void updateCodexState(bool frontmost, const std::optional<CodexWindowContext> &context,
                          const QString &enteredBecause);
    void updateT3CodeState(bool frontmost, const std::optional<T3CodeWindowContext> &context,
                           const QString &enteredBecause);
    void updateCodexDiagnostics(bool accessibilityTrusted, const QString &resolverStatusText);
    void applyAgentContextSnapshot(const AgentContextSnapshot &snapshot) override;
    bool holdsAgentContextFor(const QString &projectPath) const override
    {
        return m_agentContextProjectPath == projectPath;
    }

    // --- Writable modules of the current project ---

    void syncAgentEditableModuleForCurrentProject();
    void syncProjectChecklistForCurrentProject();
    void syncCommandStagingForCurrentProject();

    // --- Idle detection (the 30-second poll and the workspace events call these) ---

    // Marks the user idle after 30 minutes without input, suspending the open focus
    // span back-dated to the moment the threshold was crossed; resumes on input.
    void pollUserActivityState();
    // The session became inactive or the screens went to sleep: suspends at once.
    void suspendForWorkspaceInactivity(const QString &reason);
    double currentSystemIdleDuration() const;

    // --- Cross-project activity ---

    // Returns at once; the repositories are scanned in the background and the result
    // applied here on the main thread. Unforced requests from the session panes come at
    // most once a minute. While a scan runs, the latest other request waits and runs
    // when the scan ends, so the range last chosen is the range shown.
    void refreshGlobalGitActivity(const std::optional<GlobalGitActivityDateRange> &dateRange,
                                  const QString &dateRangeLabel, bool forceRefresh,
                                  GlobalGitActivityRefreshSource source);
    // The unforced refresh after a new pane listing: of the period the store shows
    // ("today", "yesterday", "in 7 days"), worked out again for now.
    void refreshGlobalGitActivityForSessionPanes();
    // Unforced, at most every 10 seconds.
    void syncGlobalSessionFocusSummaries(bool force);
    // Unforced, at most every 30 seconds.
    void recomputeGlobalProjectActivities(bool force);
    // The focus time per project over the local days of the range, one record each.
    QList<DailyProjectActivityRecord> dailyProjectActivityRecords(const GlobalGitActivityDateRange &range) const;
    // Rebuilds GlobalDailyProjectActivities for the range from the history as it is now: at
    // once where this process records it, else once the focus history has looked at the
    // file again (the headless service follows the application).
    void refreshDailyProjectActivities(const GlobalGitActivityDateRange &range);
    bool hasPendingGlobalGitActivityRequest() const;
    // Whether the rows of the period labelled so are on their way: the scan running is
    // the last one asked for and is of that period, or a request of it waits for the
    // running scan. Never in demo mode, whose rows no scan replaces.
    bool isRefreshingGlobalGitActivity(const QString &dateRangeLabel) const;

    // --- Demo mode (written through IsDemoModeEnabled and DemoModeScenario) ---

    // Puts the live values aside unless they already are, then shows the example data
    // set of the current scenario.
    void enableDemoMode();
    // Writes the live values back and shows the writable stores' own values again.
    void restoreFromDemoMode();
    // The next scenario, and demo mode on.
    void cycleDemoModeScenario();

signals:
    // Once per operation that changed something: the fields it changed.
    void changed(qm::SidebarStoreFields fields);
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

    // Every public operation (and every callback that writes) runs inside one; the
    // outermost announces what the writes collected.
    class Operation {
    public:
        explicit Operation(SidebarStore &store) : m_store(store) { ++m_store.m_operationDepth; }
        ~Operation()
        {
            if (--m_store.m_operationDepth == 0)
                m_store.announcePendingChanges();
        }
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        SidebarStore &m_store;
    };

    // Fields that processes outside the user's reach write (the compiler API's status,
    // the desktop resolvers): while demo mode is on their writes go to the live values.
    static constexpr bool isLiveSourceField(Field field)
    {
        return field == Field::CompilerAPIStatusText || field == Field::CompilerAPIBaseURL
            || field == Field::ClaudeDesktopResolverStatusText || field == Field::T3CodeResolverStatusText;
    }

    // While demo mode is on, makes the live values the store's state for the scope of an
    // operation that writes live results: its writes of the demo fields land aside,
    // unannounced, and it reads live values. Nothing while demo mode is off.
    class LiveStateScope {
    public:
        explicit LiveStateScope(SidebarStore &store) : m_store(store), m_entered(store.enterLiveState()) {}
        ~LiveStateScope()
        {
            if (m_entered)
                m_store.leaveLiveState();
        }
        LiveStateScope(const LiveStateScope &) = delete;
        LiveStateScope &operator=(const LiveStateScope &) = delete;

    private:
        SidebarStore &m_store;
        bool m_entered;
    };

    static constexpr bool hasAfterWriteRule(Field field)
    {
        return field == Field::IsDemoModeEnabled || field == Field::DemoModeScenario
            || field == Field::UsePerProjectModules || field == Field::TmuxSessionPanes;
    }

    // The record of a group inside the state; defined in sidebar_store.cpp for each group.
    template <typename Group>
    Group &mutableGroup();

    template <Field F>
    SidebarStoreFieldType<F> &slot()
    {
        using Traits = SidebarStoreFieldTraits<F>;
        return mutableGroup<typename Traits::Group>().*Traits::member;
    }

    // A whole-value write; true when it changed the field.
    template <Field F>
    bool assign(SidebarStoreFieldType<F> value)
    {
        if constexpr (hasAfterWriteRule(F)) {
            auto &stored = slot<F>();
            const bool same = detail::sameFieldValue(stored, value);
            stored = std::move(value);
            runAfterWriteRule(F, !same);
            if (!same)
                noteChanged(F);
            return !same;
        } else {
            return assignWithoutRule<F>(std::move(value));
        }
    }

    // The same without the field's after-write rule: demo mode's writes, which must
    // change no state outside its fields.
    template <Field F>
    bool assignWithoutRule(SidebarStoreFieldType<F> value)
    {
        auto &stored = slot<F>();
        const bool same = detail::sameFieldValue(stored, value);
        // Also when equal: where equality ignores part of a record, the new value's
        // part is kept.
        stored = std::move(value);
        if (!same)
            noteChanged(F);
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
        noteChanged(F);
    }

    // Empties a list or clears an optional; nothing is written when it holds nothing.
    template <Field F>
    bool clear()
    {
        if (slot<F>() == SidebarStoreFieldType<F>{})
            return false;
        return assign<F>(SidebarStoreFieldType<F>{});
    }

    // Observation (sidebar_store.cpp).
    void noteChanged(Field field);
    void noteTmuxContextChange();
    void noteModuleConfigurationChange();
    void announcePendingChanges();
    void announceForwardedChanges();

    void runAfterWriteRule(Field field, bool valueChanged);
    // One of the 74 fields demo mode replaces.
    static bool isDemoModeField(Field field);
    Date now() const { return m_clock(); }

    // Construction (sidebar_store.cpp, _layout, _writable, _idle).
    void connectWritableModuleStores();
    void forwardWritableModuleChange(Field field);
    void loadModuleConfiguration();
    void loadModuleHeightConfiguration();
    void loadModuleDisplayModeConfiguration();
    void persistModuleConfiguration();
    void persistModuleHeightConfiguration();
    // A write of the layout files failed or, after one that failed, succeeded.
    void takeInModuleLayoutWriteError();

    // Focus (sidebar_store_focus.cpp).
    ActiveFocusComputation previousActiveFocus() const;
    std::optional<FocusSnapshot> sinceLastFocusSnapshot() const;
    void reconcileActiveFocus(const ActiveFocusComputation &previous, const QString &enteredBecause,
                              const std::optional<TimelineEntry> &timelineEntry);
    void refreshSinceLastFocusState(bool forceGlobalSync);
    void reloadSinceLastFocusHistory();
    // The history finished loading in the background: what was worked out without it
    // is worked out again.
    void takeInLoadedFocusHistory();
    void syncWritableModulesForCurrentProject();

    // Tmux (sidebar_store_tmux.cpp).
    bool applyTmuxProjectData(const TmuxPollResult &result, bool paneChanged);
    bool noteTmuxProjectDataOwners(const TmuxPollResult &result, bool paneChanged);
    bool clearTmuxProjectData();

    // Desktop focus (sidebar_store_desktop.cpp).
    template <typename Context>
    void updateDesktopState(bool frontmost, const std::optional<Context> &context, const QString &enteredBecause);
    void loseDesktopFocus(FocusSourceKind application);
    // Empties the agent context when it was built for another project than the current
    // one (its tool calls and todos would show, and be recorded, as this focus's); true
    // when that changed anything.
    bool clearForeignAgentContext();

    // Idle detection (sidebar_store_idle.cpp).
    void resumeActiveFocusForUserActivity();

    // Demo mode (sidebar_store_demo.cpp).
    void applyDemoModeSnapshot(Date now);
    bool enterLiveState();
    void leaveLiveState();
    void swapLiveState();
    // The example writable modules while demo mode shows them, else null.
    const SidebarDemoModeWritableModules *shownDemoWritableModules() const;
    // Shows `modules` in place of the writable stores' values (none: the stores' again),
    // announcing what the modules then show differently.
    void showDemoWritableModules(std::unique_ptr<SidebarDemoModeWritableModules> modules);

    // Cross-project activity (sidebar_store_activity.cpp).
    void applyGlobalGitActivitySnapshot(const GlobalGitActivitySnapshot &snapshot, const QString &dateRangeLabel);
    // The stored range; one labelled "today" first moves on to the current day.
    GlobalGitActivityDateRange currentGlobalGitActivityDateRange();

    std::unique_ptr<SidebarStoreState> m_state;

    const bool m_tracksFocusHistory;
    FocusHistoryStore *m_focusHistoryStore;
    std::function<Date()> m_clock;
    ProjectIDLookup m_projectID;

    // Collaborators the store owns (children, so they go with it).
    UserIdleTracker *m_idleTracker = nullptr; // the application's store only
    GlobalActivityRefresh *m_globalActivityRefresh;
    ModuleLayoutPersistence *m_layoutPersistence;
    AgentEditableModuleStore *m_agentEditableModules;
    ProjectChecklistStore *m_projectChecklist;
    CommandStagingStore *m_commandStaging;

    std::optional<ActiveFocusComputation> m_cachedActiveFocusComputation;
    // The project the agent context was built for; none before the first build.
    std::optional<QString> m_agentContextProjectPath;
    std::unique_ptr<SidebarDemoModeBackup> m_demoModeBackup;
    std::unique_ptr<SidebarDemoModeWritableModules> m_demoWritableModules;
    // A LiveStateScope holds the live values in the state.
    bool m_writingLiveState = false;
    // The user came back while demo mode was on: the focus span opens when it ends.
    bool m_resumesFocusAfterDemoMode = false;

    int m_operationDepth = 0;
    Fields m_pendingFields;
    bool m_pendingTmuxContextDidChange = false;
    bool m_pendingModuleConfigurationDidChange = false;
    // Changes of the writable stores made outside a store operation, announced together
    // on the next turn of the event loop.
    Fields m_forwardedFields;
};

} // namespace qm
