#pragma once

// The sidebar application's objects, built in start-up order: the store, then the
// panel controller with its preferences file. `start()` applies the theme and shows
// the sidebar, whatever the terminal-app filter decided while the preferences were
// applied; the filter decides again at the next application activation. Lives on the
// main thread, for the life of the event loop.
//
// No monitor runs here yet. The application shell will build them after the panel
// controller: the tmux monitor, then the desktop focus services with
// DesktopFocusServices::make(store, *ApplicationWorkspace::shared()), then the agent
// context monitor; it starts and stops them in that order and hands the same list to
// a MonitorSuspensionCoordinator.

#include <memory>

namespace qm {

class ThemeEdgePaddings;
class QtScreenProvider;
class SidebarPanelController;
class SidebarStore;

class SidebarApplicationRuntime {
public:
    SidebarApplicationRuntime();
    ~SidebarApplicationRuntime();
    SidebarApplicationRuntime(const SidebarApplicationRuntime &) = delete;
    SidebarApplicationRuntime &operator=(const SidebarApplicationRuntime &) = delete;

    void start();

    SidebarStore &store() const { return *m_store; }
    SidebarPanelController &panelController() const { return *m_panelController; }

private:
    std::unique_ptr<SidebarStore> m_store;
    std::unique_ptr<QtScreenProvider> m_screens;
    std::unique_ptr<ThemeEdgePaddings> m_edgePaddings;
    std::unique_ptr<SidebarPanelController> m_panelController;
};

} // namespace qm
