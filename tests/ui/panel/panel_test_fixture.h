#pragma once

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "support/fake_application_workspace.h"
#include "support/fake_screen_provider.h"
#include "support/geometry_printers.h"
#include "support/store_test_support.h"
#include "support/test_files.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <memory>

namespace qm::test {

// A panel controller on fake screens and a fake frontmost application, with its
// preferences file in a private folder. One screen by default, display 1, whose
// visible frame is 1440 x 875 at the origin.
struct PanelFixture {
    StoreFixture storeFixture;
    SidebarStore &store = storeFixture.headless();
    FakeScreenProvider screens{{FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875))}};
    FakeApplicationWorkspace workspace;
    MemoryPanelEdgePaddings paddings;
    QString preferencesPath = makeTempFolder(QStringLiteral("panel")) + QStringLiteral("/app-filter.json");
    // The windows the push buttons move aside; the workspace's (none) when null.
    DesktopWindows *desktopWindows = nullptr;
    std::unique_ptr<SidebarPanelController> controller;

    SidebarPanelController &make(bool loadPreferences = false)
    {
        controller.reset();
        SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = preferencesPath;
        dependencies.desktopWindows = desktopWindows;
        controller = std::make_unique<SidebarPanelController>(store, loadPreferences, std::move(dependencies));
        return *controller;
    }

    void useVisibleFrame(const QRectF &visible) { screens.setScreens({FakeScreenProvider::screen(1, visible)}); }

    QRectF frame(SidebarEdge edge) const
    {
        SidebarPanel *panel = controller->panel(edge);
        return panel ? panel->frame() : QRectF();
    }
    bool shown(SidebarEdge edge) const
    {
        SidebarPanel *panel = controller->panel(edge);
        return panel && panel->isVisible();
    }
    bool fileExists() const { return QFileInfo::exists(preferencesPath); }
    QJsonObject file() const { return QJsonDocument::fromJson(readFile(preferencesPath)).object(); }

    // Lets queued observer reactions run.
    static void settle() { QCoreApplication::processEvents(); }
};

} // namespace qm::test
