#pragma once

// Opens the one Settings window of the application. The application makes one
// controller at start-up and makes it `shared()`; every opener (the Setup and Settings
// menu items, the first-launch setup, the sidebar's settings buttons) calls
// `shared()->showSettings(page)`, which does nothing before that.
//
// Every call builds a new SettingsView, so the window shows the requested page with
// fresh state (statuses to be checked again, no messages). An open window keeps its
// place and takes the new content; a closed one is dropped and a new one is made,
// centred on the screen.

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_services.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <memory>

namespace qm {

class DesktopActions;
class FocusHistoryStore;
class SettingsWindow;
class SidebarPanelController;
class SidebarStore;

class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        SidebarStore *store = nullptr;
        SidebarPanelController *panelController = nullptr;
        // Nothing is detected or installed while empty; the application passes
        // SettingsServices::application() and its listener hand-over.
        SettingsServices services;
        DesktopActions *desktop = nullptr; // the desktop's own when null
        FocusHistoryStore *history = nullptr; // the application's when null
    };

    explicit SettingsWindowController(Dependencies dependencies, QObject *parent = nullptr);
    ~SettingsWindowController() override;

    static SettingsWindowController *shared();
    // Made once at start-up; the controller is kept for the whole run.
    static void setShared(SettingsWindowController *controller);

    void showSettings(SettingsPage initialPage);
    // The window made by the last call that needed one; null before the first.
    SettingsWindow *window() const { return m_window.get(); }

private:
    Dependencies m_dependencies;
    std::unique_ptr<SettingsWindow> m_window;
    static QPointer<SettingsWindowController> s_shared;
};

} // namespace qm
