#pragma once

// SidebarRootView: the whole content of one sidebar panel, made by the panel
// controller for each panel it shows and living as long as the panel. It owns the
// panel's state object (SidebarRootState, handed to every module view), sets the base
// text size of its subtree from the theme's size for its edge, and draws the panel:
// the panel background clipped to the corner rule (rounded away from the docked edge,
// all round when floating), the content (one column on the side edges and floating,
// the landscape layout on the bottom edge), and over them the outline and the resize
// handles (SidebarPanelChrome) and the theme toast. A tucked panel shows only its tuck
// tab.
//
// Coming on screen loads the collapse state, starts the tmux integration check and the
// rest of SidebarRootState::didAppear; the pointer entering or leaving tells the panel
// controller (hover tucking, and the floating push proposal on entering).

#include "models/sidebar_edge.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace qm {

class CoalescedRefresh;
class DesktopActions;
class SidebarMainContent;
class SidebarOverlayHost;
class SidebarModuleRegistry;
class SidebarPanelChrome;
class SidebarPanelController;
class SidebarStore;
class SidebarTuckTab;
class ThemeChangeToast;
class ThemeManager;
struct ViewerContent;

struct SidebarRootViewDependencies {
    SidebarRootStateDependencies state;
    // The application's module views when null.
    const SidebarModuleRegistry *registry = nullptr;
    // What the header, the setup screen and the inspector copy, reveal and open through;
    // the desktop's when null.
    DesktopActions *desktop = nullptr;
    // Where the overlays open files, commits and diffs: the application's viewer window
    // when empty.
    std::function<void(const ViewerContent &content)> showInViewer;
};

class SidebarRootView : public QWidget {
    Q_OBJECT
public:
    using Dependencies = SidebarRootViewDependencies;

    SidebarRootView(SidebarPanelController &controller, SidebarStore &store, SidebarEdge edge, ThemeManager &theme,
                    Dependencies dependencies = {}, QWidget *parent = nullptr);
    ~SidebarRootView() override;

    SidebarRootState &state() { return m_state; }
    SidebarEdge edge() const { return m_state.edge(); }
    SidebarMainContent *mainContent() const { return m_mainContent; }
    SidebarPanelChrome *chrome() const { return m_chrome; }
    SidebarTuckTab *tuckTab() const { return m_tuckTab; }
    ThemeChangeToast *themeToast() const { return m_toast; }
    SidebarOverlayHost *overlays() const { return m_overlays; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void restyle();
    void updateTucked();

    SidebarRootState m_state;
    SidebarMainContent *m_mainContent;
    SidebarTuckTab *m_tuckTab;
    SidebarPanelChrome *m_chrome;
    ThemeChangeToast *m_toast;
    SidebarOverlayHost *m_overlays;
    CoalescedRefresh *m_restyle;
};

} // namespace qm
