#pragma once

#include "store/sidebar_store_configuration.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace qm {

class AgentContextMonitorService;
class ApplicationWorkspace;
class CompilerAPIService;
struct DesktopFocusServices;
class MonitorSuspensionCoordinator;
class SuspendableMonitor;
class SidebarStore;
class TmuxMonitorService;
class WorkspaceSessionEvents;

// The headless compiler API service (`quillmarsh --compiler-api-service`): keeps the
// API answering while the sidebar is not running. It builds a reduced set of the
// application's objects (its own store, which records no focus history, the tmux
// monitor and the agent context monitor on slow profiles, the listener in the
// "compiler_api_service" mode), starts them, keeps trying to open the listener while
// its port is taken, and writes every listener status change to standard error as one
// "Compiler API service: <status>[ <base URL>]" line.
//
// A focus history file that cannot be written is reported the same way, as
// "Compiler API service: History is not being recorded: <why>.".
//
// The desktop agent focus services (Claude Desktop, Codex, T3 Code) run only when
// QUILLMARSH_COMPILER_API_FOCUS_SERVICES asks for them, between the tmux monitor and the
// agent context monitor.
//
// Lives on the main thread.
class CompilerAPIServiceRuntime : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultRetryInterval{15000};

    struct Configuration {
        // Read once; the port and the focus switch come from here.
        QMap<QString, QString> environment;
        // Whatever it says, the store starts no background observer and records no focus.
        SidebarStoreConfiguration store = SidebarStoreConfiguration::headlessService();
        // Sleep and session changes; the logind source when null.
        WorkspaceSessionEvents *workspaceSessionEvents = nullptr;
        // The frontmost application, for the focus services; the X11 layer when null.
        ApplicationWorkspace *applicationWorkspace = nullptr;
        // Receives each status line whole; standard error, in one write, when empty.
        // Called from the listener's thread as well as the main thread.
        std::function<void(const QByteArray &line)> writeStatusLine;
        std::chrono::milliseconds retryInterval = defaultRetryInterval;

        // The process environment and the process-wide collaborators.
        static Configuration process();
    };

    // Builds everything; starts nothing. Puts the process's focus history into
    // read-only mode first: the sidebar application is the one that records it.
    explicit CompilerAPIServiceRuntime(Configuration configuration = Configuration::process(),
                                       QObject *parent = nullptr);
    ~CompilerAPIServiceRuntime() override;

    // Starts the monitors, watches sleep and session changes, asks for today's git
    // activity, opens the listener and retries it every `retryInterval` while it is
    // closed. Once only; a second call does nothing.
    void start();
    // For shutdown: stops retrying and watching, stops the monitors, then the listener
    // ("Stopped"). Nothing starts again afterwards.
    void stop();

    // QUILLMARSH_COMPILER_API_FOCUS_SERVICES switched on ("1", "true", "yes", "on").
    static bool shouldStartFocusServices(const QMap<QString, QString> &environment);
    // "Compiler API service: <status>", a blank and the base URL when there is one, a line feed.
    static QByteArray statusLine(const QString &status, const std::optional<QString> &baseURL);

    SidebarStore &store() const { return *m_store; }
    TmuxMonitorService &tmuxMonitorService() const { return *m_tmuxMonitorService; }
    AgentContextMonitorService &agentContextMonitorService() const { return *m_agentContextMonitorService; }
    // Null unless the focus switch is on.
    DesktopFocusServices *desktopFocusServices() const { return m_desktopFocusServices.get(); }
    CompilerAPIService &compilerAPIService() const { return *m_compilerAPIService; }
    // Empty until start(); the timer is gone again after stop().
    MonitorSuspensionCoordinator *monitorSuspensionCoordinator() const { return m_monitorSuspensionCoordinator.get(); }
    QTimer *compilerAPIRetryTimer() const { return m_compilerAPIRetryTimer; }
    quint16 configuredPort() const { return m_port; }
    bool focusServicesRequested() const { return m_focusServicesRequested; }

private:
    void refreshProjectDataOnPaneChange();
    // Writes a status line whenever the focus history says it cannot be written.
    void reportHistoryProblems(const std::function<void(const QByteArray &)> &write);
    // The tmux monitor, the focus services there are, the agent context monitor.
    std::vector<std::shared_ptr<SuspendableMonitor>> monitorsInStartOrder() const;

    // Declared in the order they are built; they go in reverse.
    std::unique_ptr<SidebarStore> m_store;
    quint16 m_port = 0;
    bool m_focusServicesRequested = false;
    std::shared_ptr<TmuxMonitorService> m_tmuxMonitorService;
    std::unique_ptr<DesktopFocusServices> m_desktopFocusServices;
    std::shared_ptr<AgentContextMonitorService> m_agentContextMonitorService;
    std::unique_ptr<CompilerAPIService> m_compilerAPIService;
    std::unique_ptr<MonitorSuspensionCoordinator> m_monitorSuspensionCoordinator;
    QTimer *m_compilerAPIRetryTimer = nullptr; // a child; deleted by stop()

    QPointer<WorkspaceSessionEvents> m_workspaceSessionEvents;
    const std::chrono::milliseconds m_retryInterval;
    std::optional<QString> m_lastPaneToken;
    bool m_started = false;
    bool m_stopped = false;
};

} // namespace qm
