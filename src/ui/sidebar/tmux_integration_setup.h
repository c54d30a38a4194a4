#pragma once

// TmuxIntegrationSetup: the tmux setup screen's work, for one panel. Detections and
// the install and removal run on worker threads (tmux may take seconds) and come back
// on the main thread: the status into the status shared with the Settings window, the
// last action's message and the busy flag into the panel's state.
//
// Starting a detection cancels this panel's one under way (its tmux children end and
// its status is dropped), and the shared status drops a status older than the one it
// holds, so a slow detection that began before an install can neither bring the setup
// screen back nor clear the store's tmux context afterwards. An action runs to its end
// and is then followed by a detection; the action's message and the end of the busy
// flag come once that detection, or a newer one of this panel, has come back.

#include "tmux/tmux_integration_manager.h"

#include <QtCore/QObject>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class BackgroundWork;
class SharedTmuxIntegrationStatus;
class SidebarRootState;

enum class TmuxIntegrationAction { installOrRepair, uninstall };

class TmuxIntegrationSetup : public QObject {
    Q_OBJECT
public:
    struct Operations {
        std::function<TmuxIntegrationStatus()> detect;
        std::function<TmuxIntegrationActionResult()> install;
        std::function<TmuxIntegrationActionResult()> uninstall;
        // Empty ones are the manager's own.
        static Operations withDefaults(Operations operations);
    };

    TmuxIntegrationSetup(SidebarRootState &root, SharedTmuxIntegrationStatus &status, Operations operations,
                         QObject *parent = nullptr);
    ~TmuxIntegrationSetup() override;

    // Starts a detection and returns.
    void refresh();
    // Starts the action and returns; nothing while one runs.
    void run(TmuxIntegrationAction action);
    // "Verify": says so at once, then detects again.
    void verify();

    // Waits until no detection or action runs; their results still come through the
    // event loop.
    void waitForDone();

private:
    void startDetection();
    void apply(quint64 ticket, const TmuxIntegrationStatus &status);

    SidebarRootState &m_root;
    SharedTmuxIntegrationStatus &m_status;
    Operations m_operations;
    std::unique_ptr<BackgroundWork> m_detections;
    std::unique_ptr<BackgroundWork> m_actions;
    // The message of an action that ended, waiting for the next detection to come back.
    std::optional<QString> m_finishedActionMessage;
};

} // namespace qm
