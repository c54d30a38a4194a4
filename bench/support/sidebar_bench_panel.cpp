/*
 * Builds sidebar panels over a headless store and renders them into images in memory. The
 * fixture's constructor prepares the store and the card states, `make` wires them into a
 * controller, and `shownRoot` shows that controller's panel and hands back a root view ready to
 * `paint`. Controllers hold pointers into the fixture, so it must outlive them and stay where it
 * is.
 */
#include "support/sidebar_bench_panel.h"

#include "platform/user_defaults.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace qm {

namespace {

// Given to the root view as its tmux detection, so the status is the same on every machine.
TmuxIntegrationStatus installed()
{
    TmuxIntegrationStatus status;
    status.state = TmuxIntegrationStatus::State::installed;
    return status;
}

} // namespace

SidebarBenchPanel::SidebarBenchPanel()
{
    // HOME changes before the store is made, so whatever the store derives from it falls in the
    // temporary folder.
    qputenv("HOME", home.path().toUtf8());
    store = std::make_unique<SidebarStore>(SidebarStoreConfiguration::headlessService());
    screens = std::make_unique<QtScreenProvider>();
    collapse = std::make_unique<SidebarCollapseState>(UserDefaults(home.path() + QStringLiteral("/defaults.conf")));
    // Every card open, so every body is built.
    collapse->loadIfNeeded();
    // Only keys reported as collapsed are toggled, because a toggle would close a card that is
    // already open.
    for (const QString &key : collapse->collapsedSections())
        collapse->toggleSection(key);
}

void SidebarBenchPanel::enableOnly(std::initializer_list<SidebarModuleID> modules)
{
    // Switching off comes first, so a module that was already on and is also asked for ends up on:
    // with A and B on and {B, C} asked for, both go off, then B and C go on.
    for (SidebarModuleID module : store->enabledModulesForCurrentProject())
        store->setModule(module, false);
    for (SidebarModuleID module : modules)
        store->setModule(module, true);
}

std::unique_ptr<SidebarPanelController> SidebarBenchPanel::make(
    std::function<void(SidebarRootView::Dependencies &)> adjust)
{
    SidebarPanelController::Dependencies dependencies;
    dependencies.screens = screens.get();
    dependencies.workspace = &workspace;
    dependencies.edgePaddings = &paddings;
    dependencies.preferencesPath = home.path() + QStringLiteral("/app-filter.json");
    // Runs whenever the controller asks for a root view, so it keeps its own copy of `adjust` and
    // reaches the store and registry through `this`.
    dependencies.makeRootView = [this, adjust](SidebarPanelController &controller, SidebarEdge edge) -> QWidget * {
        SidebarRootView::Dependencies root;
        root.state.collapseState = collapse.get();
        root.state.detectTmuxStatus = installed;
        root.state.refreshGlobalGitActivity = [](const GlobalGitActivityDateRange &, const QString &, bool) {};
        root.registry = &registry;
        // Comes after the defaults above, so `adjust` can replace any of them; an empty function
        // can't be called, hence the test.
        if (adjust)
            adjust(root);
        return new SidebarRootView(controller, *store, edge, ThemeManager::shared(), std::move(root));
    };
    return std::make_unique<SidebarPanelController>(*store, false, std::move(dependencies));
}

void withIgnoredViewer(SidebarRootView::Dependencies &root)
{
    root.showInViewer = [](const ViewerContent &) {};
}

SidebarRootView *shownRoot(SidebarPanelController &controller, SidebarEdge edge)
{
    if (edge != controller.sidebarEdge())
        controller.setSidebarEdge(edge);
    controller.showSidebar();
    auto *root = qobject_cast<SidebarRootView *>(controller.panel(edge)->content());
    // The status arrives through the event loop, so events are pumped in slices of up to 5 ms
    // until it is there. There is no time limit: a detection that never reports would keep this
    // waiting.
    while (!root->state().hasLoadedTmuxIntegrationStatus())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more pass handles what the loaded status queued, keeping that work out of the caller's
    // timing.
    QCoreApplication::processEvents();
    return root;
}

void paint(QWidget &widget)
{
    // Kept between calls and remade only when the size changes, so repeated paints of one widget
    // don't measure the allocation of an image.
    static QImage canvas;
    if (canvas.size() != widget.size())
        canvas = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&canvas);
    benchmark::DoNotOptimize(canvas.constBits());
}

void paintFirstScreen(QWidget &widget)
{
    static QImage canvas;
    // A widget 2,000 pixels high gets a canvas of 900, one of 400 keeps its 400.
    const QSize visible(widget.width(), std::min(widget.height(), 900));
    if (canvas.size() != visible)
        canvas = QImage(visible, QImage::Format_ARGB32_Premultiplied);
    // The region limits the rendering itself, so children wholly below the cut are not painted.
    widget.render(&canvas, QPoint(), QRegion(QRect(QPoint(), visible)));
    benchmark::DoNotOptimize(canvas.constBits());
}

} // namespace qm
