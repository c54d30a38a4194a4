#pragma once

// SidebarPanelDragScope: held for the length of one drag that moves or sizes a panel or
// its tuck tab. While any scope is held the panel controller writes no preferences
// file and works out no floating push proposal (both cost disk or window-system round
// trips, too much for every mouse movement); when the last scope goes, each of the two
// that was asked for meanwhile runs once.

#include <QtCore/QPointer>

namespace qm {

class SidebarPanelController;

class SidebarPanelDragScope {
public:
    explicit SidebarPanelDragScope(SidebarPanelController &controller);
    ~SidebarPanelDragScope();
    SidebarPanelDragScope(const SidebarPanelDragScope &) = delete;
    SidebarPanelDragScope &operator=(const SidebarPanelDragScope &) = delete;

private:
    QPointer<SidebarPanelController> m_controller;
};

} // namespace qm
