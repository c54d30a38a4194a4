/*
 * Builds the sidebar application from a table of factories, runs it and takes it down. The
 * constructor and start() each hand a list of member steps to runSteps(), which stops at a quit
 * request, so code that may run after a partial build tests pointers or flags first. The store,
 * made first, is passed to the panels, monitors, API service and windows that follow. The search
 * for a dedicated API service ends asynchronously, and m_probeGeneration decides whether its
 * answer still counts. shutdown() ends what start() began; the destructor calls it too, before it
 * releases the objects.
 */
#include "app/gui/sidebar_application_runtime.h"

#include "agents/agent_context_monitor_service.h"
#include "api/compiler_api_service.h"
#include "api/compiler_api_store_responder.h"
#include "app/app_update_controller.h"
#include "app/launch_setup_coordinator.h"
#include "app/monitor_suspension_coordinator.h"
#include "app/quillmarsh_about_panel.h"
#include "desktop/desktop_focus_services.h"
#include "history/focus_history_store.h"
#include "platform/application_workspace.h"
#include "platform/gui/qt_screen_provider.h"
#include "platform/workspace_session_events.h"
#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "tmux/shared_tmux_integration_status.h"
#include "tmux/tmux_integration_manager.h"
#include "tmux/tmux_monitor_service.h"
#include "ui/menus/about_panel.h"
#include "ui/menus/app_foregrounding.h"
#include "ui/menus/main_menu_controller.h"
#include "ui/menus/status_menu_controller.h"
#include "ui/history/history_window_controller.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/panel/theme_edge_paddings.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/sharecard/share_card_window_controller.h"
#include "ui/sidebar/sidebar_collapse_state.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/theme/theme_manager.h"
#include "ui/viewer/viewer_window_controller.h"

#include <QtCore/QFutureWatcher>

