/*
 * Shows the Settings window for a requested page, building a new `SettingsView` on every call. The
 * view goes either into the window already on screen or into a new window, and both ways end in
 * `AppForegrounding::showWindow`. The shared pointer only registers a controller and does not own
 * it.
 */
#include "ui/settings/settings_window_controller.h"

#include "platform/gui/desktop_actions.h"
#include "ui/menus/app_foregrounding.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_window.h"

namespace qm {

// Reads null before `setShared` and again once the registered controller is destroyed.
QPointer<SettingsWindowController> SettingsWindowController::s_shared;

SettingsWindowController::SettingsWindowController(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    Q_ASSERT(m_dependencies.store);
    if (!m_dependencies.desktop)
        m_dependencies.desktop = &DesktopActions::shared();
}

SettingsWindowController::~SettingsWindowController() = default;

SettingsWindowController *SettingsWindowController::shared()
{
    return s_shared.data();
}

void SettingsWindowController::setShared(SettingsWindowController *controller)
{
    s_shared = controller;
}

void SettingsWindowController::showSettings(SettingsPage initialPage)
{
    // Made without a parent: the window takes ownership when it makes the view its central widget.
    auto *view = new SettingsView(*m_dependencies.store, m_dependencies.panelController, m_dependencies.services,
                                  *m_dependencies.desktop, initialPage, m_dependencies.history);
    if (m_window && m_window->isVisible()) {
        m_window->setContent(view);
    } else {
        // A closed window is dropped (nothing of it runs now: it is hidden); the new one
        // is centred afresh.
        m_window = std::make_unique<SettingsWindow>(view);
    }
    AppForegrounding::showWindow(m_window.get());
}

} // namespace qm
