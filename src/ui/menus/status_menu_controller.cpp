/*
 * Runs the tray icon and its menu, and carries out the sidebar operations for the main menu too.
 * menuState() gathers a snapshot from the panel controller, the store, the updates and the
 * frontmost application, and the tray menu is built from it. A chosen item comes back through
 * perform(), which picks the operation by its action text. Most operations change the panel or the
 * store and then queue a rebuild of the menu. The panel controller and the store are held by
 * guarded pointers, so each operation checks that the one it needs still exists.
 */
#include "ui/menus/status_menu_controller.h"

#include "app/app_update_controller.h"
#include "app/quillmarsh_menu_command.h"
#include "app/shell_window_actions.h"
#include "app/sidebar_view_commands.h"
#include "app/status_menu_model.h"
#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/menus/menu_items_view.h"
#include "ui/kit/symbol_icon.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

namespace qm {

// `updates` and `actions` are kept as references and must outlive this controller.
StatusMenuController::StatusMenuController(SidebarPanelController &panelController, AppUpdateController &updates,
                                           ApplicationWorkspace *workspace, const ShellWindowActions &actions,
                                           SidebarStore *store, QObject *parent)
    : QObject(parent), m_panelController(&panelController), m_store(store), m_updates(updates), m_actions(actions),
      m_frontmost(workspace)
{
    // A QMenu can only have a widget as parent, and this controller is none, so the destructor
    // deletes the menu.
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("statusMenu"));
    m_menu->setAccessibleName(QStringLiteral("Quillmarsh"));
    // Connected directly, so the items are fresh before the menu appears on screen.
    connect(m_menu, &QMenu::aboutToShow, this, &StatusMenuController::rebuildMenu);

    m_statusItem = new QSystemTrayIcon(this);
    m_statusItem->setObjectName(QStringLiteral("statusItem"));
    m_statusItem->setIcon(
        SymbolIcon::icon(QStringLiteral("sidebar.right"), QGuiApplication::palette().color(QPalette::WindowText),
                         QSize(22, 22)));
    m_statusItem->setToolTip(QStringLiteral("Quillmarsh"));
    m_statusItem->setContextMenu(m_menu);
    // Only a plain click is handled here. The context click already opens the menu set above, and
    // reacting to it too would open the menu twice.
    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    // Fills the menu once now, so that it has items before it is first opened.
    rebuildMenu();
    m_statusItem->show();
}

StatusMenuController::~StatusMenuController()
{
    // The icon goes first, because it refers to the menu without owning it.
    delete m_statusItem;
    delete m_menu;
}

std::optional<ScreenDescription> StatusMenuController::statusItemScreen() const
{
    if (!m_panelController)
        return std::nullopt;
    const QRect geometry = m_statusItem->geometry();
    // The geometry is not valid where the platform doesn't tell the icon's position. In that case,
    // or if no screen contains the icon, the screen under the mouse is used.
    if (geometry.isValid()) {
        const QRectF frame = m_panelController->screens().frameForQtGeometry(geometry);
        if (auto screen = m_panelController->screenContaining(frame))
            return screen;
    }
    return m_panelController->screenUnderMouse();
}

std::optional<ScreenDescription> StatusMenuController::screenUnderPointer() const
{
    return m_panelController ? m_panelController->screenUnderMouse() : std::nullopt;
}

