#include "app/compiler_api_service_runtime.h"

#include "agents/agent_context_monitor_service.h"
#include "api/compiler_api_service.h"
#include "api/compiler_api_store_responder.h"
#include "app/monitor_suspension_coordinator.h"
#include "app/quillmarsh_runtime_mode.h"
#include "desktop/desktop_focus_services.h"
#include "base/environment_switch.h"
#include "base/standard_error.h"
#include "history/focus_history_store.h"
#include "platform/application_workspace.h"
#include "platform/workspace_session_events.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "tmux/tmux_monitor_service.h"

#include <QtCore/QTimer>

namespace qm {

CompilerAPIServiceRuntime::Configuration CompilerAPIServiceRuntime::Configuration::process()
{
    Configuration configuration;
    configuration.environment = processEnvironmentMap();
    return configuration;
}

CompilerAPIServiceRuntime::CompilerAPIServiceRuntime(Configuration configuration, QObject *parent)
    : QObject(parent), m_retryInterval(configuration.retryInterval)
{
    const QMap<QString, QString> &environment = configuration.environment;

    // Before anything asks for the process's focus history: this process only reads it.
    FocusHistoryStore::setSharedRecording(FocusHistoryStore::Recording::readsOnly);
    SidebarStoreConfiguration storeConfiguration = std::move(configuration.store);
    storeConfiguration.startsSidebarBackgroundObservers = false;
    storeConfiguration.tracksFocusHistory = false;
    m_store = std::make_unique<SidebarStore>(std::move(storeConfiguration));

    m_port = CompilerAPIService::configuredPort(environment);
    m_focusServicesRequested = shouldStartFocusServices(environment);

    m_tmuxMonitorService =
        std::make_shared<TmuxMonitorService>(*m_store, TmuxMonitorService::PollingProfile::headlessService());
    if (m_focusServicesRequested) {
        ApplicationWorkspace *workspace = configuration.applicationWorkspace ? configuration.applicationWorkspace
                                                                             : ApplicationWorkspace::shared();
        m_desktopFocusServices =
            std::make_unique<DesktopFocusServices>(DesktopFocusServices::make(*m_store, *workspace));
    }
    m_agentContextMonitorService = std::make_shared<AgentContextMonitorService>(
        *m_store, AgentContextMonitorService::PollingProfile::compilerAPIService());

    const std::function<void(const QByteArray &)> write =
        configuration.writeStatusLine ? std::move(configuration.writeStatusLine)
                                      : std::function<void(const QByteArray &)>(writeToStandardError);
    m_compilerAPIService = CompilerAPIStoreResponder::makeService(
        m_store.get(), m_port, QStringLiteral("compiler_api_service"), {},
        [write](const QString &status, const std::optional<QString> &baseURL) { write(statusLine(status, baseURL)); });
    reportHistoryProblems(write);

    m_workspaceSessionEvents = configuration.workspaceSessionEvents ? configuration.workspaceSessionEvents
                                                                    : WorkspaceSessionEvents::shared();

    // The slow service profile leaves git data to a two-minute timer and the agent
    // context to a one-minute one, while the store drops the left pane's git data at
    // once and announces no focus change: without this a fresh start or a move to
    // another pane would serve packs without branch and changes, or with the previous
    // project's agent state, for a minute or two.
    // The store announces once the whole poll result is in, so the new project is known.
    connect(m_store.get(), &SidebarStore::changed, this, [this](const SidebarStore::Fields &fields) {
        if (fields.contains(SidebarStoreField::TmuxFocusedPane))
            refreshProjectDataOnPaneChange();
    });
    connect(m_store.get(), &SidebarStore::moduleConfigurationDidChange, m_tmuxMonitorService.get(),
            &TmuxMonitorService::handleModuleConfigurationChange);
    connect(m_store.get(), &SidebarStore::tmuxContextDidChange, m_agentContextMonitorService.get(),
            &AgentContextMonitorService::pollForContextChange);
}

CompilerAPIServiceRuntime::~CompilerAPIServiceRuntime()
{
    stop();
    m_store->disconnect(this);
}

void CompilerAPIServiceRuntime::start()
{
    if (m_started)
        return;
    m_started = true;

    m_tmuxMonitorService->start();
    if (m_desktopFocusServices)
        m_desktopFocusServices->start();
    m_agentContextMonitorService->start();

    m_monitorSuspensionCoordinator = std::make_unique<MonitorSuspensionCoordinator>(
        monitorsInStartOrder(), m_workspaceSessionEvents.data());
    m_monitorSuspensionCoordinator->activate();

    m_store->refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), false,
                                      GlobalGitActivityRefreshSource::manual);

    m_compilerAPIService->start();

    // start() does nothing while the listener is open, so this only matters after a
    // failure (a taken port) dropped it.
    m_compilerAPIRetryTimer = new QTimer(this);
    m_compilerAPIRetryTimer->setInterval(m_retryInterval);
    connect(m_compilerAPIRetryTimer, &QTimer::timeout, this, [this] { m_compilerAPIService->start(); });
    m_compilerAPIRetryTimer->start();
}

