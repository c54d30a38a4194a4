/*
 * Builds and tears down the store, collects what its operations change and runs the rules tied to
 * certain fields. A write goes through assign or modify, which store the value, run the field's
 * rule if it has one, and report to noteChanged. The reports gather in m_pendingFields until the
 * outermost Operation ends and announcePendingChanges emits them. Construction depends on its
 * order: collaborators first, then start values, connections, file loads, the sync to the current
 * project, and last the background observers.
 */
#include "store/sidebar_store.h"

#include "demo/sidebar_demo_mode_backup.h"
#include "history/focus_history_store.h"
#include "platform/user_idle_time.h"
#include "platform/workspace_session_events.h"
#include "store/global_activity_refresh.h"
#include "store/module_layout_persistence.h"
#include "store/sidebar_store_state.h"
#include "store/user_idle_tracker.h"
#include "writable/agent_editable_module_store.h"
#include "writable/command_staging_store.h"
#include "writable/project_checklist_store.h"
#include "writable/project_local_state.h"

namespace qm {

namespace detail {

bool sameFieldValue(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // A precomposed "é" (U+00E9) and "e" followed by U+0301 both normalize to U+00E9, so replacing
    // one with the other is not announced.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameFieldValue(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // An absent text equals only another absent one; absent and empty are different values.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return sameFieldValue(*a, *b);
}

} // namespace detail

QString fieldName(SidebarStoreField field)
{
    switch (field) {
// Each entry of the field lists expands to one case, so a field added there gets its name here
// without a further edit.
#define QM_STATE_FIELD_NAME(name, member)                                                                              \
    case SidebarStoreField::name:                                                                                      \
        return QStringLiteral(#name);
#define QM_WRITABLE_FIELD_NAME(name)                                                                                   \
    case SidebarStoreField::name:                                                                                      \
        return QStringLiteral(#name);
        QM_SIDEBAR_STORE_STATE_FIELDS(QM_STATE_FIELD_NAME)
        QM_WRITABLE_MODULE_FIELDS(QM_WRITABLE_FIELD_NAME)
#undef QM_STATE_FIELD_NAME
#undef QM_WRITABLE_FIELD_NAME
    }
    return QString();
}

QString SidebarStoreFields::names() const
{
    QStringList names;
    forEach([&names](SidebarStoreField field) { names.append(fieldName(field)); });
    return names.join(QStringLiteral(", "));
}

// The state converts to its base part for the group, which lets slot() apply a member pointer of
// that group.
template <typename Group>
Group &SidebarStore::mutableGroup()
{
    return *m_state;
}

// The template's body is visible in this file alone, while slot() in the header calls it from the
// other store files. A new group needs its own line here, or those files fail to link.
template TmuxProjectState &SidebarStore::mutableGroup<TmuxProjectState>();
template DesktopFocusState &SidebarStore::mutableGroup<DesktopFocusState>();
template AgentContextState &SidebarStore::mutableGroup<AgentContextState>();
template FocusTrackingState &SidebarStore::mutableGroup<FocusTrackingState>();
template GlobalActivityState &SidebarStore::mutableGroup<GlobalActivityState>();
template ModuleLayoutState &SidebarStore::mutableGroup<ModuleLayoutState>();
template DashboardState &SidebarStore::mutableGroup<DashboardState>();

SidebarStore::SidebarStore(Configuration configuration, QObject *parent)
    : QObject(parent),
      m_state(std::make_unique<SidebarStoreState>()),
      m_tracksFocusHistory(configuration.tracksFocusHistory),
      m_focusHistoryStore(configuration.focusHistoryStore ? configuration.focusHistoryStore
                                                          : &FocusHistoryStore::shared()),
      m_clock(configuration.clock ? std::move(configuration.clock) : std::function<Date()>(&Date::now)),
      m_projectID(configuration.projectID ? std::move(configuration.projectID)
                                          : ProjectIDLookup(&ProjectLocalState::currentProjectID)),
      m_globalActivityRefresh(new GlobalActivityRefresh(
          configuration.globalGitActivityService,
          [this](const GlobalGitActivitySnapshot &snapshot, const QString &dateRangeLabel) {
              applyGlobalGitActivitySnapshot(snapshot, dateRangeLabel);
          },
          this)),
      m_layoutPersistence(new ModuleLayoutPersistence({std::move(configuration.moduleConfigPath),
                                                       std::move(configuration.moduleHeightConfigPath),
                                                       std::move(configuration.moduleDisplayModeConfigPath)},
                                                      configuration.layoutWriteDelayMilliseconds, this)),
      m_agentEditableModules(new AgentEditableModuleStore(configuration.agentEditableModuleConfigPath, this)),
      m_projectChecklist(new ProjectChecklistStore(configuration.projectChecklistConfigPath, this)),
      m_commandStaging(new CommandStagingStore(configuration.commandStagingConfigPath, this))
{
    // No observer can exist yet; what construction writes is announced to nobody.
    const Operation operation(*this);
    // The clock is read once, so the activity range and the fallback sync date start from the same
    // moment.
    const Date constructedAt = now();
    m_state->globalGitActivityDateRange = GlobalGitActivityDateRange::today(constructedAt);
    m_state->statuses = configuration.statuses.value_or(defaultStatuses());
    m_state->tasks = configuration.tasks.value_or(defaultTasks());
    m_state->recentActivity = configuration.recentActivity.value_or(defaultActivity());
    m_state->quickNote = configuration.quickNote;
    // Without a configured date the last sync lies 420 seconds, seven minutes, before
    // construction.
    m_state->lastSyncDate = configuration.lastSyncDate.value_or(constructedAt.addingSeconds(-420));
    m_state->timelineEvents = defaultTimelineEvents();

    // Connected before the loads below, so that a signal raised while loading already reaches the
    // store.
    connectWritableModuleStores();
    connect(m_layoutPersistence, &ModuleLayoutPersistence::lastWriteErrorChanged, this,
            &SidebarStore::takeInModuleLayoutWriteError);
    connect(m_focusHistoryStore, &FocusHistoryStore::historyLoaded, this, &SidebarStore::takeInLoadedFocusHistory);

    loadModuleConfiguration();
    loadModuleHeightConfiguration();
    loadModuleDisplayModeConfiguration();
    m_agentEditableModules->loadAgentEditableModuleConfiguration();
    m_projectChecklist->loadProjectChecklistConfiguration();
    m_commandStaging->loadCommandStagingConfiguration();

    // The syncs follow the loads because they pick the current project's part out of what was
    // loaded.
    syncAgentEditableModuleForCurrentProject();
    syncProjectChecklistForCurrentProject();
    syncCommandStagingForCurrentProject();

    if (configuration.startsSidebarBackgroundObservers) {
        m_agentEditableModules->startAgentEditableModuleWatcher();
        m_agentEditableModules->startAgentEditableModulePolling();
        m_idleTracker = new UserIdleTracker(
            configuration.userIdleTime ? *configuration.userIdleTime : UserIdleTime::shared(),
            configuration.workspaceSessionEvents ? configuration.workspaceSessionEvents
                                                 : WorkspaceSessionEvents::shared(),
            userActivityPollIntervalMilliseconds, this);
        connect(m_idleTracker, &UserIdleTracker::activityCheckDue, this, &SidebarStore::pollUserActivityState);
        connect(m_idleTracker, &UserIdleTracker::workspaceBecameInactive, this,
                &SidebarStore::suspendForWorkspaceInactivity);
        // Somebody who has been away since before the start is idle from the start; no
        // span is open yet, so nothing is suspended.
        assign<Field::IsUserIdle>(currentSystemIdleDuration() >= focusIdleThreshold);
        // Started last, once both connections are made and the idle flag holds its first value.
        m_idleTracker->start();
    }

    refreshStatuses();

    // A store without background observers skips this request; its first one can come from
    // runAfterWriteRule, when session panes are assigned.
    if (configuration.startsSidebarBackgroundObservers)
        refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), false, GlobalGitActivityRefreshSource::launch);
}

// The collaborators are children of the store, but ~QObject would delete them only after m_state
// and the other members are gone. Deleting a child by hand also takes it off its parent's list, so
// none is deleted twice.
SidebarStore::~SidebarStore()
{
    // A scan in flight is cancelled and waited for before the fields it would write go.
    delete m_globalActivityRefresh;
    // Null when the background observers were not started; deleting null does nothing.
    delete m_idleTracker;
    // They ask for the current project: they go while the fields still exist. The
    // layout's last write, at its end, has nobody left to tell.
    m_layoutPersistence->disconnect(this);
    delete m_layoutPersistence;
    delete m_agentEditableModules;
    delete m_projectChecklist;
    delete m_commandStaging;
}

// This and the group accessors below return references into the state, not copies. A caller that
// needs a value to outlast the next write must copy it.
const SidebarStoreState &SidebarStore::state() const
{
    return *m_state;
}

const TmuxProjectState &SidebarStore::tmuxProject() const
{
    return *m_state;
}

const DesktopFocusState &SidebarStore::desktopFocus() const
{
    return *m_state;
}

const AgentContextState &SidebarStore::agentContext() const
{
    return *m_state;
}

const FocusTrackingState &SidebarStore::focusTracking() const
{
    return *m_state;
}

const GlobalActivityState &SidebarStore::globalActivity() const
{
    return *m_state;
}

const ModuleLayoutState &SidebarStore::moduleLayout() const
{
    return *m_state;
}

const DashboardState &SidebarStore::dashboard() const
{
    return *m_state;
}

// Called after the value has been stored, so the early return for demo fields drops the
// announcement and not the write.
void SidebarStore::noteChanged(Field field)
{
    // Live values written aside while demo mode shows its own: nothing shown changed.
    if (m_writingLiveState && isDemoModeField(field))
        return;
    m_pendingFields.insert(field);
    // A write outside any operation (none is known) is announced on its own.
    if (m_operationDepth == 0)
        announcePendingChanges();
}

// Raises a flag and announces nothing itself, unlike noteChanged. It belongs inside an Operation;
// outside one the flag waits for the next announcement. The same holds for
// noteModuleConfigurationChange.
void SidebarStore::noteTmuxContextChange()
{
    m_pendingTmuxContextDidChange = true;
}

void SidebarStore::noteModuleConfigurationChange()
{
    m_pendingModuleConfigurationDidChange = true;
}

void SidebarStore::announcePendingChanges()
{
    // Taken first: an observer may start the next operation from here.
    const Fields fields = std::exchange(m_pendingFields, Fields());
    // Flags, not counters: however often an operation raises one, its signal is emitted once.
    const bool moduleConfiguration = std::exchange(m_pendingModuleConfigurationDidChange, false);
    const bool tmuxContext = std::exchange(m_pendingTmuxContextDidChange, false);
    // An operation that changed no field stays silent here, yet can still emit the two signals
    // below.
    if (!fields.isEmpty())
        emit changed(fields);
    // Follows `changed`, so directly connected observers have seen the new fields first. If one of
    // them starts another operation, that operation's signals are emitted before the ones still
    // due here.
    if (moduleConfiguration)
        emit moduleConfigurationDidChange();
    if (tmuxContext)
        emit tmuxContextDidChange();
}

void SidebarStore::clearTmuxPinnedPane()
{
    const Operation operation(*this);
    // clear looks at the field first, so without a pinned pane nothing is written or announced.
    clear<Field::TmuxPinnedPaneID>();
}

// Runs after the new value is in the state and before the field is noted as changed. assign and
// modify call it only for the fields that hasAfterWriteRule lists, so a new case here needs an
// entry there as well.
void SidebarStore::runAfterWriteRule(Field field, bool valueChanged)
{
    switch (field) {
    case Field::IsDemoModeEnabled:
        // Writing true while demo mode is already on does not build the example data again.
        if (valueChanged) {
            if (m_state->isDemoModeEnabled)
                enableDemoMode();
            else
                restoreFromDemoMode();
        }
        break;
    case Field::DemoModeScenario:
        // A scenario chosen while demo mode is off is just stored; enableDemoMode picks it up when
        // the flag is set.
        if (valueChanged && m_state->isDemoModeEnabled)
            enableDemoMode();
        break;
    case Field::UsePerProjectModules:
        // Not tied to valueChanged: writing the value already stored still saves the
        // configuration.
        persistModuleConfiguration();
        break;
    case Field::TmuxSessionPanes:
        // The false leaves this sync under its interval, so frequent pane listings do not each
        // cause one.
        if (m_tracksFocusHistory)
            syncGlobalSessionFocusSummaries(false);
        // Also in the headless service: it asks for today's activity once at start, before
        // its tmux monitor has listed any pane, and "today" must follow the calendar.
        refreshGlobalGitActivityForSessionPanes();
        break;
    default:
        break;
    }
}

double SidebarStore::sidebarWidth(SidebarEdge edge) const
{
    switch (edge) {
    case SidebarEdge::left: return m_state->leftSidebarWidth;
    case SidebarEdge::right: return m_state->rightSidebarWidth;
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case SidebarEdge::bottom: break;
    }
    return m_state->bottomSidebarHeight;
}

void SidebarStore::setSidebarWidth(double width, SidebarEdge edge)
{
    // Lives until whichever return is taken, and its destructor then announces the change. The
    // width is stored as given, with no clamping, and the separate SidebarWidth field is left
    // alone.
    const Operation operation(*this);
    switch (edge) {
    case SidebarEdge::left:
        assign<Field::LeftSidebarWidth>(width);
        return;
    case SidebarEdge::right:
        assign<Field::RightSidebarWidth>(width);
        return;
    case SidebarEdge::bottom:
        assign<Field::BottomSidebarHeight>(width);
        return;
    }
}

} // namespace qm
