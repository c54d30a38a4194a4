/*
 * Keeps the main menu as a value, m_menu, and copies it into Qt objects. A pass builds that value
 * from the tray controller's state, brings the shortcut actions into line with it, then refills
 * the hidden bar and the bars the windows carry. Menu items and shortcut actions both end in
 * perform(), which runs the application's own commands and hands the others to
 * StatusMenuController. The value has to be rebuilt before a bar is filled, since filling reads
 * m_menu.
 */
#include "ui/menus/main_menu_controller.h"

#include "app/app_update_controller.h"
#include "app/main_menu_customizer.h"
#include "app/quillmarsh_menu_command.h"
#include "app/shell_window_actions.h"
#include "app/sidebar_view_commands.h"
#include "ui/menus/menu_items_view.h"
#include "ui/menus/popup_shortcut_relay.h"
#include "ui/menus/status_menu_controller.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qm {

namespace {

// Every item with a shortcut, submenus included.
void collectShortcuts(const MenuItems &items, QHash<QString, MenuItem> &into)
{
    // An item with a submenu adds its children but not a shortcut of its own. If two items share a
    // shortcut, the one later in the menu replaces the earlier, so each shortcut leads to one
    // item.
    for (const MenuItem &item : items) {
        if (item.submenu)
            collectShortcuts(*item.submenu, into);
        else if (!item.isSeparator && !item.shortcut.isEmpty())
            into.insert(item.shortcut, item);
    }
}

} // namespace

// The status menu, the updates and the actions are kept as references, so they must outlive this
// controller.
MainMenuController::MainMenuController(StatusMenuController &statusMenu, AppUpdateController &updates,
                                       const ShellWindowActions &actions, std::function<void()> showAbout,
                                       MainMenuCustomizationSchedule::Sleep sleep, QObject *parent)
    : QObject(parent), m_statusMenu(statusMenu), m_updates(updates), m_actions(actions),
      m_showAbout(std::move(showAbout)), m_schedule([this] { runCustomizationPass(); }, std::move(sleep))
{
    // Has no parent, so the destructor deletes it.
    m_menuBar = new QMenuBar();
    m_menuBar->setObjectName(QStringLiteral("mainMenu"));
    m_menuBar->setAccessibleName(QStringLiteral("Main Menu"));
    // Owned: it goes with this controller and its actions.
    new PopupShortcutRelay([this] { return shortcutActions(); }, this);
}

MainMenuController::~MainMenuController()
{
    // Their items call back here; the windows may outlive this controller.
    for (const QPointer<QMenuBar> &bar : std::as_const(m_carriedBars))
        delete bar.data();
    // The shortcut actions have no parent either; deleting a QAction also takes it off the widgets
    // it was added to.
    delete m_menuBar;
    qDeleteAll(m_shortcutActions);
}

// Replaces m_menu as a whole, so don't hold references to its items across this call. The shortcut
// actions are updated here too, which keeps them in step when a menu is merely opened and no full
// pass runs.
void MainMenuController::rebuildMenu()
{
    // The commands read the pointer's screen for "Move to This Monitor".
    m_menu = SidebarViewCommands::mainMenu(m_statusMenu.menuState(m_statusMenu.screenUnderPointer()));
    MainMenuCustomizer::customize(m_menu, {m_updates.isConfigured(), m_updates.canCheckForUpdates()});
    updateShortcutActions();
}

void MainMenuController::runCustomizationPass()
{
    rebuildMenu();
    fillBar(m_menuBar);
    // A bar deleted along with its window reads as null here. Such entries go before the loop,
    // which passes each one to fillBar() unchecked.
    m_carriedBars.removeAll(nullptr);
    for (QMenuBar *bar : std::as_const(m_carriedBars))
        fillBar(bar);
}

// Filling makes new QMenu objects each time, so the connections below are made anew on each call
// and vanish with the menus they belong to.
void MainMenuController::fillBar(QMenuBar *bar)
{
    const MenuItemTrigger trigger = [this](const MenuItem &item) { perform(item); };
    fillMenuBar(bar, m_menu, trigger);
    // A menu about to open shows the state as it is then: refilled in place, since the
    // menu itself is on its way to the screen.
    for (QAction *action : bar->actions()) {
        QMenu *menu = action->menu();
        if (!menu)
            continue;
        // The menu is found again by its title, because rebuildMenu() has just replaced m_menu and
        // positions may have shifted. If no submenu has that title any more, the open menu keeps
        // the items it had. Other bars are not touched here; they catch up when opened or at the
        // next pass.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, trigger, title = action->text()] {
            rebuildMenu();
            for (const MenuItem &item : std::as_const(m_menu)) {
                if (item.title == title && item.submenu) {
                    fillMenu(menu, *item.submenu, trigger);
                    return;
                }
            }
        });
    }
}

