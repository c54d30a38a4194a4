#pragma once

class QWindow;

namespace qm {

// Marks a window that is about to be shown as a panel that stays put while the user
// switches desktops: on every desktop (_NET_WM_DESKTOP all, STICKY) and in no task bar
// or pager (SKIP_TASKBAR, SKIP_PAGER). Qt's own flags give the window type (UTILITY
// for a tool window) and ABOVE; Qt keeps states it did not set when it maps the
// window. Does nothing off X11.
void setPanelWindowManagerHints(QWindow *window);

} // namespace qm
