#pragma once

// The sidebar application's delegate: builds every long-lived object in a fixed
// order, starts them, decides whether the in-process compiler API listener runs or a
// dedicated background service already serves the API, schedules the first-launch
// Setup and the main-menu passes, and stops everything in order at quit.
//
// Construction builds, in this order: the store (recording focus spans), the panels'
// collapse state, the tmux integration status that the panels and Settings share, the
// panel controller with its preferences file (each panel's content is a
// SidebarRootView), the tray menu, the tmux monitor (application profile), the
// desktop focus services, the agent context monitor (6 s, passively 120 s), the API
// service (127.0.0.1:44111, mode "sidebar"; no variable moves it), the Settings,
// History and Share Activity windows' controllers (no windows yet), the main menu.
// start() applies the theme, shows the sidebar, starts the monitors (tmux, desktop
// focus, agent context), lets the suspension coordinator watch sleep and session
// changes, probes for a dedicated service, schedules Setup and the menu passes.
// shutdown() cancels the pending probe and passes, stops the coordinator, the
// monitors, closes the open focus span ("app_quit") and stops the listener.
//
// Both give way to a quit (`Dependencies::quitRequested`), which is looked at between
// their steps: what is not begun then is never begun, and shutdown() ends only what was
// (the history's load, with what it had not yet read left unwritten).
//
// Lives on the main thread, for the life of the event loop.

#include "api/dedicated_service_availability.h"
#include "app/main_menu_customization_schedule.h"
#include "app/shell_window_actions.h"
#include "base/suspendable_monitor.h"
#include "platform/user_defaults.h"
#include "tmux/tmux_integration_status.h"
#include "ui/settings/settings_services.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

class AboutPanel;
class ApplicationWorkspace;
class HistoryWindowController;
class SettingsWindowController;
class ShareCardWindowController;
class CompilerAPIService;
class MainMenuController;
class MonitorSuspensionCoordinator;
class PanelEdgePaddings;
class ScreenProvider;
class SharedTmuxIntegrationStatus;
class SidebarCollapseState;
class SidebarPanelController;
class SidebarStore;
class StatusMenuController;
class WorkspaceSessionEvents;

class SidebarApplicationRuntime : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 compilerAPIPort = 44111;

    // The desktop agent applications' focus services (Claude Desktop, Codex, T3 Code),
    // made after the tmux monitor, started and stopped after it in list order, and
    // suspended with the other monitors.
    using DesktopFocusServicesFactory =
        std::function<std::vector<std::shared_ptr<SuspendableMonitor>>(SidebarStore &, ApplicationWorkspace &)>;
    using MonitorFactory = std::function<std::shared_ptr<SuspendableMonitor>(SidebarStore &)>;

    struct Dependencies {
        std::function<std::unique_ptr<SidebarStore>()> makeStore;
        // The Qt screens, the X11 workspace, the theme's insets and the standard
        // preferences file when left empty.
        ScreenProvider *screens = nullptr;
        ApplicationWorkspace *workspace = nullptr;
        PanelEdgePaddings *edgePaddings = nullptr;
        QString panelPreferencesPath;
        MonitorFactory makeTmuxMonitor;
        DesktopFocusServicesFactory makeDesktopFocusServices;
        MonitorFactory makeAgentContextMonitor;
        std::function<std::unique_ptr<CompilerAPIService>(SidebarStore &, quint16 port)> makeCompilerAPIService;
        // Whether the user's own dedicated service answers on the port (findDedicatedService).
        std::function<QFuture<DedicatedServiceAvailability>(quint16 port)> findDedicatedService;
        quint16 compilerAPIPort = SidebarApplicationRuntime::compilerAPIPort;
        // The logind source when null.
        WorkspaceSessionEvents *sessionEvents = nullptr;
        UserDefaults userDefaults = UserDefaults::standard();
        // The first launch's check, and each panel's check when it comes on screen (the
        // real detection when empty).
        std::function<TmuxIntegrationStatus()> detectTmuxStatus;
        std::function<TmuxIntegrationStatus()> detectPanelTmuxStatus;
        std::chrono::milliseconds launchSetupDelay{800};
        MainMenuCustomizationSchedule::Sleep menuSleep = MainMenuCustomizationSchedule::timerSleep;
        std::function<void()> applyTheme;
        // What the Settings window runs (tmux, systemctl, the Accessibility request);
        // nothing when left empty. The shell adds its own listener hand-over.
        SettingsServices settingsServices;
        // Whether a quit came (no quit when empty): the start's steps give way to it.
        std::function<bool()> quitRequested;

        // The real objects of the application.
        static Dependencies application();
    };

    explicit SidebarApplicationRuntime(Dependencies dependencies = Dependencies::application(),
                                       QObject *parent = nullptr);
    ~SidebarApplicationRuntime() override;

    void start();
    void shutdown();
    // Whether construction and start() went through every step; false once they gave way
    // to a quit (the accessors below then hold only what was built).
    bool isBuilt() const { return m_built; }
    bool isStarted() const { return m_startedWhole; }

    // Another launch, or the desktop, asked for the application: show the panels.
    void reopen();
    // The application became active: the main menu passes start over.
    void didBecomeActive();
    void showAboutPanel();

    // Probes for a dedicated service on the API port: when the user's own answers the
    // store says so and no listener opens here; when another user's program holds the
    // port the store says that and nothing serves the API; otherwise the in-process
    // listener starts. Cancels a probe still waiting.
    void startCompilerAPIListenerUnlessDedicatedServiceOwnsPort();
    // Gives up the in-process listener (and a waiting probe) so that a dedicated
    // service being installed can take the port.
    void releaseCompilerAPIFallbackForInstall();

    SidebarStore &store() const { return *m_store; }
    SidebarPanelController &panelController() const { return *m_panelController; }
    StatusMenuController &statusMenuController() const { return *m_statusMenuController; }
    SettingsWindowController &settingsWindowController() const { return *m_settingsWindowController; }
    HistoryWindowController &historyWindowController() const { return *m_historyWindowController; }
    ShareCardWindowController &shareCardWindowController() const { return *m_shareCardWindowController; }
    MainMenuController &mainMenuController() const { return *m_mainMenuController; }
    CompilerAPIService &compilerAPIService() const { return *m_compilerAPIService; }
    // The one tmux integration status of the panels' setup screens and the Settings window.
    SharedTmuxIntegrationStatus &tmuxIntegrationStatus() const { return *m_tmuxIntegrationStatus; }
    MonitorSuspensionCoordinator *monitorSuspensionCoordinator() const { return m_monitorSuspensionCoordinator.get(); }
    // The tmux monitor, the desktop focus services, the agent context monitor.
    const std::vector<std::shared_ptr<SuspendableMonitor>> &monitors() const { return m_monitors; }
    bool isProbingForDedicatedService() const { return m_probePending; }
    // Set by the Settings, History and share-card windows as they come.
    ShellWindowActions &windowActions() { return m_windowActions; }

