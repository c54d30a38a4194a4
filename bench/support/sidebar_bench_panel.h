#pragma once

#include "platform/application_workspace.h"
#include "platform/gui/qt_screen_provider.h"
#include "store/sidebar_store.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_collapse_state.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_view.h"

#include <QtCore/QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

namespace qm {

// No application is frontmost, so the panel follows nothing but the store.
class QuietWorkspace : public ApplicationWorkspace {
public:
    std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
    QList<RunningApplication> runningApplications() const override { return {}; }
    QString frontmostWindowTitle() const override { return {}; }
};

// What the benchmarks of the panel's views share: a headless store whose files live in a
// temporary HOME, every card open, and panel controllers whose root view finds tmux installed.
// A benchmark chooses the store's modules and fills `registry` with the views it measures.
struct SidebarBenchPanel {
    QTemporaryDir home;
    std::unique_ptr<SidebarStore> store;
    std::unique_ptr<QtScreenProvider> screens;
    QuietWorkspace workspace;
    MemoryPanelEdgePaddings paddings;
    std::unique_ptr<SidebarCollapseState> collapse;
    SidebarModuleRegistry registry;

    SidebarBenchPanel();

    // Turns every module of the current project off but `modules`.
    void enableOnly(std::initializer_list<SidebarModuleID> modules);

    // `adjust` changes the root view's dependencies before each root view is made.
    std::unique_ptr<SidebarPanelController> make(std::function<void(SidebarRootView::Dependencies &)> adjust = {});
};

// An `adjust` for make(): the root view's cards may open the viewer, which shows nothing here.
void withIgnoredViewer(SidebarRootView::Dependencies &root);

// Shows the panel on `edge` and returns its root view once tmux's status has loaded.
SidebarRootView *shownRoot(SidebarPanelController &controller, SidebarEdge edge = SidebarEdge::right);

// Renders the whole widget into an image.
void paint(QWidget &widget);

// Renders what a panel shows of the widget: its first 900 pixels (the sidebar scrolls the rest).
void paintFirstScreen(QWidget &widget);

} // namespace qm
