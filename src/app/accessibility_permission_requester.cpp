#include "app/accessibility_permission_requester.h"

#include "platform/application_workspace.h"
#include "platform/desktop_windows.h"

namespace qm::AccessibilityPermissionRequester {

bool request(bool openSettingsWhenMissing, const DesktopWindows *windows)
{
    // Nothing grants the permission: a settings pane would have nothing to offer.
    Q_UNUSED(openSettingsWhenMissing);
    return windows && windows->canMoveWindows();
}

bool request(bool openSettingsWhenMissing)
{
    return request(openSettingsWhenMissing, ApplicationWorkspace::shared()->desktopWindows());
}

} // namespace qm::AccessibilityPermissionRequester