namespace qm {

// Screens, workspace, edge paddings, preferences path, session events and the quit check stay at
// their empty defaults here; the constructor fills in the first three, and the steps that use the
// others test for them.
SidebarApplicationRuntime::Dependencies SidebarApplicationRuntime::Dependencies::application()
{
    Dependencies d;
    d.makeStore = [] {
        // This process records the focus spans; the background service only reads them.
        FocusHistoryStore::setSharedRecording(FocusHistoryStore::Recording::recordsFocus);
        return std::make_unique<SidebarStore>(SidebarStoreConfiguration::application());
    };
    d.makeTmuxMonitor = [](SidebarStore &store) {
        auto monitor = std::make_shared<TmuxMonitorService>(store, TmuxMonitorService::PollingProfile::application());
        // A changed module list may ask for data the last heavy poll did not gather.
        QObject::connect(&store, &SidebarStore::moduleConfigurationDidChange, monitor.get(),
                         &TmuxMonitorService::handleModuleConfigurationChange);
        // The monitor is the receiver of the connection, so Qt drops the connection when either
        // the store or the monitor is destroyed.
        return monitor;
    };
    d.makeDesktopFocusServices = [](SidebarStore &store, ApplicationWorkspace &workspace) {
        return DesktopFocusServices::make(store, workspace).monitors();
    };
    d.makeAgentContextMonitor = [](SidebarStore &store) {
        auto monitor = std::make_shared<AgentContextMonitorService>(
            store, AgentContextMonitorService::PollingProfile::sidebarApplication());
        QObject::connect(&store, &SidebarStore::tmuxContextDidChange, monitor.get(),
                         &AgentContextMonitorService::pollForContextChange);
        return monitor;
    };
    d.makeCompilerAPIService = [](SidebarStore &store, quint16 port) {
        return CompilerAPIStoreResponder::makeService(&store, port, QStringLiteral("sidebar"));
    };
    // The qm:: is needed: inside this member function the plain name finds the data member of the
    // same name, not the free function.
    d.findDedicatedService = [](quint16 port) { return qm::findDedicatedService(port); };
    d.detectTmuxStatus = [] { return TmuxIntegrationManager::detectStatus(); };
    // This is a copy of the function object, so replacing detectTmuxStatus later leaves the
    // panels' check unchanged.
    d.detectPanelTmuxStatus = d.detectTmuxStatus;
    d.applyTheme = [] { ThemeManager::shared().applyTheme(); };
    d.settingsServices = SettingsServices::application();
    return d;
}

SidebarApplicationRuntime::SidebarApplicationRuntime(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    // Refers to the member, not to the parameter it was moved from, so the defaults filled in
    // below are the ones the build steps read.
    Dependencies &d = m_dependencies;
    // A provider made here is owned by m_ownScreens, and d.screens only points to it. One passed
    // in is not owned and must outlive this object. The edge paddings below follow the same rule.
    if (!d.screens) {
        m_ownScreens = std::make_unique<QtScreenProvider>();
        d.screens = m_ownScreens.get();
    }
    if (!d.workspace)
        d.workspace = ApplicationWorkspace::shared();
    if (!d.edgePaddings) {
        m_ownEdgePaddings = std::make_unique<ThemeEdgePaddings>(ThemeManager::shared());
        d.edgePaddings = m_ownEdgePaddings.get();
    }
    // The order follows the dependencies: everything needs the store, Settings needs the panel
    // controller and the shared tmux status, and the main menu needs the tray menu's controller. A
    // quit that arrives during buildMonitors() leaves the API service and all later controllers
    // null, and m_built false.
    m_built = runSteps({&SidebarApplicationRuntime::buildStore, &SidebarApplicationRuntime::buildPanels,
                        &SidebarApplicationRuntime::buildMonitors, &SidebarApplicationRuntime::buildCompilerAPIService,
                        &SidebarApplicationRuntime::buildSettingsWindow, &SidebarApplicationRuntime::buildHistoryWindow,
                        &SidebarApplicationRuntime::buildShareCardWindow, &SidebarApplicationRuntime::buildMainMenu});
}

bool SidebarApplicationRuntime::quitRequested() const
{
    // Calling an empty std::function throws, so the first test guards the call.
    return m_dependencies.quitRequested && m_dependencies.quitRequested();
}

bool SidebarApplicationRuntime::runSteps(std::initializer_list<Step> steps)
{
    for (const Step step : steps) {
        // Looked at before each step, not after the last. With steps A, B and C, a quit during A
        // means B never begins and the result is false; a quit during C still gives true.
        if (quitRequested())
            return false;
        (this->*step)();
    }
    return true;
}

void SidebarApplicationRuntime::buildStore()
{
    m_store = m_dependencies.makeStore();
    // Links in a Markdown file open the focused project's files in the viewer, no others.
    ViewerWindowController::shared().setFocusedProjectPathProvider(
        [store = m_store.get()] { return store->currentProjectPath(); });
}

void SidebarApplicationRuntime::buildPanels()
{
    Dependencies &d = m_dependencies;
    // One collapse state for every panel.
    m_collapseState = std::make_unique<SidebarCollapseState>(d.userDefaults);
    // An install from Settings shows in the panels, and the other way round.
    m_tmuxIntegrationStatus = std::make_unique<SharedTmuxIntegrationStatus>();

    SidebarPanelController::Dependencies panel;
    panel.screens = d.screens;
    panel.workspace = d.workspace;
    panel.edgePaddings = d.edgePaddings;
    // An empty path leaves the controller's own default in place instead of overwriting it.
    if (!d.panelPreferencesPath.isEmpty())
        panel.preferencesPath = d.panelPreferencesPath;
    // Reads the members through this at each call, so the collapse state and the tmux status must
    // exist before the controller below is made. The main menu may not exist yet; buildMainMenu()
    // then adds the shortcuts to the panels already there.
    panel.makeRootView = [this](SidebarPanelController &controller, SidebarEdge edge) -> QWidget * {
        SidebarRootView::Dependencies root;
        root.state.collapseState = m_collapseState.get();
        root.state.detectTmuxStatus = m_dependencies.detectPanelTmuxStatus;
        root.state.tmuxIntegrationStatus = m_tmuxIntegrationStatus.get();
        root.state.quitRequested = m_dependencies.quitRequested;
        auto *view = new SidebarRootView(controller, *m_store, edge, ThemeManager::shared(), std::move(root));
        // The main menu's shortcuts work while a panel has the keyboard.
        if (m_mainMenuController)
            m_mainMenuController->addShortcutsTo(view);
        return view;
    };
    m_panelController = std::make_unique<SidebarPanelController>(*m_store, true, std::move(panel));

    m_statusMenuController = std::make_unique<StatusMenuController>(*m_panelController, AppUpdateController::shared(),
                                                                    d.workspace, m_windowActions, m_store.get());
}

void SidebarApplicationRuntime::buildMonitors()
{
    Dependencies &d = m_dependencies;
    // The order of this list is the order of both starting and stopping, and m_startedMonitors
    // counts from its front, so it must not be reordered once monitors run. The desktop services'
    // factory may be empty; the other two are called untested and must be set.
    m_monitors.push_back(d.makeTmuxMonitor(*m_store));
    if (d.makeDesktopFocusServices) {
        for (auto &service : d.makeDesktopFocusServices(*m_store, *d.workspace))
            m_monitors.push_back(std::move(service));
    }
    m_monitors.push_back(d.makeAgentContextMonitor(*m_store));
}

void SidebarApplicationRuntime::buildCompilerAPIService()
{
    // The service is only made here. Its start() waits until a probe finds no dedicated service on
    // the port.
    m_compilerAPIService = m_dependencies.makeCompilerAPIService(*m_store, m_dependencies.compilerAPIPort);
}

void SidebarApplicationRuntime::buildSettingsWindow()
{
    SettingsWindowController::Dependencies settings;
    settings.store = m_store.get();
    settings.panelController = m_panelController.get();
    settings.services = m_dependencies.settingsServices;
    // Changes the window's copy of the services only; m_dependencies.settingsServices stays as it
    // was given.
    settings.services.tmuxIntegrationStatus = m_tmuxIntegrationStatus.get();
    // An install's last step may come after this object is gone (a test's runtime).
    settings.services.releaseCompilerAPIFallbackForInstall = [self = QPointer(this)] {
        if (self)
            self->releaseCompilerAPIFallbackForInstall();
    };
    settings.services.startCompilerAPIListenerUnlessDedicatedServiceOwnsPort = [self = QPointer(this)] {
        // The shutdown test matters here: a probe begun after shutdown() would carry a current
        // generation, and its answer could start the listener again after it was stopped.
        if (self && !self->m_shutDown)
            self->startCompilerAPIListenerUnlessDedicatedServiceOwnsPort();
    };
    m_settingsWindowController = std::make_unique<SettingsWindowController>(std::move(settings));
    SettingsWindowController::setShared(m_settingsWindowController.get());
    // These actions hold a plain pointer to the controller, so they must not be called after the
    // destructor has reset it.
    m_windowActions.showSetup = [controller = m_settingsWindowController.get()] {
        controller->showSettings(SettingsPage::setup);
    };
    m_windowActions.showSettings = [controller = m_settingsWindowController.get()] {
        controller->showSettings(SettingsPage::general);
    };
}

void SidebarApplicationRuntime::buildHistoryWindow()
{
    HistoryWindowController::Dependencies history;
    // Points into the store, so the window's controller must go first, as the reverse order of the
    // member declarations ensures.
    history.history = &m_store->focusHistoryStore();
    history.userDefaults = m_dependencies.userDefaults;
    m_historyWindowController = std::make_unique<HistoryWindowController>(std::move(history));
    HistoryWindowController::setShared(m_historyWindowController.get());
    m_windowActions.showHistory = [controller = m_historyWindowController.get()] { controller->showHistory(); };
}

void SidebarApplicationRuntime::buildShareCardWindow()
{
    m_shareCardWindowController = std::make_unique<ShareCardWindowController>(*m_store);
    ShareCardWindowController::setShared(m_shareCardWindowController.get());
}

void SidebarApplicationRuntime::buildMainMenu()
{
    m_mainMenuController = std::make_unique<MainMenuController>(
        *m_statusMenuController, AppUpdateController::shared(), m_windowActions, [this] { showAboutPanel(); },
        m_dependencies.menuSleep);
    AppForegrounding::setMenuCustomizationPass([menu = m_mainMenuController.get()](QWidget *window) {
        menu->carryIn(window);
        menu->runCustomizationPass();
    });
    // Panels made while the preferences were applied get the shortcuts too.
    for (SidebarEdge edge : {SidebarEdge::left, SidebarEdge::right, SidebarEdge::bottom})
        m_mainMenuController->addShortcutsTo(m_panelController->panel(edge));
}

SidebarApplicationRuntime::~SidebarApplicationRuntime()
{
    // Returns at once when a quit has already called it; otherwise monitors and listener are
    // stopped here, while the objects they use still exist.
    shutdown();
    // This hook and the next are kept outside this object but hold plain pointers to its main menu
    // and store, so they are emptied before those are destroyed.
    AppForegrounding::setMenuCustomizationPass({});
    ViewerWindowController::shared().setFocusedProjectPathProvider({});
    // The Settings window reads the panel controller; it goes first.
    m_settingsWindowController.reset();
    // The panels (and the shortcuts on them) go before the menus.
    m_panelController.reset();
}

void SidebarApplicationRuntime::start()
{
    // Refusing a partial build lets the steps use the built objects without testing them.
    // m_started records the attempt and m_startedWhole its completion, so a start cut short by a
    // quit is not tried again.
    if (m_started || !m_built)
        return;
    m_started = true;
    m_startedWhole = runSteps({&SidebarApplicationRuntime::showSidebar, &SidebarApplicationRuntime::startMonitors,
                               &SidebarApplicationRuntime::watchSuspension,
                               &SidebarApplicationRuntime::startCompilerAPIListenerUnlessDedicatedServiceOwnsPort,
                               &SidebarApplicationRuntime::schedulePresentations});
}

void SidebarApplicationRuntime::showSidebar()
{
    if (m_dependencies.applyTheme)
        m_dependencies.applyTheme();
    m_panelController->showSidebar();
}

void SidebarApplicationRuntime::startMonitors()
{
    for (const auto &monitor : m_monitors) {
        // Counted once start() has returned, so shutdown() stops just the monitors that were
        // started. When a quit comes before this step, the count stays 0 and none is stopped.
        monitor->start();
        ++m_startedMonitors;
    }
}

void SidebarApplicationRuntime::watchSuspension()
{
    // Made after startMonitors(), so no sleep or session event reaches a monitor through the
    // coordinator before that monitor has been started.
    m_monitorSuspensionCoordinator = std::make_unique<MonitorSuspensionCoordinator>(
        m_monitors, m_dependencies.sessionEvents ? m_dependencies.sessionEvents : WorkspaceSessionEvents::shared());
    m_monitorSuspensionCoordinator->activate();
}

void SidebarApplicationRuntime::schedulePresentations()
{
    LaunchSetupCoordinator::schedulePresentationIfNeeded(this, m_windowActions.showSetup,
                                                         m_dependencies.launchSetupDelay, m_dependencies.userDefaults,
                                                         m_dependencies.detectTmuxStatus);
    m_mainMenuController->scheduleCustomization();
}

void SidebarApplicationRuntime::shutdown()
{
    // Ends what the start began, also where it gave way to a quit part way.
    if (!m_store || m_shutDown)
        return;
    // Set before anything is stopped, so that from here on Settings begins no new probe and
    // didBecomeActive() schedules no menu passes.
    m_shutDown = true;
    // The probe's future is not cancelled; its answer is ignored. A probe begun as generation 1
    // finds 2 here when it finishes, and returns.
    ++m_probeGeneration;
    m_probePending = false;
    if (m_mainMenuController)
        m_mainMenuController->cancelCustomization();
    // No wake or unlock may start the monitors again while they are stopped.
    if (m_monitorSuspensionCoordinator)
        m_monitorSuspensionCoordinator->deactivate();
    for (std::size_t i = 0; i < m_startedMonitors; ++i)
        m_monitors[i]->stop();
    // The hours the program is not running are not focus time.
    if (m_store->tracksFocusHistory())
        m_store->focusHistoryStore().closeActiveSpan(QStringLiteral("app_quit"), Date::now());
    // After the last write: the database file alone then holds the history.
    m_store->focusHistoryStore().close();
    // Null when construction gave way to a quit before the service was made.
    if (m_compilerAPIService)
        m_compilerAPIService->stop();
}

void SidebarApplicationRuntime::reopen()
{
    // Needs only the panels, so it also works where construction gave way after buildPanels().
    if (m_panelController)
        m_panelController->showSidebar();
}

void SidebarApplicationRuntime::didBecomeActive()
{
    // A whole start implies a whole build, so the menu controller needs no test of its own.
    if (m_startedWhole && !m_shutDown)
        m_mainMenuController->scheduleCustomization();
}

void SidebarApplicationRuntime::showAboutPanel()
{
    // Made at the first request and kept, so later requests bring the same panel forward.
    if (!m_aboutPanel)
        m_aboutPanel =
            std::make_unique<AboutPanel>(QuillmarshAboutPanel::options(ApplicationBundleInfo::current()));
    m_aboutPanel->orderFront();
}

void SidebarApplicationRuntime::startCompilerAPIListenerUnlessDedicatedServiceOwnsPort()
{
    m_store->set<SidebarStoreField::CompilerAPIStatusText>(QStringLiteral("Checking for dedicated service..."));
    // Each probe takes the next number. If probe 2 begins while 1 is waiting, 1 returns early when
    // it finishes and leaves m_probePending true for 2.
    const quint64 generation = ++m_probeGeneration;
    m_probePending = true;
    auto *watcher = new QFutureWatcher<DedicatedServiceAvailability>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        // Deleted later because this runs inside the watcher's own signal, and ahead of the
        // generation test so that an outdated probe's watcher goes too. As a child of this object,
        // a watcher still waiting is destroyed with it.
        watcher->deleteLater();
        // Cancelled by a newer probe, a release for an install, or the quit.
        if (generation != m_probeGeneration)
            return;
        m_probePending = false;
        // A cancelled future also reports that it finished, and result() needs a result to return.
        // A probe without an answer counts as absent, so the listener here is started.
        const bool answered = !watcher->future().isCanceled() && watcher->future().resultCount() > 0;
        applyDedicatedServiceAvailability(answered ? watcher->result() : DedicatedServiceAvailability::absent);
    });
    // Set after connecting, so that the signal is not missed when the future has already finished.
    watcher->setFuture(m_dependencies.findDedicatedService(m_dependencies.compilerAPIPort));
}