private:
    // The steps of construction and of start(), in order.
    void buildStore();
    void buildPanels();
    void buildMonitors();
    void buildCompilerAPIService();
    void buildSettingsWindow();
    void buildHistoryWindow();
    void buildShareCardWindow();
    void buildMainMenu();
    void showSidebar();
    void startMonitors();
    void watchSuspension();
    void schedulePresentations();
    using Step = void (SidebarApplicationRuntime::*)();
    // Runs the steps in order, each only while no quit came; true when all ran.
    bool runSteps(std::initializer_list<Step> steps);
    bool quitRequested() const;
    // The probe's outcome: use the user's own service, say the port is another user's,
    // or listen here.
    void applyDedicatedServiceAvailability(DedicatedServiceAvailability availability);

    Dependencies m_dependencies;
    ShellWindowActions m_windowActions;
    // Declared in the order they are built; they go in reverse.
    std::unique_ptr<ScreenProvider> m_ownScreens;
    std::unique_ptr<PanelEdgePaddings> m_ownEdgePaddings;
    std::unique_ptr<SidebarStore> m_store;
    std::unique_ptr<SidebarCollapseState> m_collapseState;
    std::unique_ptr<SharedTmuxIntegrationStatus> m_tmuxIntegrationStatus;
    std::unique_ptr<SidebarPanelController> m_panelController;
    std::unique_ptr<StatusMenuController> m_statusMenuController;
    std::vector<std::shared_ptr<SuspendableMonitor>> m_monitors;
    std::unique_ptr<CompilerAPIService> m_compilerAPIService;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
    std::unique_ptr<HistoryWindowController> m_historyWindowController;
    std::unique_ptr<ShareCardWindowController> m_shareCardWindowController;
    std::unique_ptr<MainMenuController> m_mainMenuController;
    std::unique_ptr<MonitorSuspensionCoordinator> m_monitorSuspensionCoordinator;
    std::unique_ptr<AboutPanel> m_aboutPanel;
    quint64 m_probeGeneration = 0;
    bool m_probePending = false;
    bool m_built = false;
    bool m_started = false;
    bool m_startedWhole = false;
    bool m_shutDown = false;
    // Monitors started so far, in list order.
    std::size_t m_startedMonitors = 0;
};

} // namespace qm
