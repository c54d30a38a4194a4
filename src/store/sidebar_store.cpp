#include "store/sidebar_store.h"

#include "history/focus_history_store.h"
#include "platform/user_idle_time.h"
#include "platform/workspace_session_events.h"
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
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameFieldValue(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return sameFieldValue(*a, *b);
}

} // namespace detail

QString fieldName(SidebarStoreField field)
{
    switch (field) {
#define QM_STATE_FIELD_NAME(name, member)                                                                              \
    case SidebarStoreField::name:                                                                                      \
        return QStringLiteral(#name);
#define QM_FORWARDED_FIELD_NAME(name)                                                                                  \
    case SidebarStoreField::name:                                                                                      \
        return QStringLiteral(#name);
        QM_SIDEBAR_STORE_STATE_FIELDS(QM_STATE_FIELD_NAME)
        QM_SIDEBAR_STORE_FORWARDED_FIELDS(QM_FORWARDED_FIELD_NAME)
#undef QM_STATE_FIELD_NAME
#undef QM_FORWARDED_FIELD_NAME
    }
    return QString();
}

SidebarStore::SidebarStore(Configuration configuration, QObject *parent)
    : QObject(parent),
      m_tracksFocusHistory(configuration.tracksFocusHistory),
      m_focusHistoryStore(configuration.focusHistoryStore ? configuration.focusHistoryStore
                                                          : &FocusHistoryStore::shared()),
      m_clock(configuration.clock ? std::move(configuration.clock) : std::function<Date()>(&Date::now)),
      m_projectID(configuration.projectID ? std::move(configuration.projectID)
                                          : ProjectIDLookup(&ProjectLocalState::currentProjectID)),
      m_userIdleTime(configuration.userIdleTime),
      m_workspaceSessionEvents(configuration.workspaceSessionEvents),
      m_moduleConfigPath(std::move(configuration.moduleConfigPath)),
      m_moduleHeightConfigPath(std::move(configuration.moduleHeightConfigPath)),
      m_moduleDisplayModeConfigPath(std::move(configuration.moduleDisplayModeConfigPath)),
      m_agentEditableModules(new AgentEditableModuleStore(configuration.agentEditableModuleConfigPath, this)),
      m_projectChecklist(new ProjectChecklistStore(configuration.projectChecklistConfigPath, this)),
      m_commandStaging(new CommandStagingStore(configuration.commandStagingConfigPath, this))
{
    m_globalGitActivityService = configuration.globalGitActivityService;
    // No observer can exist yet, so filling the fields notifies nobody.
    const Date constructedAt = now();
    m_state.globalGitActivityDateRange = GlobalGitActivityDateRange::today(constructedAt);
    m_state.statuses = configuration.statuses.value_or(defaultStatuses());
    m_state.tasks = configuration.tasks.value_or(defaultTasks());
    m_state.recentActivity = configuration.recentActivity.value_or(defaultActivity());
    m_state.quickNote = configuration.quickNote;
    m_state.lastSyncDate = configuration.lastSyncDate.value_or(constructedAt.addingSeconds(-420));
    m_state.timelineEvents = defaultTimelineEvents();

    connectWritableModuleStores();

    loadModuleConfiguration();
    loadModuleHeightConfiguration();
    loadModuleDisplayModeConfiguration();
    m_agentEditableModules->loadAgentEditableModuleConfiguration();
    m_projectChecklist->loadProjectChecklistConfiguration();
    m_commandStaging->loadCommandStagingConfiguration();

    syncAgentEditableModuleForCurrentProject();
    syncProjectChecklistForCurrentProject();
    syncCommandStagingForCurrentProject();

    if (configuration.startsSidebarBackgroundObservers) {
        m_agentEditableModules->startAgentEditableModuleWatcher();
        m_agentEditableModules->startAgentEditableModulePolling();
        if (!m_userIdleTime)
            m_userIdleTime = &UserIdleTime::shared();
        if (!m_workspaceSessionEvents)
            m_workspaceSessionEvents = WorkspaceSessionEvents::shared();
        // Somebody who has been away since before the start is idle from the start; no
        // span is open yet, so nothing is suspended.
        assign<Field::IsUserIdle>(currentSystemIdleDuration() >= focusIdleThreshold);
        startUserActivityMonitoring();
        startWorkspaceActivityMonitoring();
    }

    refreshStatuses();

    if (configuration.startsSidebarBackgroundObservers)
        refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), false, GlobalGitActivityRefreshSource::launch);
}

SidebarStore::~SidebarStore()
{
    stopWorkspaceActivityMonitoring();
    // They ask for the current project: they go while the fields still exist.
    delete m_agentEditableModules;
    delete m_projectChecklist;
    delete m_commandStaging;
}

void SidebarStore::runAfterWriteRule(Field field, bool valueChanged)
{
    switch (field) {
    case Field::IsDemoModeEnabled:
        if (valueChanged) {
            if (m_state.isDemoModeEnabled)
                enableDemoMode();
            else
                restoreFromDemoMode();
        }
        break;
    case Field::DemoModeScenario:
        if (valueChanged && m_state.isDemoModeEnabled)
            enableDemoMode();
        break;
    case Field::UsePerProjectModules:
        persistModuleConfiguration();
        break;
    case Field::TmuxSessionPanes:
        if (m_tracksFocusHistory)
            syncGlobalSessionFocusSummaries(false);
        // Also in the headless service: it asks for today's activity once at start, before
        // its tmux monitor has listed any pane, and "today" must follow the calendar.
        refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), false,
                                 GlobalGitActivityRefreshSource::sessionPanes);
        break;
    default:
        break;
    }
}

double SidebarStore::sidebarWidth(SidebarEdge edge) const
{
    switch (edge) {
    case SidebarEdge::left: return m_state.leftSidebarWidth;
    case SidebarEdge::right: return m_state.rightSidebarWidth;
    case SidebarEdge::bottom: break;
    }
    return m_state.bottomSidebarHeight;
}

void SidebarStore::setSidebarWidth(double width, SidebarEdge edge)
{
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

// Demo mode's example data and the fields it replaces come with the demo-mode work;
// until then it keeps the flag, the scenario and the marker that a backup was taken.
void SidebarStore::enableDemoMode()
{
    if (!m_demoModeBackup)
        m_demoModeBackup = SidebarDemoModeBackup{};
    // The next update then computes its previous focus afresh.
    m_cachedActiveFocusComputation.reset();
}

void SidebarStore::restoreFromDemoMode()
{
    m_demoModeBackup.reset();
    m_cachedActiveFocusComputation.reset();
    refreshStatuses();
}

void SidebarStore::cycleDemoModeScenario()
{
    assign<Field::DemoModeScenario>(nextSidebarDemoModeScenario(m_state.demoModeScenario));
    if (!m_state.isDemoModeEnabled)
        assign<Field::IsDemoModeEnabled>(true);
}

} // namespace qm
