#pragma once

// What the Settings window asks of the rest of the program: the slow tmux and service
// operations (run off the main thread), the shell's hand-over of the API port, and the
// Accessibility request. Each entry may be replaced in tests; `application()` gives the
// real ones.

#include "api/compiler_api_service_installer.h"
#include "tmux/shared_tmux_integration_status.h"
#include "tmux/tmux_integration_manager.h"

#include <QtCore/QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

struct SettingsServices {
    using InstallContext = CompilerAPIServiceInstaller::InstallContext;

    // Slow: called on a worker thread.
    std::function<TmuxIntegrationStatus()> detectTmuxStatus;
    std::function<TmuxIntegrationActionResult()> installTmux;
    std::function<TmuxIntegrationActionResult()> uninstallTmux;
    std::function<std::optional<CompilerAPIServiceInstallStatus>(const std::optional<InstallContext> &)> serviceStatus;
    std::function<CompilerAPIServiceInstallResult(const std::optional<InstallContext> &)> installService;
    std::function<CompilerAPIServiceInstallResult(const std::optional<InstallContext> &)> uninstallService;

    // Where detected tmux statuses go and are read from: the application's one, shared
    // with the panels' setup screens. Each Settings view keeps one of its own while null.
    QPointer<SharedTmuxIntegrationStatus> tmuxIntegrationStatus;

    // Fast: called on the main thread.
    std::function<std::optional<InstallContext>()> serviceInstallContext;
    // The application shell's listener: given up before an install, so the service can
    // take the port, and asked for again after a failed one. Empty without a shell.
    std::function<void()> releaseCompilerAPIFallbackForInstall;
    std::function<void()> startCompilerAPIListenerUnlessDedicatedServiceOwnsPort;
    // The grant buttons.
    std::function<void()> grantAccessibility;
    // How long an install waits after the listener let go of the port.
    std::chrono::milliseconds portReleaseDelay{250};
    // Named by the accessibility group.
    QString applicationIdentifier;

    // The tmux integration manager, the service installer for this executable, the
    // shell's requester and the accessibility bus; no shell hooks.
    static SettingsServices application();
};

} // namespace qm