// Values are read afresh on each call and nothing is cached. Tray and main menu share this
// function and differ in the screen they pass: the tray's own screen or the one under the pointer.
SidebarMenuState StatusMenuController::menuState(const std::optional<ScreenDescription> &menuScreen)
{
    SidebarMenuState state;
    state.includeUpdates = m_updates.isConfigured();
    if (m_store)
        state.demoMode = DemoModeMenuState{m_store->dashboard().isDemoModeEnabled, m_store->dashboard().demoModeScenario};
    state.canCheckForUpdates = m_updates.canCheckForUpdates();
    SidebarPanelController *panel = m_panelController;
    state.hasPanelController = panel != nullptr;
    // Without a panel controller the state carries the update and demo-mode values, and the
    // remaining fields keep their defaults.
    if (!panel)
        return state;
    state.isVisible = panel->isVisible();
    state.windowPlacement = panel->windowPlacement();
    state.isTucked = panel->isTucked(panel->sidebarEdge());
    state.screenCount = int(panel->screens().screens().size());
    state.menuScreen = menuScreen;
    state.pinnedScreen = panel->pinnedScreen();
    state.monitorPreferenceOptions = panel->monitorPreferenceOptions();
    state.selectedMonitorPreferenceID = panel->selectedMonitorPreferenceID();
    // With no application to name, both filter fields stay at their defaults.
    if (const auto app = commandFilterableFrontmostApp()) {
        state.filterableApp = app->app;
        state.filterListsApp = app->isFiltered;
    }
    state.appFilterEnabled = panel->appFilterEnabled();
    return state;
}

// Empty when no frontmost application is known or the panel controller is gone. Callers that get a
// value may therefore use m_panelController without checking it again.
std::optional<StatusMenuController::CommandFilterableApp> StatusMenuController::commandFilterableFrontmostApp()
{
    const auto app = m_frontmost.current();
    if (!app || !m_panelController)
        return std::nullopt;
    return CommandFilterableApp{*app, m_panelController->appFilterBundleIDs().contains(app->bundleID)};
}

// Deletes the menu's present actions, so an operation started from one of them must use
// rebuildMenuLater() instead.
void StatusMenuController::rebuildMenu()
{
    fillMenu(m_menu, StatusMenuModel::build(menuState(statusItemScreen())),
             [this](const MenuItem &item) { perform(item); });
}

// The menu an item was chosen from is still delivering that choice.
void StatusMenuController::rebuildMenuLater()
{
    // Runs once control is back in the event loop, and is dropped if this controller is destroyed
    // before that.
    QMetaObject::invokeMethod(this, &StatusMenuController::rebuildMenu, Qt::QueuedConnection);
}

// Also receives the items MainMenuController doesn't handle itself, so several operations answer
// to two action texts. Moving is the exception: the tray item goes to the tray icon's screen, the
// sidebar command to the pointer's. A monitor preference item without a represented value does
// nothing, and neither does an unknown action.
void StatusMenuController::perform(const MenuItem &item)
{
    using namespace StatusMenuModel;
    const QString &action = item.action;
    if (action == toggleVisibilityAction || action == SidebarViewCommands::toggleSidebarVisibilityAction)
        toggleVisibility();
    else if (action == toggleTuckAction || action == SidebarViewCommands::toggleSidebarTuckAction)
        toggleTuck();
    else if (action == moveToThisMonitorAction)
        moveToScreen(statusItemScreen());
    else if (action == SidebarViewCommands::moveToMonitorUnderPointerAction)
        moveToScreen(screenUnderPointer());
    else if (action == selectMonitorPreferenceAction && item.representedObject)
        selectMonitorPreference(*item.representedObject);
    else if (action == addFrontmostAppToFilterAction)
        addFrontmostAppToFilter();
    else if (action == removeFrontmostAppFromFilterAction
             || action == SidebarViewCommands::removeCommandFrontmostAppFromFilterAction)
        removeCommandFrontmostAppFromFilter();
    else if (action == toggleAppFilterAction)
        toggleAppFilter();
    else if (action == toggleDemoModeAction)
        toggleDemoMode();
    else if (action == selectDemoDatasetAction)
        selectDemoDataset(item.representedObject.value_or(QString()));
    else if (action == cycleDemoDatasetAction)
        cycleDemoDataset();
    else if (action == QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::setup))
        ShellWindowActions::run(m_actions.showSetup);
    else if (action == QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::settings))
        ShellWindowActions::run(m_actions.showSettings);
    else if (action == QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::history))
        ShellWindowActions::run(m_actions.showHistory);
    else if (action == QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::checkForUpdates))
        m_updates.checkForUpdates();
    else if (action == QuillmarshMenuCommands::statusMenuAction(QuillmarshMenuCommand::quit))
        QCoreApplication::quit();
}