void CompilerAPIServiceRuntime::stop()
{
    if (!m_started || m_stopped)
        return;
    m_stopped = true;
    delete m_compilerAPIRetryTimer;
    m_compilerAPIRetryTimer = nullptr;
    // No wake or unlock may start the monitors again while they are stopped.
    if (m_monitorSuspensionCoordinator)
        m_monitorSuspensionCoordinator->deactivate();
    m_tmuxMonitorService->stop();
    if (m_desktopFocusServices)
        m_desktopFocusServices->stop();
    m_agentContextMonitorService->stop();
    m_compilerAPIService->stop();
    // No request reads the history any more: its connections close, the write-ahead
    // log folded into the database file.
    m_store->focusHistoryStore().close();
}

void CompilerAPIServiceRuntime::reportHistoryProblems(const std::function<void(const QByteArray &)> &write)
{
    // Nobody looks at this process's Settings: a history file it cannot write, or one it
    // found damaged and left for the application, is said where its status goes. Known
    // once the history's load has looked at the file.
    FocusHistoryStore &history = m_store->focusHistoryStore();
    const auto report = [&history, write] {
        for (const auto &message : {history.notRecordingMessage(), history.leftDamagedMessage()}) {
            if (message)
                write(statusLine(*message, std::nullopt));
        }
    };
    connect(&history, &FocusHistoryStore::recordingProblemChanged, this, report);
    report();
}

std::vector<std::shared_ptr<SuspendableMonitor>> CompilerAPIServiceRuntime::monitorsInStartOrder() const
{
    std::vector<std::shared_ptr<SuspendableMonitor>> monitors{m_tmuxMonitorService};
    if (m_desktopFocusServices) {
        for (const auto &service : m_desktopFocusServices->monitors())
            monitors.push_back(service);
    }
    monitors.push_back(m_agentContextMonitorService);
    return monitors;
}

void CompilerAPIServiceRuntime::refreshProjectDataOnPaneChange()
{
    const std::optional<TmuxPaneContext> &pane = m_store->tmuxProject().tmuxFocusedPane;
    std::optional<QString> token = pane ? std::optional(pane->paneToken()) : std::nullopt;
    if (token == m_lastPaneToken)
        return;
    m_lastPaneToken = std::move(token);
    if (!m_lastPaneToken)
        return;
    if (m_tmuxMonitorService->isRunning())
        m_tmuxMonitorService->refreshGitData();
    m_agentContextMonitorService->pollForContextChange();
}

bool CompilerAPIServiceRuntime::shouldStartFocusServices(const QMap<QString, QString> &environment)
{
    const auto value = environment.constFind(QStringLiteral("QUILLMARSH_COMPILER_API_FOCUS_SERVICES"));
    return value != environment.constEnd() && environmentSwitchValueIsOn(*value);
}

QByteArray CompilerAPIServiceRuntime::statusLine(const QString &status, const std::optional<QString> &baseURL)
{
    QString line = QStringLiteral("Compiler API service: ") + status;
    if (baseURL)
        line += u' ' + *baseURL;
    line += u'\n';
    return line.toUtf8();
}

} // namespace qm
