#pragma once

#include "ui/panel/panel_test_fixture.h"
#include "ui/theme_test_support.h"

#include "support/event_loop_wait.h"
#include "support/fake_desktop_windows.h"
#include "support/manual_scheduler.h"
#include "tmux/shared_tmux_integration_status.h"
#include "ui/recording_desktop_actions.h"
#include "ui/sidebar/sidebar_collapse_state.h"
#include "ui/sidebar/sidebar_module_card_info.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/view_grabs.h"

#include <QtCore/QCoreApplication>

namespace qm::test {

// A status that shows the modules: installed, no server running.
inline TmuxIntegrationStatus installedStatus()
{
    TmuxIntegrationStatus status;
    status.state = TmuxIntegrationStatus::State::installed;
    return status;
}

// Panels whose content is the real root view, over fake screens (1440 × 875), a theme
// manager and user defaults of their own, a tmux check that answers `tmuxStatus` at
// once, and a module registry of the test's. The cross-project refreshes, the tmux
// installs and removals and what is copied are recorded; the theme toast runs on a
// clock the test moves; other windows are the test's (movable unless it says not).
struct RootFixture : PanelFixture {
    QString folder = makeTempFolder(QStringLiteral("root"));
    std::unique_ptr<ThemeManager> theme = makeThemeManager(themeEnvironment(folder));
    UserDefaults defaults{folder + QStringLiteral("/defaults.conf")};
    SidebarCollapseState collapse{defaults};
    TmuxIntegrationStatus tmuxStatus = installedStatus();
    std::atomic<int> detections{0};
    // The status the panels share with a Settings window; each panel has its own while null.
    SharedTmuxIntegrationStatus *sharedTmuxStatus = nullptr;
    SidebarModuleRegistry registry;
    struct Refresh {
        GlobalGitActivityDateRange range;
        QString label;
        bool force;
    };
    QList<Refresh> refreshes;
    std::atomic<int> installs{0};
    std::atomic<int> uninstalls{0};
    TmuxIntegrationActionResult actionResult{true, QStringLiteral("Tmux integration installed.")};
    int settingsShown = 0;
    // Runs on the worker at the start of each install or removal.
    std::function<void()> duringAction;
    test::ManualScheduler scheduler;
    test::RecordingDesktopActions desktop;
    test::FakeDesktopWindows windows;
    // Where the overlays open files; the application's viewer window when empty.
    std::function<void(const ViewerContent &content)> showInViewer;

    std::function<bool()> quitRequested;

    // The panels' views use the clock, theme and desktop above: they go first.
    ~RootFixture() { controller.reset(); }

    SidebarRootView::Dependencies rootDependencies()
    {
        SidebarRootView::Dependencies d;
        d.state.collapseState = &collapse;
        d.state.detectTmuxStatus = [this] {
            ++detections;
            return tmuxStatus;
        };
        d.state.tmuxIntegrationStatus = sharedTmuxStatus;
        d.state.refreshGlobalGitActivity = [this](const GlobalGitActivityDateRange &range, const QString &label,
                                                  bool force) { refreshes.append({range, label, force}); };
        d.state.installTmuxIntegration = [this] {
            if (duringAction)
                duringAction();
            ++installs;
            return actionResult;
        };
        d.state.uninstallTmuxIntegration = [this] {
            ++uninstalls;
            return TmuxIntegrationActionResult{true, QStringLiteral("Tmux integration removed.")};
        };
        d.state.scheduler = &scheduler;
        d.state.showSettings = [this] { ++settingsShown; };
        d.state.quitRequested = quitRequested;
        d.registry = &registry;
        d.desktop = &desktop;
        d.showInViewer = showInViewer;
        return d;
    }

    SidebarPanelController &makeWithRootViews()
    {
        controller.reset();
        SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = preferencesPath;
        dependencies.desktopWindows = &windows;
        dependencies.makeRootView = [this](SidebarPanelController &c, SidebarEdge edge) -> QWidget * {
            return new SidebarRootView(c, store, edge, *theme, rootDependencies());
        };
        controller = std::make_unique<SidebarPanelController>(store, false, std::move(dependencies));
        return *controller;
    }

    // The panel's module list holds exactly `modules`, in this order.
    void enableOnlyModules(const QList<SidebarModuleID> &modules)
    {
        for (SidebarModuleID module : store.enabledModulesForCurrentProject())
            store.setModule(module, false);
        for (SidebarModuleID module : modules)
            store.setModule(module, true);
    }

    // Opens the module's card if it is collapsed.
    void expandModuleCard(SidebarModuleID module)
    {
        const QString key = sidebarModuleCardInfo(module, SidebarViewMode::overview)->collapseKey;
        if (collapse.isSectionCollapsed(key))
            collapse.toggleSection(key);
    }

    // The shown panel's root view, once its first tmux check has come back.
    SidebarRootView *root(SidebarEdge edge = SidebarEdge::right)
    {
        if (!controller)
            makeWithRootViews();
        controller->showSidebar();
        SidebarPanel *panel = controller->panel(edge);
        auto *view = panel ? qobject_cast<SidebarRootView *>(panel->content()) : nullptr;
        if (view)
            processEventsUntil([view] { return view->state().hasLoadedTmuxIntegrationStatus(); });
        settle();
        return view;
    }
};

// A test of the shown panel's root view; a failing test saves a picture of it as `grabName`.
class RootViewTest : public ::testing::Test {
protected:
    RootFixture f;
    SidebarRootView *view = nullptr;

    explicit RootViewTest(QString name) : grabName(std::move(name)) {}
    ~RootViewTest() override { saveGrabIfFailed(view, grabName); }

    SidebarRootView *shown(SidebarEdge edge = SidebarEdge::right)
    {
        if (!f.controller)
            f.makeWithRootViews();
        if (edge != SidebarEdge::right)
            f.controller->setSidebarEdge(edge);
        view = f.root(edge);
        return view;
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private:
    QString grabName;
};

// A module view that counts its bodies, each `height` tall.
struct CountingModuleView : SidebarModuleView {
    int *builds;
    int height;
    CountingModuleView(const SidebarModuleContext &context, int *counter, int bodyHeight = 40)
        : SidebarModuleView(context), builds(counter), height(bodyHeight)
    {
    }
    QWidget *buildBody() override
    {
        ++*builds;
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("countingBody"));
        body->setMinimumHeight(height);
        return body;
    }
};

} // namespace qm::test