void StatusMenuController::toggleVisibility()
{
    if (!m_panelController)
        return;
    if (m_panelController->isVisible())
        m_panelController->hideSidebar();
    else
        m_panelController->showSidebar();
    rebuildMenuLater();
}

void StatusMenuController::toggleTuck()
{
    if (!m_panelController)
        return;
    // Acts on the edge the sidebar is on now, the same one menuState() asks about.
    m_panelController->toggleTucked(m_panelController->sidebarEdge());
    rebuildMenuLater();
}

void StatusMenuController::moveToScreen(const std::optional<ScreenDescription> &screen)
{
    if (m_panelController && screen)
        m_panelController->moveToScreen(*screen);
    // Queued even when there was no screen to move to.
    rebuildMenuLater();
}

void StatusMenuController::selectMonitorPreference(const QString &optionID)
{
    if (!m_panelController)
        return;
    m_panelController->setMonitorPreference(optionID);
    rebuildMenuLater();
}

void StatusMenuController::addFrontmostAppToFilter()
{
    // The application is looked up again when the item runs, not taken from the item, so the
    // current answer counts even if the menu was built earlier.
    const auto app = commandFilterableFrontmostApp();
    if (!app)
        return;
    // Works on a copy and hands the whole set back, since the change takes effect through the
    // setter. Adding an application that is already listed leaves the set as it was.
    QSet<QString> ids = m_panelController->appFilterBundleIDs();
    ids.insert(app->app.bundleID);
    // Listing saves and, with the filter already on, applies it; switching on does too.
    m_panelController->setAppFilterBundleIDs(ids);
    // Comes after the listing, so that a filter being switched on already includes this
    // application.
    m_panelController->setAppFilterEnabled(true);
    rebuildMenuLater();
}

void StatusMenuController::removeCommandFrontmostAppFromFilter()
{
    const auto app = commandFilterableFrontmostApp();
    if (!app)
        return;
    QSet<QString> ids = m_panelController->appFilterBundleIDs();
    // Removing an application that isn't listed changes nothing in the set.
    ids.remove(app->app.bundleID);
    // The filter stays on, even with an empty list.
    m_panelController->setAppFilterBundleIDs(ids);
    rebuildMenuLater();
}

void StatusMenuController::toggleAppFilter()
{
    if (!m_panelController)
        return;
    m_panelController->setAppFilterEnabled(!m_panelController->appFilterEnabled());
    rebuildMenuLater();
}

// Queues no rebuild of its own; the demo-mode operations that call it do so afterwards.
void StatusMenuController::showSidebar()
{
    if (m_panelController)
        m_panelController->showSidebar();
}

void StatusMenuController::toggleDemoMode()
{
    if (!m_store)
        return;
    m_store->set<SidebarStoreField::IsDemoModeEnabled>(!m_store->dashboard().isDemoModeEnabled);
    // Reads the value back after the change, so the new state decides: going from off to on shows
    // the sidebar, going from on to off leaves it as it is.
    if (m_store->dashboard().isDemoModeEnabled)
        showSidebar();
    rebuildMenuLater();
}

void StatusMenuController::selectDemoDataset(const QString &rawValue)
{
    // The text is checked before the store is touched, so an unknown one changes neither the data
    // set nor the mode.
    const std::optional<SidebarDemoModeScenario> scenario = sidebarDemoModeScenarioFromRawValue(rawValue);
    if (!m_store || !scenario)
        return;
    // The data set is stored before the mode is switched on. Choosing "agency" with demo mode off
    // stores that data set, then turns the mode on, then shows the sidebar, so the mode never
    // starts on the previous set.
    m_store->set<SidebarStoreField::DemoModeScenario>(*scenario);
    if (!m_store->dashboard().isDemoModeEnabled)
        m_store->set<SidebarStoreField::IsDemoModeEnabled>(true);
    showSidebar();
    rebuildMenuLater();
}

void StatusMenuController::cycleDemoDataset()
{
    if (!m_store)
        return;
    // The store picks the next data set; this function adds showing the sidebar and renewing the
    // menu.
    m_store->cycleDemoModeScenario();
    showSidebar();
    rebuildMenuLater();
}

} // namespace qm
