/*
 * Connects the Settings window's replaceable operations to the program's real ones. The entries
 * are small lambdas that forward to static functions, so nothing is detected or installed until
 * one is called.
 */
#include "ui/settings/settings_services.h"

#include "app/accessibility_permission_requester.h"
#include "platform/accessibility_bus.h"
#include "platform/application_aliases.h"

namespace qm {

// The two listener hooks and the shared tmux status stay empty here, so whoever owns those objects
// must fill them in afterwards. portReleaseDelay keeps its default of 250 ms.
SettingsServices SettingsServices::application()
{
    SettingsServices s;
    s.detectTmuxStatus = [] { return TmuxIntegrationManager::detectStatus(); };
    s.installTmux = [] { return TmuxIntegrationManager::installOrMigrate(); };
    s.uninstallTmux = [] { return TmuxIntegrationManager::uninstall(); };
    s.serviceStatus = [](const std::optional<InstallContext> &context) {
        return CompilerAPIServiceInstaller::status(context);
    };
    s.installService = [](const std::optional<InstallContext> &context) {
        return CompilerAPIServiceInstaller::install(context);
    };
    s.uninstallService = [](const std::optional<InstallContext> &context) {
        return CompilerAPIServiceInstaller::uninstall(context);
    };
    s.serviceInstallContext = [] { return CompilerAPIServiceInstaller::defaultContext(); };
    // One click does both steps: it makes the permission request, then switches on assistive
    // technologies on the bus.
    s.grantAccessibility = [] {
        AccessibilityPermissionRequester::request(true);
        // Toolkits expose their windows' elements only while the bus says so.
        AccessibilityBus::enableAssistiveTechnologies();
    };
    s.applicationIdentifier = quillmarshApplicationID;
    return s;
}

} // namespace qm
