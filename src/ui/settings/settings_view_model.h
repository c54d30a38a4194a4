#pragma once

// The view-local state of one Settings window's content, shared by its pages, and the
// operations that change it: the selected page, and the tmux integration's and the
// background service's status, last message and busy flag. Made anew each time the
// window is asked to show itself, so every show starts from "not yet known", except
// for the tmux integration's status: that one is shared with the panels' setup screens
// (SharedTmuxIntegrationStatus) and shows what was last detected by either.
//
// A refresh or an action returns at once: its slow step runs on a worker and its
// results come back on the main thread. An action stores the new status, then its
// message, then clears its busy flag; while the flag is set a second start is ignored.
// Work outlives its model: a result arriving after the model is gone is dropped, except
// that a tmux status still goes to the shared status, and a failed service install
// still asks the shell to serve the API again.

#include "api/compiler_api_service_installer.h"
#include "models/focus_history_retention_policy.h"
#include "tmux/tmux_integration_status.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_services.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <optional>

namespace qm {

class SettingsViewModel : public QObject {
    Q_OBJECT
public:
    enum class Field {
        selectedPage,
        tmuxIntegrationStatus,
        tmuxIntegrationMessage,
        isRunningTmuxIntegrationAction,
        compilerAPIServiceStatus,
        compilerAPIServiceMessage,
        isRunningCompilerAPIServiceAction,
        historyRetentionPolicy,
        showingAppPicker,
    };
    Q_ENUM(Field)

    enum class TmuxIntegrationAction { installOrMigrate, uninstall };
    enum class CompilerAPIServiceAction { install, uninstall };

    SettingsViewModel(SettingsServices services, SettingsPage initialPage, QObject *parent = nullptr);
    ~SettingsViewModel() override;

    const SettingsServices &services() const { return m_services; }

    SettingsPage selectedPage() const { return m_selectedPage; }
    // Selecting the page already shown changes nothing.
    void setSelectedPage(SettingsPage page);

    // The shared status; its changes are announced as `tmuxIntegrationStatus`.
    const TmuxIntegrationStatus &tmuxIntegrationStatus() const { return m_services.tmuxIntegrationStatus->status(); }
    const std::optional<QString> &tmuxIntegrationMessage() const { return m_tmuxIntegrationMessage; }
    bool isRunningTmuxIntegrationAction() const { return m_isRunningTmuxIntegrationAction; }
    const std::optional<CompilerAPIServiceInstallStatus> &compilerAPIServiceStatus() const
    {
        return m_compilerAPIServiceStatus;
    }
    const std::optional<QString> &compilerAPIServiceMessage() const { return m_compilerAPIServiceMessage; }
    bool isRunningCompilerAPIServiceAction() const { return m_isRunningCompilerAPIServiceAction; }

    // The History page's policy: the stored one when the model was made, then each
    // one chosen since (the page stores and applies it).
    FocusHistoryRetentionPolicy historyRetentionPolicy() const { return m_historyRetentionPolicy; }
    void setHistoryRetentionPolicy(FocusHistoryRetentionPolicy policy);
    // While the running-app picker is open.
    bool showingAppPicker() const { return m_showingAppPicker; }
    void setShowingAppPicker(bool showing);

    // Detects the tmux integration anew; the message and the busy flag stay.
    void refreshTmuxIntegrationStatus();
    void runTmuxIntegrationAction(TmuxIntegrationAction action);
    // Checks the background service anew; the message and the busy flag stay.
    void refreshCompilerAPIServiceStatus();
    // An install first has the shell give up its own listener and waits a moment for
    // the port to be free; a failed install has the shell serve the API again.
    void runCompilerAPIServiceAction(CompilerAPIServiceAction action);

    // The Accessibility request of the grant buttons.
    void grantAccessibility();

signals:
    void changed(qm::SettingsViewModel::Field field);

private:
    void setTmuxIntegrationMessage(const std::optional<QString> &message);
    void setRunningTmuxIntegrationAction(bool running);
    void setCompilerAPIServiceStatus(const std::optional<CompilerAPIServiceInstallStatus> &status);
    void setCompilerAPIServiceMessage(const std::optional<QString> &message);
    void setRunningCompilerAPIServiceAction(bool running);
    static void performCompilerAPIServiceAction(const SettingsServices &services, CompilerAPIServiceAction action,
                                                QPointer<SettingsViewModel> model);

    SettingsServices m_services;
    SettingsPage m_selectedPage;
    std::optional<QString> m_tmuxIntegrationMessage;
    bool m_isRunningTmuxIntegrationAction = false;
    std::optional<CompilerAPIServiceInstallStatus> m_compilerAPIServiceStatus;
    std::optional<QString> m_compilerAPIServiceMessage;
    bool m_isRunningCompilerAPIServiceAction = false;
    FocusHistoryRetentionPolicy m_historyRetentionPolicy;
    bool m_showingAppPicker = false;
};

} // namespace qm
