#pragma once

// Whether this program may move other applications' windows. On Linux that is whether
// an EWMH window manager that moves windows on request is running: there is no
// permission to ask for, so no prompt shows and no settings pane opens, whatever the
// caller asks.

namespace qm {

class DesktopWindows;

namespace AccessibilityPermissionRequester {

// `windows` null means none can be moved.
bool request(bool openSettingsWhenMissing, const DesktopWindows *windows);
// With the desktop's windows of the frontmost-application layer.
bool request(bool openSettingsWhenMissing);

} // namespace AccessibilityPermissionRequester

} // namespace qm
