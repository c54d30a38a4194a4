#pragma once

// The application's main menu: the sidebar commands, "Settings..." and "Quit" as the
// application declares them, reworked by the customisation pass (About, Setup,
// History and Settings after the About item). The program's main windows (History,
// Settings, ...) carry it in a menu bar of their own, which Qt exports instead where
// the desktop has a global menu; the panels, which carry no menu bar, get its
// shortcuts (Ctrl stands for Command) through `shortcutActions()`, and so does any
// popup open in the application (PopupShortcutRelay), so Quit works from every state.

#include "app/main_menu_customization_schedule.h"
#include "app/menu_item.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

namespace qm {

class AppUpdateController;
class StatusMenuController;
struct ShellWindowActions;

class MainMenuController : public QObject {
    Q_OBJECT
public:
    MainMenuController(StatusMenuController &statusMenu, AppUpdateController &updates,
                       const ShellWindowActions &actions, std::function<void()> showAbout,
                       MainMenuCustomizationSchedule::Sleep sleep = MainMenuCustomizationSchedule::timerSleep,
                       QObject *parent = nullptr);
    ~MainMenuController() override;

    // The bar the menu is kept in between windows; no window shows it.
    QMenuBar *menuBar() const { return m_menuBar; }
    const MenuItems &menu() const { return m_menu; }

    // Gives `window` (a QMainWindow; other widgets are left alone) a menu bar of its
    // own holding the main menu, refilled by every pass. Once per window.
    void carryIn(QWidget *window);

    // One pass: the declared menu from the current state, reworked, shown.
    void runCustomizationPass();
    // Passes at once and over the next seconds; a new call starts them over.
    void scheduleCustomization();
    void cancelCustomization();

    // One action per shortcut of the menu, kept across passes.
    QList<QAction *> shortcutActions() const { return m_shortcutActions.values(); }
    // Adds the shortcut actions to `widget`, now and as they change.
    void addShortcutsTo(QWidget *widget);

    void perform(const MenuItem &item);

private:
    // The declared menu from the current state, reworked by the pass.
    void rebuildMenu();
    // Refills `bar` from the current menu, and again whenever one of its menus opens.
    void fillBar(QMenuBar *bar);
    void updateShortcutActions();

    StatusMenuController &m_statusMenu;
    AppUpdateController &m_updates;
    const ShellWindowActions &m_actions;
    std::function<void()> m_showAbout;
    QMenuBar *m_menuBar = nullptr;
    QList<QPointer<QMenuBar>> m_carriedBars;
    MenuItems m_menu;
    MainMenuCustomizationSchedule m_schedule;
    QHash<QString, QAction *> m_shortcutActions;
    QList<QWidget *> m_shortcutWidgets;
};

} // namespace qm