// A null window fails the cast as well and is ignored.
void MainMenuController::carryIn(QWidget *window)
{
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
    if (!mainWindow)
        return;
    // A second call for the same window must stop here, or setMenuBar() would replace the bar that
    // is already being refilled.
    for (const QPointer<QMenuBar> &bar : std::as_const(m_carriedBars)) {
        if (bar && bar->parentWidget() == mainWindow)
            return;
    }
    // The window owns its bar; its menu actions give the window the shortcuts.
    auto *bar = new QMenuBar(mainWindow);
    bar->setObjectName(QStringLiteral("mainMenu"));
    bar->setAccessibleName(QStringLiteral("Main Menu"));
    mainWindow->setMenuBar(bar);
    m_carriedBars.append(bar);
    // Before the first pass there is nothing to show. The bar is already in m_carriedBars by then,
    // so that pass fills it.
    if (!m_menu.isEmpty())
        fillBar(bar);
}

void MainMenuController::scheduleCustomization()
{
    m_schedule.schedule();
}

void MainMenuController::cancelCustomization()
{
    m_schedule.cancel();
}

// The widget gets the present actions at once; updateShortcutActions() adds the ones created later
// to the widgets listed here. Null and repeated widgets are ignored.
void MainMenuController::addShortcutsTo(QWidget *widget)
{
    if (!widget || m_shortcutWidgets.contains(widget))
        return;
    m_shortcutWidgets.append(widget);
    // The list holds plain pointers, so a destroyed widget must leave it before the next action is
    // added. The pointer is just compared here, which is all that may be done with it by then.
    connect(widget, &QObject::destroyed, this, [this, widget] { m_shortcutWidgets.removeAll(widget); });
    widget->addActions(m_shortcutActions.values());
}

// Compares the menu with the existing actions by shortcut text. If "Ctrl+Q" is in both the old and
// the new menu, its QAction stays the same object on its widgets, and just its title, name,
// enabled state and handler are renewed. Shortcuts that are gone lose their action, and new ones
// get one.
void MainMenuController::updateShortcutActions()
{
    QHash<QString, MenuItem> wanted;
    collectShortcuts(m_menu, wanted);
    for (auto it = m_shortcutActions.begin(); it != m_shortcutActions.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_shortcutActions.erase(it);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // A key not yet in the hash gets a null entry, which the reference then fills in place.
        QAction *&action = m_shortcutActions[it.key()];
        if (!action) {
            action = new QAction();
            action->setShortcut(QKeySequence(it.key(), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
            for (QWidget *widget : std::as_const(m_shortcutWidgets))
                widget->addAction(action);
        }
        action->setText(it->title);
        action->setObjectName(QStringLiteral("shortcut|") + it->action);
        action->setEnabled(it->enabled);
        // Drops the handler of the previous update. Without this, one key press after three
        // updates would run the command three times.
        action->disconnect(this);
        // The item is copied into the handler because `wanted` ends with this function.
        connect(action, &QAction::triggered, this, [this, item = *it] { perform(item); });
    }
}

// The action text decides. About and Settings are each known under two texts, one from the
// reworked application menu and one from the sidebar commands. A text that neither this controller
// nor the tray's knows does nothing.
void MainMenuController::perform(const MenuItem &item)
{
    const QString &action = item.action;
    if (action == MainMenuCustomizer::showAboutPanelAction || action == SidebarViewCommands::orderFrontAboutPanelAction) {
        if (m_showAbout)
            m_showAbout();
    } else if (action == QuillmarshMenuCommands::appMenuAction(QuillmarshMenuCommand::setup)) {
        ShellWindowActions::run(m_actions.showSetup);
    } else if (action == QuillmarshMenuCommands::appMenuAction(QuillmarshMenuCommand::settings)
               || action == SidebarViewCommands::showSettingsAction) {
        ShellWindowActions::run(m_actions.showSettings);
    } else if (action == QuillmarshMenuCommands::appMenuAction(QuillmarshMenuCommand::history)) {
        ShellWindowActions::run(m_actions.showHistory);
    } else if (action == QuillmarshMenuCommands::appMenuAction(QuillmarshMenuCommand::checkForUpdates)) {
        m_updates.checkForUpdates();
    } else if (action == QuillmarshMenuCommands::appMenuAction(QuillmarshMenuCommand::quit)) {
        QCoreApplication::quit();
    } else {
        // The sidebar commands are the tray's operations.
        m_statusMenu.perform(item);
    }
}

} // namespace qm