void SidebarApplicationRuntime::applyDedicatedServiceAvailability(DedicatedServiceAvailability availability)
{
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(m_dependencies.compilerAPIPort);
    switch (availability) {
    case DedicatedServiceAvailability::absent:
        m_compilerAPIService->start();
        return;
    case DedicatedServiceAvailability::available:
        m_store->set<SidebarStoreField::CompilerAPIStatusText>(QStringLiteral("Using dedicated service on ") + address);
        m_store->set<SidebarStoreField::CompilerAPIBaseURL>(QStringLiteral("http://") + address
                                                            + QStringLiteral("/v1/compiler"));
        return;
    case DedicatedServiceAvailability::heldByAnotherUser:
        // The listener here could not open, and no URL is offered that would lead the
        // user's agents, with their token, to that program. Short enough for one line of
        // Setup's width.
        m_store->set<SidebarStoreField::CompilerAPIStatusText>(QStringLiteral("Port %1 is held by another user's program")
                                                                   .arg(m_dependencies.compilerAPIPort));
        m_store->set<SidebarStoreField::CompilerAPIBaseURL>(std::nullopt);
        return;
    }
}

void SidebarApplicationRuntime::releaseCompilerAPIFallbackForInstall()
{
    // Drops a waiting probe first: its answer could otherwise be "absent" and start the listener
    // again on the port the new service needs.
    ++m_probeGeneration;
    m_probePending = false;
    // The service reports "Stopped" at once; the install's text follows it and stays.
    m_compilerAPIService->stop();
    m_store->set<SidebarStoreField::CompilerAPIStatusText>(QStringLiteral("Starting dedicated service..."));
    m_store->set<SidebarStoreField::CompilerAPIBaseURL>(std::nullopt);
}

} // namespace qm
